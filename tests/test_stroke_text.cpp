// Stroke text: every case runs on the native build and the real-mode image
// alike and is compared, whole frame buffer, with a third session in which
// the expected strokes are drawn one by one through the line entry (or the
// expected bitmap text through the text entry), with the same clip window,
// origin and divisor. The current position is read from the native driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "draw_support.h"
#include "dual_session.h"
#include "lib/engine/host.h"
#include "stroke_program.h"
#include "text/stroke_font.h"

namespace {

using namespace stroke_program;
using TestSession = test::DualSession;  // the stroke text, on both builds
using RefSession = host::Session;       // the expected drawing

using drawtest::w;

const std::string kEscape("\0\xFF", 2);  // a zero length byte, then FFh

template <class Session>
void set_zoom(Session& s, uint16_t n) {
    drawtest::acquire_memory(s, 8);
    if (::testing::Test::HasFatalFailure()) return;
    s.call("set_zoom", {n});
}

// The operations from (x, y) at `unit` world units a font unit, each
// pen-down one a line entry call; returns the end point.
std::pair<int, int> draw_ops(RefSession& t, const std::vector<Op>& ops, int x, int y, int unit) {
    for (const Op& o : ops) {
        const int nx = x + o.dx * unit, ny = y + o.dy * unit;
        if (o.down) t.call("line", {w(x), w(y), w(nx), w(ny)});
        x = nx, y = ny;
    }
    return {x, y};
}

// Every case runs on the native build and on the image MCGA640.DRV.
struct StrokeText : ::testing::Test {
    TestSession s;  // runs the stroke text
    RefSession ref;  // draws what it should look like

    void SetUp() override {
        s.install();
        s.call("set_clip_window", {0, 0, 639, 479});
        ref.install();
        ref.call("set_clip_window", {0, 0, 639, 479});
    }
    void both(const std::string& entry, const std::vector<uint16_t>& a) {
        s.call(entry, a);
        ref.call(entry, a);
    }
    void zoom(uint16_t n) {
        set_zoom(s, n);
        set_zoom(ref, n);
    }

    // The entries under test. `str` is placed as given: for the
    // length-prefixed entries its first byte is the length byte.
    void call_lstring(const char* entry, const std::string& raw, int a, int b, int size) {
        std::vector<uint16_t> words;
        host::push_far(words, s.place(std::vector<uint8_t>(raw.begin(), raw.end())));
        words.insert(words.end(), {w(a), w(b), w(size)});
        s.call(entry, words);
    }
    static std::string lstring(const std::string& chars) {
        return std::string(1, static_cast<char>(chars.size())) + chars;
    }
    void stroke_text(const std::string& chars, int x, int y, int size) {
        call_lstring("stroke_text", lstring(chars), x, y, size);
    }
    void stroke_text_rel(const std::string& chars, int dx, int dy, int size) {
        call_lstring("stroke_text_rel", lstring(chars), dx, dy, size);
    }
    void escape() { call_lstring("stroke_text", kEscape, 0, 0, 1); }
    void cstr(const char* entry, int limit, const std::string& chars, int a, int b, int size) {
        std::vector<uint16_t> words{w(limit)};
        host::push_far(words, s.place_cstring(chars));
        words.insert(words.end(), {w(a), w(b), w(size)});
        s.call(entry, words);
    }

    std::pair<int, int> expect_ops(const std::vector<Op>& ops, int x, int y, int unit) {
        return draw_ops(ref, ops, x, y, unit);
    }
    std::pair<int, int> expect_glyph(uint8_t code, int x, int y, int unit) {
        return expect_ops(decode(mcga::kStrokeMainIndex[code]), x, y, unit);
    }
    void expect_line(int x1, int y1, int x2, int y2) { ref.call("line", {w(x1), w(y1), w(x2), w(y2)}); }
    void expect_bitmap(const std::string& chars, int x, int y) {
        std::vector<uint16_t> words;
        host::push_far(words, ref.place_lstring(chars));
        words.insert(words.end(), {w(x), w(y)});
        ref.call("text", words);
    }

    template <class Session>
    static int ink(const Session& t) {
        int n = 0;
        for (uint8_t b : t.frame_buffer()) n += __builtin_popcount(b);
        return n;
    }
    // The whole frame buffer against the reference; names the first pixels
    // that differ.
    void expect_screen() {
        const std::vector<uint8_t> got = s.frame_buffer(), want = ref.frame_buffer();
        std::string diff;
        int differing = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool g = (got[80 * y + x / 8] >> (7 - x % 8)) & 1;
                const bool e = (want[80 * y + x / 8] >> (7 - x % 8)) & 1;
                if (g != e && ++differing <= 8)
                    diff += " (" + std::to_string(x) + "," + std::to_string(y) + (g ? " set" : " clear") + ")";
            }
        EXPECT_EQ(differing, 0) << "pixels differing from the expected strokes:" << diff;
    }
    void expect_position(int x, int y) {
        EXPECT_EQ(s.machine().driver().state.current_x, x);
        EXPECT_EQ(s.machine().driver().state.current_y, y);
    }
    // Whether the escape is pending, seen from its only effect: the next
    // stroke character 01h draws the symbol wedge rather than the small one.
    // Clears the screen of the session under test around the probe.
    bool escape_pending() {
        clear(s);
        stroke_text("\x01", 100, 300, 2);
        const std::vector<uint8_t> got = s.frame_buffer();
        RefSession probe;
        probe.install();
        probe.call("set_clip_window", {0, 0, 639, 479});
        draw_ops(probe, parse("D 12,0; D 0,-6; D -12,6"), 100, 300, 2);
        const bool symbol = got == probe.frame_buffer();
        clear(s);
        return symbol;
    }
    static void clear(RefSession& t) {
        t.machine().write_bytes(host::FarPtr{0, 0xA000}, std::vector<uint8_t>(38400, 0));
    }
    static void clear(TestSession& t) {
        t.on_both([](pcmodel::Machine& m) { m.write_bytes(host::FarPtr{0, 0xA000}, std::vector<uint8_t>(38400, 0)); });
    }
};

TEST_F(StrokeText, CapitalAAtSize2IsItsProgramDoubled) {
    stroke_text("A", 100, 100, 2);
    expect_ops(parse("D 0,-6; D 1,-1; D 2,0; D 1,1; D 0,6; M 0,-3; D -4,0"), 100, 100, 2);
    expect_screen();
    expect_position(100, 100);
    // 14 units tall: rows 86..100, columns 100..108.
    EXPECT_TRUE(s.pixel(100, 100));
    EXPECT_TRUE(s.pixel(104, 86));
    EXPECT_FALSE(s.pixel(104, 85));
}

TEST_F(StrokeText, GlyphsAdvanceByTheirOwnEndPoints) {
    // Printable glyphs step 8 units; a small symbol leaves the pen where its
    // program ends (0x13 at 18, 0).
    stroke_text("Ag\x13Q", 20, 60, 3);
    auto [x, y] = expect_glyph('A', 20, 60, 3);
    EXPECT_EQ(x, 44);
    std::tie(x, y) = expect_glyph('g', x, y, 3);
    std::tie(x, y) = expect_glyph(0x13, x, y, 3);
    EXPECT_EQ(x, 20 + 3 * (8 + 8 + 18));
    expect_glyph('Q', x, y, 3);
    expect_screen();
    expect_position(20, 60);
}

TEST_F(StrokeText, StrokesAreClippedLikeLines) {
    both("set_clip_window", {30, 40, 120, 90});
    both("set_viewport_origin", {200, 100});
    stroke_text("W0", 100, 95, 3);  // the zero straddles the right edge, both the bottom
    auto [x, y] = expect_glyph('W', 100, 95, 3);
    expect_glyph('0', x, y, 3);
    expect_screen();
    EXPECT_GT(ink(ref), 0);
    expect_position(100, 95);
}

TEST_F(StrokeText, Size1AtDivisor1GoesToBitmapTextExceptLoneLowCodes) {
    struct Case {
        std::string chars;
        bool bitmap;
    };
    const Case cases[] = {
        {"AB", true},         // drawn by text in the bitmap font
        {"\x05", false},      // the small chevron, in strokes
        {" ", false},         // the blank program: nothing at all
        {"\x85", true},       // code above 20h with bit 7: a blank bitmap cell
        {"A", true},
        {"\x01\x02", true},   // two characters, whatever their codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("string of " + std::to_string(c.chars.size()) + " starting 0x" +
                     std::to_string(static_cast<uint8_t>(c.chars[0])));
        clear(s);
        clear(ref);
        stroke_text(c.chars, 50, 50, 1);
        if (c.bitmap)
            expect_bitmap(c.chars, 50, 50);
        else
            expect_glyph(static_cast<uint8_t>(c.chars[0]), 50, 50, 1);
        expect_screen();
        expect_position(50, 50);
        if (c.chars == "AB" || c.chars == "\x05") {
            EXPECT_GT(ink(ref), 0);
        }
        if (c.chars == " " || c.chars == "\x85") {
            EXPECT_EQ(ink(s), 0);
        }
    }
    // The chevron is 8 by 6 units.
    clear(s);
    stroke_text("\x05", 50, 50, 1);
    EXPECT_TRUE(s.pixel(58, 47));
    EXPECT_TRUE(s.pixel(50, 44));
    // The rel entry substitutes in the same way, from the moved position.
    clear(s);
    clear(ref);
    s.call("move_to", {10, 20});
    stroke_text_rel("AB", 30, 40, 1);
    expect_bitmap("AB", 40, 60);
    expect_screen();
    expect_position(40, 60);
}

TEST_F(StrokeText, Size1AtDivisor2IsDrawnInStrokesThroughTheZoomTable) {
    zoom(2);
    stroke_text("AB", 40, 100, 1);
    auto [x, y] = expect_glyph('A', 40, 100, 1);
    expect_glyph('B', x, y, 1);
    expect_screen();
    EXPECT_GT(ink(ref), 0);
    // Mapped: half size, at half the coordinates.
    EXPECT_TRUE(s.pixel(20, 50));
    EXPECT_FALSE(s.pixel(40, 100));
    expect_position(40, 100);
}

TEST_F(StrokeText, NegativeSizeRunsDownwardsWithUprightGlyphs) {
    stroke_text("Ab\xC7", 300, 40, -2);
    expect_glyph('A', 300, 40, 2);
    expect_glyph('b', 300, 60, 2);
    expect_line(300, 80 - 16, 316, 80 - 16);  // the overbar of the third, above its cell
    expect_glyph('G', 300, 80, 2);
    expect_screen();
    expect_position(300, 40);
    // Relative and NUL-terminated forms place the column the same way.
    clear(s);
    s.call("move_to", {290, 30});
    stroke_text_rel("Ab\xC7", 10, 10, -2);
    expect_screen();
    expect_position(300, 40);
    clear(s);
    cstr("stroke_text_cstr", 100, "Ab\xC7", 300, 40, -2);
    expect_screen();
    expect_position(300, 40);
}

TEST_F(StrokeText, OverbarOfC1AtSize2) {
    stroke_text("\xC1", 200, 200, 2);
    expect_line(200, 184, 216, 184);
    expect_glyph('A', 200, 200, 2);
    expect_screen();
    expect_position(200, 200);
}

TEST_F(StrokeText, EscapeSelectsTheSymbolSetForOneCharacter) {
    const auto wedge = parse("D 12,0; D 0,-6; D -12,6");  // symbol 01h
    // Set, then consumed by the first character: 36 by 18 world units.
    escape();
    expect_position(0, 0);
    EXPECT_EQ(ink(s), 0);
    stroke_text("\x01", 100, 100, 3);
    expect_ops(wedge, 100, 100, 3);
    expect_screen();
    EXPECT_TRUE(s.pixel(136, 100));
    EXPECT_TRUE(s.pixel(136, 82));
    EXPECT_FALSE(escape_pending());

    // Two characters: the symbol, then the small symbol of the main index,
    // from where the symbol left the pen.
    clear(ref);
    escape();
    stroke_text("\x01\x01", 100, 100, 3);
    auto [x, y] = expect_ops(wedge, 100, 100, 3);
    expect_glyph(0x01, x, y, 3);
    expect_screen();

    // A lone 07h at size 1 and divisor 1 stays in strokes: the 8 by 8 cross.
    clear(s);
    clear(ref);
    escape();
    stroke_text("\x07", 100, 100, 1);
    expect_ops(parse("D 8,-8; M -8,0; D 8,8"), 100, 100, 1);
    expect_screen();

    // A first character of 20h or more is drawn from the main index and the
    // escape is gone all the same.
    clear(s);
    clear(ref);
    escape();
    stroke_text("A\x01", 100, 100, 2);
    std::tie(x, y) = expect_glyph('A', 100, 100, 2);
    expect_glyph(0x01, x, y, 2);
    expect_screen();
    EXPECT_FALSE(escape_pending());
}

TEST_F(StrokeText, EscapeIsClearedByEveryOtherStrokeCallButNotByText) {
    struct Case {
        const char* what;
        std::function<void(StrokeText&)> call;
        bool still_pending;
    };
    const Case cases[] = {
        {"bitmap substitution", [](StrokeText& t) { t.stroke_text("AB", 10, 20, 1); }, false},
        {"empty string", [](StrokeText& t) { t.stroke_text("", 10, 20, 2); }, false},
        {"size 0", [](StrokeText& t) { t.stroke_text("\x01", 10, 20, 0); }, false},
        {"escape given to the rel entry",
         [](StrokeText& t) { t.call_lstring("stroke_text_rel", kEscape, 0, 0, 2); }, false},
        {"NUL-terminated call", [](StrokeText& t) { t.cstr("stroke_text_cstr", 5, "", 10, 20, 2); }, false},
        {"NUL-terminated rel call",
         [](StrokeText& t) { t.cstr("stroke_text_cstr_rel", 5, "ab", 0, 0, 0); }, false},
        {"the escape again", [](StrokeText& t) { t.escape(); }, true},
        {"bitmap text", [](StrokeText& t) {
             std::vector<uint16_t> a;
             host::push_far(a, t.s.place_lstring("AB"));
             a.insert(a.end(), {10, 20});
             t.s.call("text", a);
         }, true},
        {"a line", [](StrokeText& t) { t.s.call("line", {1, 1, 5, 5}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        escape();
        c.call(*this);
        EXPECT_EQ(escape_pending(), c.still_pending);
    }
}

TEST_F(StrokeText, EscapeGivenToTheRelEntryOnlyMoves) {
    s.call("move_to", {50, 60});
    call_lstring("stroke_text_rel", kEscape, 7, -9, 2);
    expect_position(57, 51);
    EXPECT_EQ(ink(s), 0);
    // The absolute entry's escape leaves the position alone.
    escape();
    expect_position(57, 51);
}

TEST_F(StrokeText, EmptyStringsAndSizeZeroDrawNothing) {
    stroke_text("", 30, 40, 2);
    expect_position(30, 40);
    stroke_text("ABC", 50, 60, 0);
    expect_position(50, 60);
    stroke_text_rel("", 5, 5, 3);
    expect_position(55, 65);
    stroke_text_rel("ABC", 5, 5, 0);
    expect_position(60, 70);
    EXPECT_EQ(ink(s), 0);

    // An empty NUL-terminated string is never the escape, even when the
    // TextBuffer still holds FFh after its length byte from an earlier call.
    cstr("stroke_text_cstr", 10, "\xFFQ", 0, 0, 0);
    cstr("stroke_text_cstr", 10, "", 70, 80, 2);
    expect_position(70, 80);
    EXPECT_EQ(ink(s), 0);
    EXPECT_FALSE(escape_pending());
}

TEST_F(StrokeText, NulTerminatedEntriesCopyByTheLimitRules) {
    struct Case {
        int limit;
        std::string chars, drawn;
    };
    const Case cases[] = {{5, "ABC", "ABC"}, {5, "ABCDEFGH", "ABCDEF"}, {0, "XY", "X"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars + " limit " + std::to_string(c.limit));
        clear(s);
        clear(ref);
        cstr("stroke_text_cstr", c.limit, c.chars, 10, 100, 2);
        int x = 10, y = 100;
        for (char ch : c.drawn) std::tie(x, y) = expect_glyph(static_cast<uint8_t>(ch), x, y, 2);
        expect_screen();
        expect_position(10, 100);
    }
    // The rel form moves first; at size 1 and divisor 1 the copy goes to
    // bitmap text from the moved position.
    clear(s);
    clear(ref);
    s.call("move_to", {100, 100});
    cstr("stroke_text_cstr_rel", 20, "Hi there", 20, 30, 1);
    expect_bitmap("Hi there", 120, 130);
    expect_screen();
    expect_position(120, 130);
    clear(s);
    clear(ref);
    cstr("stroke_text_cstr_rel", 20, "Hi", -20, -30, 2);
    auto [x, y] = expect_glyph('H', 100, 100, 2);
    expect_glyph('i', x, y, 2);
    expect_screen();
    expect_position(100, 100);
}

TEST_F(StrokeText, OutOfRangeStringsDrawNothingRatherThanWrap) {
    // A window high up the x axis, shown at the left of the screen.
    both("set_clip_window", {32600, 0, 32767, 479});
    // Inside the range: drawn (the last advance ends at 32740).
    stroke_text("A", 32700, 100, 5);
    expect_glyph('A', 32700, 100, 5);
    expect_screen();
    EXPECT_GT(ink(s), 0);
    // The advance would end past 32767: nothing at all.
    clear(s);
    stroke_text("A", 32700, 100, 10);
    EXPECT_EQ(ink(s), 0);
    expect_position(32700, 100);

    // Each of these would wrap some stroke into the window shown; the
    // window follows the case.
    struct Case {
        const char* what;
        std::string chars;
        int x, y, size;
        int ymin, ymax;
    };
    const Case cases[] = {
        {"6 * 5462 does not fit 16 bits", "A", 0, 400, 5462, 0, 479},
        {"size -32768 has no 16-bit magnitude", "A", 100, 100, -32768, 0, 479},
        {"the second line of vertical text lies below the range", "AB", 100, 32600, -20, -32768, -32300},
        {"the overbar lies above the range", "\xC1", 300, -32700, 10, 32300, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.call("set_clip_window", {0, w(c.ymin), 639, w(c.ymax)});
        clear(s);
        stroke_text(c.chars, c.x, c.y, c.size);
        EXPECT_EQ(ink(s), 0);
        expect_position(c.x, c.y);
    }

    // Every position fits, but the 26-unit centre stroke of symbol 04h is
    // longer than 32767 at size 1261 (and just fits at 1260).
    s.call("set_clip_window", {0, 0, 639, 479});
    for (int size : {1260, 1261}) {
        SCOPED_TRACE(size);
        clear(s);
        escape();
        stroke_text("\x04", -16000, 5400, size);
        EXPECT_EQ(ink(s) > 0, size == 1260);
        expect_position(-16000, 5400);
    }
}


}  // namespace
