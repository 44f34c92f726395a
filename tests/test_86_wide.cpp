// Wide lines on the image MCGA640.DRV: every call runs on the native
// build and on the image (DualSession compares the whole frame buffer, the
// DriverState, the DOS blocks with the SpanTable in the ScratchBuffer, and
// the current position after every call), in the emulator's strict 8086
// mode. Tables of edge cases for each band kind and each mend of the span
// fill; do_wide_line called with registers. The wide-line suites and the
// seeded calls against the model (test_wide_line.cpp, test_wide_random.cpp)
// run on MCGA640.DRV too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_support.h"
#include "emu/emulator86.h"

namespace {

using drawtest::w;
using test::DualSession;

struct Dual86 : DualSession {
    Dual86() : DualSession() { emulator().set_strict_8086(true); }
};

struct Setting {
    int xmin, ymin, xmax, ymax, ox, oy;
    uint16_t zoom;
};

struct Wide86 : ::testing::Test {
    Dual86 s;

    void SetUp() override {
        s.install();
        drawtest::acquire_memory(s, 60);
    }
    void set(const Setting& g) {
        s.call("set_clip_window", {w(g.xmin), w(g.ymin), w(g.xmax), w(g.ymax)});
        s.call("set_viewport_origin", {w(g.ox), w(g.oy)});
        s.call("set_zoom", {g.zoom});
        ASSERT_EQ(s.native().call("get_zoom", {}).ax, g.zoom) << "the divisor is taken";
    }
};

struct WideCall {
    const char* what;
    int x1, y1, x2, y2, width, style;
    bool draws;  // anything lit on a cleared screen (OR mode)
};

// Each call on a cleared screen in OR mode (checking whether it draws),
// then again shifted over itself, then the same in XOR mode (twice, which
// must also agree), under every setting.
void run_calls(Wide86& t, const std::vector<Setting>& settings, const std::vector<WideCall>& calls) {
    for (size_t k = 0; k < settings.size(); ++k) {
        t.set(settings[k]);
        for (const bool xor_mode : {false, true}) {
            t.s.call(xor_mode ? "set_xor_mode" : "set_or_mode", {});
            for (const WideCall& c : calls) {
                SCOPED_TRACE(std::string(c.what) + ", setting " + std::to_string(k) + (xor_mode ? ", XOR" : ", OR"));
                t.s.clear_screen();
                t.s.call("wide_line", {w(c.x1), w(c.y1), w(c.x2), w(c.y2), w(c.width), w(c.style)});
                if (!xor_mode && k == 0) {
                    EXPECT_EQ(t.s.lit_pixels() > 0, c.draws);
                }
                t.s.call("wide_line", {w(c.x1 + 3), w(c.y1 - 2), w(c.x2 + 3), w(c.y2 - 2), w(c.width), w(c.style)});
            }
        }
    }
}

const Setting kScreen{0, 0, 639, 479, 0, 0, 1};

// Every band kind in every style, the width made odd, round ends from width 4.
TEST_F(Wide86, EveryKindAndStyle) {
    std::vector<WideCall> calls;
    const struct { const char* kind; int x1, y1, x2, y2; } kinds[] = {
        {"horizontal", 100, 100, 400, 100}, {"horizontal leftwards", 400, 120, 100, 120},
        {"vertical", 300, 50, 300, 400},    {"vertical upwards", 320, 400, 320, 50},
        {"zero length", 200, 200, 200, 200}, {"diagonal down right", 100, 100, 300, 300},
        {"diagonal up right", 100, 300, 300, 100}, {"diagonal down left", 300, 100, 100, 300},
        {"shallow", 50, 200, 600, 260},     {"steep", 300, 20, 340, 460},
        {"steep leftwards", 340, 20, 300, 460}, {"shallow upwards", 600, 100, 40, 30},
        {"nearly diagonal", 100, 100, 301, 300}, {"one step off axis", 100, 100, 400, 101},
    };
    const struct { const char* name; int width, style; } styles[] = {
        {"outline w 9", 9, 0},     {"square w 0", 0, 1},       {"square w 1", 1, 3},
        {"square w 2 (3)", 2, 1},  {"round w 3 (no discs)", 3, 2}, {"round w 4 (r 2)", 4, 2},
        {"round w 21", 21, 2},     {"square w 40", 40, 1},     {"style 0x1202: round", 15, 0x1202},
        {"style 0x100: outline", 15, 0x100},
    };
    static std::vector<std::string> names;
    names.clear();
    names.reserve(std::size(kinds) * std::size(styles));
    for (const auto& k : kinds)
        for (const auto& st : styles) {
            names.push_back(std::string(k.kind) + ", " + st.name);
            calls.push_back({names.back().c_str(), k.x1, k.y1, k.x2, k.y2, st.width, st.style, true});
        }
    run_calls(*this, {kScreen, {-40, -30, 700, 500, -20, 10, 1}, {-100, -200, 2000, 1500, 5, 5, 3}}, calls);
}

// The span fill's mends: the window's edges, rows above the screen, columns
// off either side, a divisor above 1, bands that reach the window only with
// their corners, bands wholly outside it.
TEST_F(Wide86, SpanFillCutsToTheWindowAndTheScreen) {
    const std::vector<WideCall> calls{
        {"across the whole screen", -100, -50, 740, 530, 61, 1, true},
        {"steep across, past the bottom", 200, -300, 260, 900, 101, 2, true},
        {"shallow across, past both sides", -500, 230, 1200, 250, 33, 1, true},
        {"left of the window, corners reaching in", -60, 100, -20, 150, 80, 1, true},
        {"wholly left of the window", -300, 100, -200, 180, 41, 1, false},
        {"wholly below the window", 100, 900, 300, 980, 41, 2, false},
        {"wholly above the window", 100, -300, 300, -210, 41, 1, false},
        {"corners reaching the last rows", 300, 490, 400, 491, 25, 1, true},
        {"outline across the window's corner", -20, -20, 30, 60, 31, 0, true},
    };
    run_calls(*this,
              {kScreen,
               {-40, -30, 700, 500, -20, 10, 1},     // mapped a little off every side
               {0, 0, 639, 479, 0, -200, 1},         // rows above the screen
               {0, 0, 639, 479, 100, 300, 1},        // the window's end off the screen
               {100, 50, 500, 400, 100, 50, 1},      // a window inside the screen
               {-300, -200, 2000, 1500, -30, -40, 2},
               {-300, -200, 2000, 1500, 7, 3, 7},
               {-32768, -32768, 32767, 32767, -400, -200, 51}},
              calls);
}

// The span fill's edge walks: bands whose end edges lie at 45 degrees
// (nearly diagonal bands, each direction) or are single points (width 1),
// shallow edges that enter the table from above or below or leave it, and
// the parallel-line fill of a 45-degree band in each direction, under
// settings whose table rows begin and end inside and outside the screen.
TEST_F(Wide86, EdgeWalksInEveryDirectionAndAcrossTheTable) {
    const std::vector<WideCall> calls{
        {"nearly diagonal, down right", 100, 100, 301, 300, 21, 1, true},
        {"nearly diagonal, up left", 301, 300, 100, 100, 21, 1, true},
        {"nearly diagonal, up right", 100, 300, 301, 100, 21, 3, true},
        {"nearly diagonal, down left", 301, 100, 100, 300, 21, 1, true},
        {"nearly diagonal, steep", 100, 100, 300, 301, 40, 2, true},
        {"nearly diagonal through the top edge", -50, -60, 151, 140, 41, 1, true},
        {"nearly diagonal through the bottom edge", 500, 380, 701, 580, 41, 1, true},
        {"shallow from above, moving down", 100, -80, 500, 60, 31, 1, true},
        {"shallow from below, moving up", 100, 560, 500, 420, 31, 1, true},
        {"shallow, leaving through the top", 100, 50, 500, -100, 21, 1, true},
        {"shallow, leaving through the bottom", 100, 430, 500, 600, 21, 2, true},
        {"width 1: single-point end edges", 100, 100, 400, 217, 1, 1, true},
        {"diagonal up left, parallel lines", 300, 300, 100, 100, 21, 1, true},
        {"diagonal up left, round ends", 300, 300, 100, 100, 9, 2, true},
        {"diagonal up right, width 0", 100, 300, 300, 100, 0, 1, true},
    };
    run_calls(*this,
              {kScreen,
               {0, 0, 639, 479, 0, -200, 1},          // rows above the screen
               {100, 50, 500, 400, 100, 50, 1},       // edges above and below the table
               {-40, -30, 700, 500, -20, 10, 1},
               {-300, -200, 2000, 1500, 7, 3, 7}},
              calls);
}

// What the 16-bit arithmetic cannot hold, and the table's limits: the same
// band drawn at the limit and refused one past it.
TEST_F(Wide86, SixteenBitRefusalsAndTableLimits) {
    const std::vector<WideCall> calls{
        {"width 32767", 100, 100, 400, 200, 32767, 1, true},
        {"width 32768", 100, 100, 400, 200, 32768, 1, false},
        {"width 65535", 100, 100, 400, 200, 65535, 0, false},
        {"horizontal, y + h past 32767", 0, 32760, 300, 32760, 21, 1, false},
        {"vertical, x - h past -32768", -32760, 0, -32760, 300, 21, 1, false},
        {"diagonal extent 32767", -16000, -16000, 16767, 16767, 9, 1, true},
        {"extent 32768", -16000, 100, 16768, 100, 9, 0, true},  // a horizontal band takes it
        {"diagonal extent 32768", -16384, -16384, 16384, 16384, 9, 1, false},
        {"2 max + min + 1 = 65535", -16000, 0, 16766, 2, 3, 1, true},
        {"2 max + min + 1 = 65536", -16000, 0, 16766, 3, 3, 1, false},
        {"general extent 32768", -16000, 100, 16768, 101, 9, 1, false},
        {"a corner past 32767", 32700, 100, 32760, 140, 301, 1, false},
        {"diagonal corner past -32768", -32700, 100, -32640, 160, 301, 1, false},
    };
    run_calls(*this, {kScreen, {-32768, -32768, 32767, 32767, -100, -100, 1}, {-32768, -32768, 32767, 32767, 300, 200, 60}},
              calls);
}

// More than 4096 rows, no ScratchBuffer, an empty window, a divisor whose
// table holds nothing: nothing drawn (round ends neither); the current
// position still moves to the second point.
TEST_F(Wide86, NoTableDrawsNothing) {
    const WideCall band{"general band", 100, 100, 300, 170, 41, 2, false};
    set({0, -5000, 639, 479, 0, -5000, 1});  // 5480 rows: refused
    s.clear_screen();
    s.call("wide_line", {w(band.x1), w(band.y1), w(band.x2), w(band.y2), w(band.width), w(band.style)});
    EXPECT_EQ(s.lit_pixels(), 0);
    s.call("wide_line", {100, w(-4000), 300, w(-3950), 41, 2});
    EXPECT_EQ(s.lit_pixels(), 0);
    set({0, -3616, 639, 479, 0, -3616, 1});  // 4096 rows: drawn
    s.call("wide_line", {w(band.x1), w(band.y1), w(band.x2), w(band.y2), w(band.width), w(band.style)});
    EXPECT_GT(s.lit_pixels(), 0);
    set({0, -3617, 639, 479, 0, -3617, 1});  // 4097 rows
    s.clear_screen();
    s.call("wide_line", {w(band.x1), w(band.y1), w(band.x2), w(band.y2), w(band.width), w(band.style)});
    EXPECT_EQ(s.lit_pixels(), 0);
    s.call("wide_line", {100, 100, 300, 300, 41, 2});  // diagonal: no table needed
    EXPECT_GT(s.lit_pixels(), 0);
    set({10, 10, 5, 200, 0, 0, 1});  // empty window
    s.clear_screen();
    s.call("wide_line", {0, 0, 300, 300, 41, 1});
    EXPECT_EQ(s.lit_pixels(), 0);
    set(kScreen);
    s.call("release_memory", {});
    s.call("wide_line", {w(band.x1), w(band.y1), w(band.x2), w(band.y2), w(band.width), w(band.style)});
    EXPECT_EQ(s.lit_pixels(), 0);
    s.call("wide_line", {50, 50, 400, 50, 21, 2});  // a band: a rectangle and discs
    EXPECT_GT(s.lit_pixels(), 0);
    s.expect_same_state();
}

TEST_F(Wide86, RelativeFromTheCurrentPosition) {
    set({-40, -30, 700, 500, -20, 10, 1});
    s.call("move_to", {100, 100});
    for (const auto& c : std::vector<std::vector<int>>{{200, 0, 11, 2}, {0, 150, 7, 1}, {-120, 40, 25, 2},
                                                       {60, -60, 9, 1}, {-30, -200, 0, 0}, {5, 3, 30, 2}}) {
        s.call("wide_line_rel", {w(c[0]), w(c[1]), w(c[2]), w(c[3])});
    }
    s.call("move_to", {w(32760), w(-32760)});
    s.call("wide_line_rel", {w(100), w(-100), 5, 1});  // the end point wraps
    EXPECT_GT(s.lit_pixels(), 0);
}

// do_wide_line, the routine for other families (AX = x1, BX = y1, CX = x2,
// DX = y2, SI = width, DI = style), against the native entry; BP kept.
TEST_F(Wide86, DoWideLineInRegistersKeepsBp) {
    set(kScreen);
    const std::vector<std::vector<int>> calls{{100, 100, 400, 100, 21, 2}, {100, 100, 300, 300, 15, 1},
                                              {50, 400, 600, 30, 31, 2},   {300, 50, 320, 400, 9, 0},
                                              {100, 100, 300, 170, 41, 0x0102}};
    for (const auto& c : calls) {
        s.native().call("wide_line", {w(c[0]), w(c[1]), w(c[2]), w(c[3]), w(c[4]), w(c[5])});
        host::EmulatorEngine::Registers86 in;
        in.ax = w(c[0]);
        in.bx = w(c[1]);
        in.cx = w(c[2]);
        in.dx = w(c[3]);
        in.si = w(c[4]);
        in.di = w(c[5]);
        in.bp = 0xB0B0;
        const auto out = s.emulator().call_near86(host::image86().symbol("do_wide_line"), in);
        EXPECT_EQ(out.bp, 0xB0B0);
        s.expect_same_state();
    }
    EXPECT_GT(s.lit_pixels(), 0);
}

}  // namespace
