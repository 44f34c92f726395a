// Stroke text on the image MCGA640.DRV against the native build: the
// image's StrokeFont (both indexes, every program and the box of its pen
// positions) is the C++ build's, a table of edge cases of the four entries
// (the bitmap substitution, the symbol escape and its clearing, vertical
// text, overbars, sizes at the edge of the 16-bit range on either side of
// the refusal, glyphs on and over each edge of the window, the zoom,
// strings wrapping in their segment), seeded random stroke text calls,
// and the fonts example script on both builds. DualSession compares
// frame buffer, memory and DriverState after every call; the escape's
// effect shows in the next call's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw_support.h"
#include "dual_session.h"
#include "emu/emulator86.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"
#include "pcmodel/machine.h"
#include "text/stroke_font.h"

namespace {

using test::DualSession;

uint16_t symbol(const char* name) { return host::image86().symbol(name); }
uint16_t w(int v) { return static_cast<uint16_t>(v); }

const std::string kEscape("\0\xFF", 2);  // a zero length byte, then FFh

// ---- the font

TEST(Image86Stroke, FontIsTheNativeFont) {
    DualSession d;
    d.install();
    const uint16_t data = d.emulator().data_segment();
    auto byte = [&](uint16_t at) { return d.image().machine().read8(pcmodel::linear(mcga::FarPtr{at, data})); };
    auto word = [&](uint16_t at) { return static_cast<uint16_t>(byte(at) | byte(static_cast<uint16_t>(at + 1)) << 8); };
    struct Index {
        const char* label;
        const mcga::PenOp* const* programs;
        unsigned codes;
    };
    const Index indexes[] = {{"stroke_main_index", mcga::kStrokeMainIndex, mcga::kStrokeMainCodes},
                             {"stroke_symbol_index", mcga::kStrokeSymbolIndex, mcga::kStrokeSymbolCodes}};
    for (const Index& ix : indexes)
        for (unsigned c = 0; c < ix.codes; ++c) {
            SCOPED_TRACE(std::string(ix.label) + " code " + std::to_string(c));
            const uint16_t at = word(static_cast<uint16_t>(symbol(ix.label) + 2 * c));
            int x = 0, y = 0, box[4] = {0, 0, 0, 0};  // xmin, xmax, ymin, ymax of the pen positions
            for (unsigned k = 0;; ++k) {
                const mcga::PenOp op = ix.programs[c][k];
                ASSERT_EQ(byte(static_cast<uint16_t>(at + 2 * k)), op.dx) << "operation " << k;
                ASSERT_EQ(byte(static_cast<uint16_t>(at + 2 * k + 1)), op.pen_dy) << "operation " << k;
                if (mcga::pen_is_end(op)) break;
                x += mcga::pen_dx(op), y += mcga::pen_dy(op);
                box[0] = std::min(box[0], x), box[1] = std::max(box[1], x);
                box[2] = std::min(box[2], y), box[3] = std::max(box[3], y);
            }
            // The box before the program, signed bytes.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(static_cast<int8_t>(byte(static_cast<uint16_t>(at - 4 + i))), box[i]) << "box byte " << i;
        }
    // Codes sharing a program share it in the image too.
    EXPECT_EQ(word(symbol("stroke_main_index") + 2 * 0x20), word(symbol("stroke_symbol_index") + 2 * 0x1F));
}

// ---- the entries: a table of edge cases, every call compared

struct Window {
    int xmin, ymin, xmax, ymax, ox, oy;
};
const Window kScreen{0, 0, 639, 479, 0, 0};

struct Call {
    const char* entry;  // stroke_text, stroke_text_rel, stroke_text_cstr, stroke_text_cstr_rel, or "escape"
    std::string chars;  // the characters (the length byte is added), or raw bytes for "raw"
    int a, b, size;
    int limit = 300;
};

struct StrokeCase {
    const char* what;
    Window window;
    int zoom;  // 1 or more
    bool xor_mode;
    std::vector<Call> calls;
};

Call esc() { return Call{"escape", "", 0, 0, 1}; }

const std::vector<StrokeCase>& stroke_cases() {
    static const std::vector<StrokeCase> all = {
        {"capital A at size 2", kScreen, 1, false, {{"stroke_text", "A", 100, 100, 2}}},
        {"every printable glyph at size 3", kScreen, 1, false,
         {{"stroke_text", " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRST", 4, 40, 3},
          {"stroke_text", "UVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7F", 4, 100, 3}}},
        {"the small symbols at size 2", kScreen, 1, false,
         {{"stroke_text", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"), 10, 200, 2},
          {"stroke_text", std::string("\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 16), 10, 260,
           2},
          {"stroke_text", std::string("\0\x05", 2), 10, 300, 2}}},
        {"every symbol through the escape", kScreen, 1, false,
         [] {
             std::vector<Call> v;
             for (int c = 0; c < 32; ++c) {
                 v.push_back(esc());
                 v.push_back({"stroke_text", std::string(1, static_cast<char>(c)) + "A", 20 + (c % 8) * 75,
                              60 + (c / 8) * 100, 2});
             }
             return v;
         }()},
        {"size 1 at divisor 1: bitmap text, lone low codes in strokes", kScreen, 1, false,
         {{"stroke_text", "AB", 10, 30, 1},
          {"stroke_text", "\x05", 40, 30, 1},
          {"stroke_text", " ", 60, 30, 1},
          {"stroke_text", "\x85", 80, 30, 1},
          {"stroke_text", "\xA0", 100, 30, 1},
          {"stroke_text", "\x01\x02", 120, 30, 1},
          {"stroke_text_rel", "\x14", 30, 20, 1},
          {"stroke_text_rel", "rel", 30, 20, 1},
          {"stroke_text_cstr", "cs", 200, 60, 1},
          {"stroke_text_cstr", "\x07", 230, 60, 1},
          {"stroke_text_cstr_rel", "\x13", 20, 20, 1}}},
        {"size 1 at divisor 2: strokes through the table", kScreen, 2, false,
         {{"stroke_text", "AB", 10, 30, 1}, {"stroke_text", "Zoomed text", 10, 300, 3}}},
        {"divisor 3, origin moved, window cut", {-20, 10, 500, 700, 13, 7}, 3, false,
         {{"stroke_text", "Cut at the edges", -40, 40, 6}, {"stroke_text", "\xC1\xC2", 450, 700, 4}}},
        {"vertical text", kScreen, 1, false,
         {{"stroke_text", "Down", 300, 20, -2}, {"stroke_text_rel", "\xC7g", 40, 0, -3},
          {"stroke_text", "V", 600, 400, -1}}},
        {"overbars", kScreen, 1, false,
         {{"stroke_text", "\xC1\xE7\xDF\xA0", 50, 120, 2}, {"stroke_text", "\x81\x94", 50, 200, 3}}},
        {"overbars at the window's top, XOR", {0, 20, 639, 479, 0, 0}, 1, true,
         {{"stroke_text", "\xC1\xC2\xC3", 10, 28, 2}, {"stroke_text", "\xC1\xC2\xC3", 10, 28, 2}}},
        {"XOR over XOR: strokes sharing end points", kScreen, 1, true,
         {{"stroke_text", "AXWM", 100, 300, 5}, {"stroke_text", "\x7F", 400, 300, 7}}},
        {"window clipping every stroke", {30, 40, 120, 90, 200, 100}, 1, false,
         {{"stroke_text", "W0", 100, 95, 3}, {"stroke_text", "far", -500, 60, 4}}},
        {"glyphs on and one unit over each edge of the window", {100, 100, 300, 200, 10, 10}, 1, false,
         {{"stroke_text", "A", 100, 150, 2}, {"stroke_text", "A", 99, 150, 2},
          {"stroke_text", "A", 292, 150, 2}, {"stroke_text", "A", 293, 150, 2},
          {"stroke_text", "A", 150, 200, 2}, {"stroke_text", "A", 170, 201, 2},
          {"stroke_text", "A", 150, 114, 2}, {"stroke_text", "A", 170, 113, 2},
          {"stroke_text", "g", 200, 196, 2}, {"stroke_text", "g", 220, 197, 2},
          {"stroke_text", "\x13", 100, 150, 1}, {"stroke_text", "\x13", 283, 170, 1},
          {"stroke_text", "\x13", 284, 180, 1}, {"stroke_text", "\xC1", 284, 160, 2},
          {"stroke_text", "\xC1", 285, 185, 2}, {"stroke_text", "\xC1", 99, 170, 2}}},
        {"an overbar over the window's top after a glyph inside it", {0, 100, 639, 479, 0, 10}, 1, false,
         {{"stroke_text", "A\xC1" "A", 100, 116, 2}, {"stroke_text", "A\xC1" "A", 200, 115, 2},
          {"stroke_text", "\xC1" "A", 300, 115, 2}}},
        {"empty clip window", {100, 100, 50, 50, 0, 0}, 1, false, {{"stroke_text", "Gone", 40, 40, 3}}},
        {"escape: one character only, then small symbol", kScreen, 1, false,
         {esc(), {"stroke_text", "\x01\x01", 100, 200, 3}}},
        {"escape, then a lone low code at size 1", kScreen, 1, false, {esc(), {"stroke_text", "\x07", 100, 200, 1}}},
        {"escape, then capital A", kScreen, 1, false,
         {esc(), {"stroke_text", "A\x01", 100, 200, 3}, {"stroke_text", "\x01", 200, 200, 3}}},
        {"escape, then bitmap text clears it", kScreen, 1, false,
         {esc(), {"stroke_text", "Hi", 100, 200, 1}, {"stroke_text", "\x01", 200, 200, 3}}},
        {"escape twice, then the rel entry's escape string", kScreen, 1, false,
         {esc(), esc(), {"raw", kEscape, 5, 7, 2}, {"stroke_text", "\x01", 200, 200, 3}}},
        {"escape survives the text entry", kScreen, 1, false,
         {esc(), {"text", "bitmap", 10, 30, 0}, {"stroke_text", "\x0C", 200, 200, 3}}},
        {"escape, then an empty string and size 0", kScreen, 1, false,
         {esc(), {"stroke_text", "", 10, 30, 3}, {"stroke_text", "\x01", 200, 200, 3}, esc(),
          {"stroke_text", "\x01", 10, 30, 0}, {"stroke_text", "\x01", 200, 260, 3}}},
        {"escape, then an empty NUL-terminated string", kScreen, 1, false,
         {esc(), {"stroke_text_cstr", "", 10, 30, 3}, {"stroke_text", "\x01", 200, 200, 3}}},
        {"escape, then a NUL-terminated symbol", kScreen, 1, false,
         {esc(), {"stroke_text_cstr_rel", "\x12", 10, 30, 3}}},
        {"NUL-terminated limits", kScreen, 1, false,
         {{"stroke_text_cstr", "abcdefgh", 10, 100, 2, 5},
          {"stroke_text_cstr", "abcdefgh", 10, 150, 2, 0},
          {"stroke_text_cstr", "abcdefgh", 10, 200, 2, -1},
          {"stroke_text_cstr_rel", std::string(300, 'z'), -500, 0, 2, 1000},
          {"stroke_text_cstr", std::string(40, 'q'), 0, 250, 2, 32767}}},
        {"sizes near the 16-bit edge: drawn", {32600, 0, 32767, 479, 0, 0}, 1, false,
         {{"stroke_text", "A", 32700, 100, 5}, {"stroke_text", "AB", 32600, 100, 2}}},
        {"sizes near the 16-bit edge: refused", {32600, 0, 32767, 479, 0, 0}, 1, false,
         {{"stroke_text", "A", 32700, 100, 10},
          {"stroke_text", "A", 0, 400, 5462},
          {"stroke_text", "A", 0, 400, 5461},
          {"stroke_text", "A", 100, 100, -32768},
          {"stroke_text", "A", 100, 100, 32767}}},
        {"vertical text reaching below the range", {0, -32768, 639, -32300, 0, 0}, 1, false,
         {{"stroke_text", "AB", 100, 32600, -20}, {"stroke_text", "AB", 100, 32700, -3},
          {"stroke_text", "AB", 100, 32740, -1}}},
        {"an overbar above the range", {0, 32300, 639, 32767, 0, 0}, 1, false,
         {{"stroke_text", "\xC1", 300, -32700, 10}, {"stroke_text", "\xC1", 300, -32760, 1}}},
        {"start points at the range's ends", kScreen, 1, false,
         {{"stroke_text", "A", -32768, 100, 1}, {"stroke_text", "_", 32767, 100, 1},
          {"stroke_text", "_", 32759, 100, 2}, {"stroke_text", "\x04", 0, 0, 2}}},
        {"the longest move at the range's edge", kScreen, 1, false,
         {esc(), {"stroke_text", "\x04", -16000, 5400, 1260}, esc(), {"stroke_text", "\x04", -16000, 5400, 1261}}},
        {"the pulse ending on 32767, and one past it", {8700, 0, 9339, 479, 0, 0}, 1, false,
         {esc(), {"stroke_text", "\x13", 8767, 100, 1000}, esc(), {"stroke_text", "\x13", 8768, 200, 1000},
          {"stroke_text", "\x13", 8768 - 18 * 1000 + 24000 - 1, 300, 1000}}},
        {"vertical lines ending on 32767, and one past it", {0, 32000, 639, 32767, 0, 0}, 1, false,
         {{"stroke_text", "Ag", 100, 32767 - 10 * 300 - 2 * 300, -300}, {"stroke_text", "Ag", 300, 32767 - 10 * 300 - 2 * 300 + 1, -300}}},
        {"255 characters measured, drawn in part", kScreen, 2, false,
         {{"stroke_text", std::string(255, 'x'), -3000, 200, 13}, {"stroke_text", std::string(255, 'y'), 600, 0, -1}}},
        {"255 characters refused", kScreen, 1, false, {{"stroke_text", std::string(255, 'm'), -3000, 200, 17}}},
    };
    return all;
}

void set_window(DualSession& d, const Window& s) {
    d.call("set_clip_window", {w(s.xmin), w(s.ymin), w(s.xmax), w(s.ymax)});
    d.call("set_viewport_origin", {w(s.ox), w(s.oy)});
}

void run(DualSession& d, const Call& c) {
    const std::string entry = c.entry;
    std::vector<uint16_t> a;
    if (entry == "escape" || entry == "raw") {
        host::push_far(a, d.place(entry == "escape" ? std::vector<uint8_t>{0, 0xFF}
                                                    : std::vector<uint8_t>(c.chars.begin(), c.chars.end())));
        a.insert(a.end(), {w(c.a), w(c.b), w(c.size)});
        d.call(entry == "escape" ? "stroke_text" : "stroke_text_rel", a);
        return;
    }
    if (entry == "text") {
        host::push_far(a, d.place_lstring(c.chars));
        a.insert(a.end(), {w(c.a), w(c.b)});
        d.call("text", a);
        return;
    }
    const bool cstr = entry.find("cstr") != std::string::npos;
    if (cstr) a.push_back(w(c.limit));
    host::push_far(a, cstr ? d.place_cstring(c.chars) : d.place_lstring(c.chars));
    a.insert(a.end(), {w(c.a), w(c.b), w(c.size)});
    d.call(entry, a);
}

void set_zoom(DualSession& d, int zoom) {
    drawtest::acquire_memory(d, 8);
    d.call("set_zoom", {w(zoom)});
}

TEST(Image86Stroke, EdgeCasesAgreeWithTheNativeBuild) {
    for (const StrokeCase& c : stroke_cases()) {
        SCOPED_TRACE(c.what);
        DualSession d;
        d.install();
        if (c.zoom != 1) set_zoom(d, c.zoom);
        if (::testing::Test::HasFatalFailure()) return;
        set_window(d, c.window);
        d.call(c.xor_mode ? "set_xor_mode" : "set_or_mode", {});
        d.call("move_to", {w(17), w(23)});
        for (size_t i = 0; i < c.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i) + ", " + c.calls[i].entry);
            run(d, c.calls[i]);
            d.expect_same_state();
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Strings read through far pointers that wrap in their segment: the length
// byte at FFFFh (characters from offset 0), and the escape's FFh at offset
// 0 after a zero length byte at FFFFh.
TEST(Image86Stroke, StringsWrappingInTheirSegment) {
    DualSession d;
    d.install();
    set_window(d, kScreen);
    const mcga::FarPtr top{0xFFFF, 0x0F00}, zero{0, 0x0F00};
    auto at = [&](mcga::FarPtr p, int16_t x, int16_t y, int16_t size) {
        std::vector<uint16_t> a;
        host::push_far(a, p);
        a.insert(a.end(), {w(x), w(y), w(size)});
        d.call("stroke_text", a);
        d.expect_same_state();
    };
    d.on_both([&](pcmodel::Machine& m) {
        m.write8(pcmodel::linear(top), 3);
        const uint8_t chars[] = {'W', 0xC1, 'p'};
        for (int i = 0; i < 3; ++i) m.write8(pcmodel::linear(zero) + i, chars[i]);
    });
    at(top, 50, 100, 3);
    at(top, 50, 200, 1);  // bitmap text, from offset 0 too
    d.on_both([&](pcmodel::Machine& m) {
        m.write8(pcmodel::linear(top), 0);
        m.write8(pcmodel::linear(zero), 0xFF);
        m.write8(pcmodel::linear(zero) + 1, 0x02);
    });
    at(top, 0, 0, 3);  // the escape
    d.on_both([&](pcmodel::Machine& m) {
        m.write8(pcmodel::linear(top), 1);
        m.write8(pcmodel::linear(zero), 0x05);
    });
    at(top, 300, 300, 4);  // symbol 05h, the escape's character
}

// ---- seeded random stroke text calls

TEST(Image86Stroke, RandomStrokeCallsAgreeWithTheNativeBuild) {
    DualSession d;
    d.install();
    drawtest::acquire_memory(d, 6);
    if (::testing::Test::HasFatalFailure()) return;
    std::mt19937 rng(8639);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* entries[] = {"stroke_text", "stroke_text_rel", "stroke_text_cstr", "stroke_text_cstr_rel"};
    for (int i = 0; i < 160; ++i) {
        if (i % 16 == 0) {
            const int xmin = pick(-60, 60), ymin = pick(-60, 60);
            d.call("set_clip_window", {w(xmin), w(ymin), w(xmin + pick(-10, 900)), w(ymin + pick(0, 700))});
            d.call("set_viewport_origin", {w(pick(-30, 30)), w(pick(-30, 30))});
            d.call(pick(0, 1) ? "set_xor_mode" : "set_or_mode", {});
            d.call("set_zoom", {w(pick(0, 2) == 0 ? pick(2, 6) : 1)});
        }
        if (pick(0, 5) == 0) run(d, esc());
        Call c{entries[pick(0, 3)], "", 0, 0, 0, pick(-2, 40)};
        const int n = pick(0, 3) == 0 ? pick(0, 40) : pick(0, 4);
        for (int k = 0; k < n; ++k) c.chars += static_cast<char>(pick(0, 6) == 0 ? pick(0, 0x20) : pick(1, 255));
        const bool rel = std::string(c.entry).back() == 'l';
        c.a = rel ? pick(-80, 80) : pick(-100, 700);
        c.b = rel ? pick(-80, 80) : pick(-50, 550);
        const int r = pick(0, 9);
        c.size = r < 3 ? 1 : r < 7 ? pick(-4, 6) : pick(-40, 40);
        if (rel && i % 9 == 0) d.call("move_to", {w(pick(0, 600)), w(pick(0, 480))});
        run(d, c);
        d.expect_same_state();
        if (::testing::Test::HasFailure()) break;
    }
}

// Start points and sizes near the 16-bit range's edges, where the image's
// quick bound fails and its exact measure decides: the clip window around
// the start point, so that a string drawn shows on the screen.
TEST(Image86Stroke, SeededStringsNearTheRangeEdgesAreRefusedAsTheNativeBuildRefusesThem) {
    DualSession d;
    d.install();
    std::mt19937 rng(1632);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto clamp16 = [](int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; };
    int drawn = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        const int edge = 32767 - pick(0, 3000);
        const int x = pick(0, 2) == 0 ? pick(-32768, 32767) : (pick(0, 1) ? edge : -edge - 1);
        const int y = pick(0, 2) == 0 ? pick(-32768, 32767) : (pick(0, 1) ? edge : -edge - 1);
        const int magnitude = pick(0, 3) == 0 ? pick(1, 4000) : pick(1, 60);
        const int size = pick(0, 2) == 0 ? -magnitude : magnitude;
        std::string chars;
        const int n = pick(1, 12);
        for (int k = 0; k < n; ++k) chars += static_cast<char>(pick(0, 4) == 0 ? pick(0, 0x1F) : pick(0x20, 0xFF));
        if (pick(0, 4) == 0) run(d, esc());
        const int xmin = clamp16(x - 200), ymin = clamp16(y - 200);
        d.call("set_clip_window", {w(xmin), w(ymin), w(clamp16(xmin + 639)), w(clamp16(ymin + 479))});
        d.on_both([](pcmodel::Machine& m) { std::fill_n(m.memory() + 0xA0000, 38400, uint8_t{0}); });
        run(d, Call{"stroke_text", chars, x, y, size});
        d.expect_same_state();
        if (::testing::Test::HasFailure()) break;
        const std::vector<uint8_t> fb = d.frame_buffer();
        (std::count(fb.begin(), fb.end(), uint8_t{0}) == static_cast<long>(fb.size()) ? refused : drawn)++;
    }
    // Both outcomes occur among the cases.
    EXPECT_GT(drawn, 20);
    EXPECT_GT(refused, 20);
}

// examples/fonts.calls (every stroke glyph and symbol, at several sizes
// and divisors, beside bitmap text): the same lines and the same screen.
TEST(Image86Stroke, FontsScriptDrawsTheNativeScreen) {
    const host::CallScript script = host::parse_script_file(std::string(MCGA_SOURCE_DIR) + "/examples/fonts.calls");
    const host::RunOutcome native = host::run_script(script, "native");
    const host::RunOutcome image = host::run_script(script, "emulator");
    EXPECT_EQ(image.lines,
              native.lines);
    EXPECT_EQ(image.frame_buffer, native.frame_buffer);
    EXPECT_NE(std::count(native.frame_buffer.begin(), native.frame_buffer.end(), uint8_t{0}),
              static_cast<long>(native.frame_buffer.size()));
}

}  // namespace
