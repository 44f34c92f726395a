// Circles, obrounds and pixel lists on the image MCGA640.DRV: tables of
// edge cases run on the native build and on the image (DualSession compares
// the whole frame buffer, the DriverState and memory after every call) in
// the emulator's strict 8086 mode, the paths each case takes named at the
// case (the frame-buffer walk of shapes wholly on the screen, the
// point-by-point plotter, rows through the line entry). The seeded calls
// against the reference model on MCGA640.DRV are in test_curves_random.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_support.h"
#include "emu/emulator86.h"

namespace {

using drawtest::w;
using test::DualSession;

struct Dual86 : DualSession {
    Dual86() : DualSession() {}
};

// One setting of the mapping and write mode, then calls; the comparison
// happens inside every call.
struct Setting {
    int xmin, ymin, xmax, ymax, ox, oy;
    uint16_t zoom;
    bool xor_mode;
};

struct Curves86 : ::testing::Test {
    Dual86 s;

    void SetUp() override {
        // Anything the 8086 would run differently from the emulator stops the call.
        s.install();
        drawtest::acquire_memory(s, 8);
    }
    void set(const Setting& g) {
        s.call("set_clip_window", {w(g.xmin), w(g.ymin), w(g.xmax), w(g.ymax)});
        s.call("set_viewport_origin", {w(g.ox), w(g.oy)});
        s.call("set_zoom", {g.zoom});
        s.call(g.xor_mode ? "set_xor_mode" : "set_or_mode", {});
    }
    void circle(int x, int y, int rx, int ry, int fill) { s.call("circle", {w(x), w(y), w(rx), w(ry), w(fill)}); }
};

const Setting kScreen{0, 0, 639, 479, 0, 0, 1, false};
const Setting kScreenXor{0, 0, 639, 479, 0, 0, 1, true};

struct Shape {
    const char* what;
    int x, y, rx, ry, fill;
    bool draws;  // whether anything at all is lit afterwards (OR mode)
};

// Every shape in OR and in XOR mode, on a cleared screen and then over the
// previous shapes, under each setting.
void run_shapes(Curves86& t, const std::vector<Setting>& settings, const std::vector<Shape>& shapes) {
    for (size_t k = 0; k < settings.size(); ++k) {
        for (const bool xor_mode : {false, true}) {
            Setting g = settings[k];
            g.xor_mode = xor_mode;
            t.set(g);
            for (const Shape& sh : shapes) {
                SCOPED_TRACE(std::string(sh.what) + ", setting " + std::to_string(k) + (xor_mode ? ", XOR" : ", OR"));
                t.s.clear_screen();
                t.circle(sh.x, sh.y, sh.rx, sh.ry, sh.fill);
                if (!xor_mode && k == 0) {
                    EXPECT_EQ(t.s.lit_pixels() > 0, sh.draws);
                }
                t.circle(sh.x + 3, sh.y - 2, sh.rx, sh.ry, sh.fill);  // over the first
            }
        }
    }
}

TEST_F(Curves86, OutlineCirclesOnEveryPath) {
    run_shapes(*this, {kScreen, {-40, -30, 700, 500, -20, 10, 1, false}, {0, 0, 2000, 1500, 5, 5, 3, false}},
               {
                   {"r = 1", 50, 40, 1, 1, 0, true},
                   {"r = 2", 50, 40, 2, 2, 0, true},
                   {"r = 3, ends on the diagonal", 60, 60, 3, 3, 0, true},
                   {"r = 10 at (7, 7), cut by the window", 7, 7, 10, 10, 0, true},
                   {"r = 200 in the middle", 320, 240, 200, 200, 0, true},
                   {"r = 239 touching top and bottom", 320, 239, 239, 239, 0, true},
                   {"r = 100 touching the left edge", 100, 200, 100, 100, 0, true},
                   {"r = 100 touching the right edge", 539, 200, 100, 100, 0, true},
                   {"one past the right edge of the screen", 540, 200, 100, 100, 0, true},
                   {"leftmost point on xmax", 739, 100, 100, 100, 0, true},
                   {"one right of the window", 740, 100, 100, 100, 0, false},
                   {"centre far off, box reaching in", -300, 240, 305, 305, 0, true},
                   {"byte-crossing columns", 323, 117, 37, 37, 0, true},
                   {"fill word with a zero low byte", 200, 200, 30, 30, 0x0100, true},
               });
}

TEST_F(Curves86, ObroundOutlinesAndFilledObrounds) {
    run_shapes(*this, {kScreen, {-40, -30, 700, 500, -20, 10, 1, false}, {0, 0, 2000, 1500, 5, 5, 4, false}},
               {
                   {"horizontal 30 x 10", 200, 150, 30, 10, 0, true},
                   {"vertical 10 x 30", 200, 150, 10, 30, 0, true},
                   {"horizontal 5 x 1", 300, 300, 5, 1, 0, true},
                   {"wide, across the screen's edge", 620, 100, 90, 20, 0, true},
                   {"filled horizontal 30 x 10", 200, 150, 30, 10, 1, true},
                   {"filled vertical 10 x 30", 200, 150, 10, 30, 1, true},
                   {"filled 5 x 1: a band, no round ends", 300, 300, 5, 1, 1, true},
                   {"filled 4 x 2: round ends of radius 2", 300, 300, 4, 2, 1, true},
                   {"filled, cut by the window", 10, 470, 60, 25, 1, true},
               });
}

TEST_F(Curves86, FilledDiscsOnEveryPath) {
    run_shapes(*this, {kScreen, {-40, -30, 700, 500, -20, 10, 1, false}, {0, 0, 2000, 1500, 5, 5, 4, false}},
               {
                   {"r = 1", 50, 40, 1, 1, 1, true},
                   {"r = 10", 100, 100, 10, 10, 1, true},
                   {"r = 200", 320, 240, 200, 200, 1, true},
                   {"r = 239 touching top and bottom", 320, 239, 239, 239, 0xFF, true},
                   {"across the left edge", 5, 240, 40, 40, 1, true},
                   {"byte-crossing rows", 323, 117, 37, 37, 1, true},
               });
}

// What the 16-bit arithmetic cannot hold draws nothing and leaves the
// current position on the centre; the same at the limits draws.
TEST_F(Curves86, SixteenBitRefusalsAndTheirLimits) {
    const std::vector<Setting> far{{32000, -32768, 32767, -32000, 0, 0, 1, false},
                                   {-32768, 32000, -32000, 32767, 10, 10, 3, false}};
    run_shapes(*this, {kScreen},
               {
                   {"radius 16385", 100, 100, 16385, 16385, 0, false},
                   {"radius 32768", 100, 100, -32768, -32768, 0, false},
                   {"radius 40000 and 10", 100, 100, -25536, 10, 0, false},
                   {"zero radius", 100, 100, 0, 10, 0, false},
                   {"centre + radius past 32767", 32700, 100, 100, 100, 0, false},
               });
    for (const Setting& g : far) {
        set(g);
        for (const Shape& sh : std::vector<Shape>{
                 {"x + r = 32767", 32667, -32668, 100, 100, 0, true},
                 {"x + r = 32768", 32668, -32668, 100, 100, 0, false},
                 {"y - r = -32768", -32668, 32667, 100, 100, 1, true},
                 {"filled, y + r x 3 past 32767", -32700, 32700, 30, 30, 1, true},
                 {"radius 16384 outline", 0, 0, 16384, 16384, 0, true},
                 {"radius 16384 filled obround", 0, 0, 16384, 16390, 1, true},
             }) {
            SCOPED_TRACE(sh.what);
            circle(sh.x, sh.y, sh.rx, sh.ry, sh.fill);
        }
    }
}

TEST_F(Curves86, CircleRelFromTheCurrentPosition) {
    set(kScreen);
    s.call("move_to", {w(100), w(100)});
    for (const auto& c : std::vector<std::vector<int>>{{20, 0, 15, 15, 0}, {0, 30, 15, 15, 1}, {-200, -200, 5, 5, 0},
                                                       {300, 150, 40, 12, 1}, {10, 10, 8, 20, 0}}) {
        s.call("circle_rel", {w(c[0]), w(c[1]), w(c[2]), w(c[3]), w(c[4])});
    }
    s.call("move_to", {w(32760), w(-32760)});
    s.call("circle_rel", {w(100), w(-100), w(5), w(5), w(0)});  // the centre wraps
    EXPECT_GT(s.lit_pixels(), 0);
}

// do_circle, the routine the wide lines and filled obrounds call, with
// registers (AX = x, BX = y, CX = rx, DX = ry, SI = fill) against the
// native circle entry: the same pixels and current position, and BP kept.
TEST_F(Curves86, DoCircleInRegistersKeepsBp) {
    set(kScreen);
    const std::vector<std::vector<int>> calls{
        {100, 100, 40, 40, 0}, {300, 200, 60, 20, 0}, {300, 200, 20, 60, 1}, {320, 240, 50, 50, 1},
        {-10, 240, 30, 30, 0}, {600, 400, 5, 1, 1},   {100, 100, 0, 5, 0},   {32700, 0, 100, 100, 1},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]) + " r " + std::to_string(c[2]) + "," +
                     std::to_string(c[3]) + " fill " + std::to_string(c[4]));
        s.native().call("circle", {w(c[0]), w(c[1]), w(c[2]), w(c[3]), w(c[4])});
        host::EmulatorEngine::Registers86 in;
        in.ax = w(c[0]);
        in.bx = w(c[1]);
        in.cx = w(c[2]);
        in.dx = w(c[3]);
        in.si = w(c[4]);
        in.bp = 0xB0B0;
        const host::EmulatorEngine::Registers86 out = s.emulator().call_near86(host::image86().symbol("do_circle"), in);
        EXPECT_EQ(out.bp, 0xB0B0);
        s.expect_same_state();
    }
    EXPECT_GT(s.lit_pixels(), 0);
}

struct PixelList {
    const char* what;
    int count;
    std::vector<int16_t> words;
    int lit;  // pixels lit afterwards at divisor 1 on the whole screen, OR
};

TEST_F(Curves86, PixelListsAndTheirEnds) {
    std::vector<int16_t> long_list{10, 10};
    for (int k = 1; k < 9000; ++k) long_list.insert(long_list.end(), {static_cast<int16_t>(k % 600), static_cast<int16_t>(k / 600 + 1)});
    const PixelList lists[] = {
        {"count 0", 0, {100, 100, 1, 0}, 1},
        {"count 1", 1, {100, 100, 1, 0}, 1},
        {"negative count", -5, {100, 100, 1, 0}, 1},
        {"a (0, 0) pair ends it", 5, {100, 100, 1, 0, 2, 0, 0, 0, 5, 5}, 3},
        {"offsets from the first point", 4, {100, 100, 1, 0, 2, 0, 3, 3}, 4},
        {"first point outside", 3, {700, 100, -650, 0, -600, 5}, 2},
        {"sums past 16 bits", 3, {600, 100, 32767, 0, -32768, 5}, 1},
        {"far off the screen", 3, {-5, -5, 700, 0, 5, 500}, 0},
        {"count 9000 capped at 8190", 9000, long_list, 8190},
    };
    const host::FarPtr long_at = s.place_words(long_list);
    for (const bool xor_mode : {false, true}) {
        set(xor_mode ? kScreenXor : kScreen);
        for (const PixelList& l : lists) {
            SCOPED_TRACE(std::string(l.what) + (xor_mode ? ", XOR" : ", OR"));
            s.clear_screen();
            s.call("move_to", {w(-7), w(9)});
            std::vector<uint16_t> words{w(l.count)};
            host::push_far(words, &l == &lists[8] ? long_at : s.place_words(l.words));
            s.call("pixel_list", words);
            if (!xor_mode) {
                EXPECT_EQ(s.lit_pixels(), l.lit);
            }
        }
    }
}

// A list at an odd offset is read a byte at a time.
TEST_F(Curves86, PixelListsAtOddOffsets) {
    set(kScreen);
    const std::vector<int16_t> pts{50, 60, 1, 1, 2, 2, 3, 1, -4, 7};
    std::vector<uint8_t> bytes{0};
    for (int16_t v : pts) bytes.insert(bytes.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)});
    const host::FarPtr odd = s.place(bytes);
    std::vector<uint16_t> words{5};
    host::push_far(words, host::FarPtr{static_cast<uint16_t>(odd.off + 1), odd.seg});
    s.call("pixel_list", words);
    EXPECT_EQ(s.lit_pixels(), 5);
}

}  // namespace
