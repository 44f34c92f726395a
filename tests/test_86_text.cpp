// Bitmap text on the image MCGA640.DRV against the native build: the
// glyph blit of each write mode called with registers at every bit
// position, the copy of NUL-terminated strings into the TextBuffer, a table
// of edge cases of the text entries (16-bit wrapping of every sum, cells
// mapped off the screen, overbars beside the top row, strings whose offsets
// wrap in their segment, length bytes beyond the string) and seeded random
// text calls. DualSession compares frame buffer, memory and DriverState
// after every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dual_session.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"
#include "raster/glyph_raster.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "image/banner.h"
#include "text/bitmap_font.h"
#include "text/text_source.h"

namespace {

using test::DualSession;
using Regs = host::EmulatorEngine::Registers86;

uint16_t symbol(const char* name) { return host::image86().symbol(name); }
uint16_t w(int v) { return static_cast<uint16_t>(v); }

// The image's TextBuffer, read from its data part.
std::vector<uint8_t> image_text_buffer(DualSession& d) {
    const uint16_t data = d.emulator().data_segment(), at = symbol("text_buffer");
    std::vector<uint8_t> b(mcga::kTextBufferBytes);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = d.image().machine().read8(pcmodel::linear(mcga::FarPtr{static_cast<uint16_t>(at + i), data}));
    return b;
}

std::vector<uint8_t> native_text_buffer(DualSession& d) {
    const uint8_t* b = d.machine().driver().text_buffer;
    return std::vector<uint8_t>(b, b + mcga::kTextBufferBytes);
}

// The image's font and version text are the C++ build's bytes, in the
// order the blit reads them.
TEST(Image86Text, FontAndVersionTextAreTheNativeBytes) {
    DualSession d;
    d.install();
    const uint16_t data = d.emulator().data_segment();
    auto image_byte = [&](const char* label, size_t i) {
        return d.image().machine().read8(pcmodel::linear(mcga::FarPtr{static_cast<uint16_t>(symbol(label) + i), data}));
    };
    EXPECT_EQ(symbol("bitmap_font") % 2, 0) << "two rows a word read";
    for (int g = 0; g < mcga::kGlyphCount; ++g)
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(image_byte("bitmap_font", 8 * g + k), mcga::kBitmapFont.glyph[g][k]) << "glyph " << g << " row " << k;
    for (size_t i = 0; i < sizeof mcga::kVersionText; ++i)
        EXPECT_EQ(image_byte("version_text", i), static_cast<uint8_t>(mcga::kVersionText[i])) << i;
}

// ---- the glyph blit, called with registers

// Row patterns in the image's data (the TextBuffer serves as the place) and
// in the native build's, blitted at every bit position of bytes at both
// screen edges, at rows where the bar fits, lies on row 0 or above the
// screen, each in both write modes over earlier ink.
TEST(Image86Glyph, BlitAgreesWithTheNativeOneAtEveryBitPosition) {
    DualSession d;
    d.install();
    const uint16_t data = d.emulator().data_segment(), rows_at = symbol("text_buffer");
    std::mt19937 rng(33);
    std::uniform_int_distribution<int> byte(0, 255);
    const int16_t columns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 300, 301, 302, 303, 304, 305, 306, 307,
                               624, 625, 626, 627, 628, 629, 630, 631, 632};
    const int16_t baselines[] = {7, 8, 9, 10, 240, 479};
    int calls = 0;
    for (int16_t x : columns)
        for (int16_t y : baselines)
            for (int bar = 0; bar < 2; ++bar) {
                const bool xor_mode = (calls++ % 3) == 1;
                uint8_t rows[8];
                for (int k = 0; k < 8; ++k) rows[k] = static_cast<uint8_t>(k == calls % 8 ? 0xFF : byte(rng));
                for (int k = 0; k < 8; ++k)
                    d.image().machine().write8(pcmodel::linear(mcga::FarPtr{static_cast<uint16_t>(rows_at + k), data}),
                                               rows[k]);
                const uint8_t overbar = bar ? 0x80 : 0;
                {
                    pcmodel::CurrentMachine current(d.machine());
                    if (xor_mode) mcga::glyph_raster<mcga::XorWrite>(rows, overbar, x, y);
                    else mcga::glyph_raster<mcga::OrWrite>(rows, overbar, x, y);
                }
                Regs in;
                in.ax = overbar;
                in.cx = static_cast<uint16_t>(x);
                in.dx = static_cast<uint16_t>(y);
                in.si = rows_at;
                in.bp = 0xB0B0;
                const Regs out = d.emulator().call_near86(symbol(xor_mode ? "glyph_xor" : "glyph_or"), in);
                EXPECT_EQ(out.bp, 0xB0B0);
                const std::string diff = d.differences();
                ASSERT_TRUE(diff.empty()) << "x " << x << ", y " << y << ", bar " << bar << (xor_mode ? ", XOR" : ", OR")
                                          << "\n" << diff;
            }
}

// ---- the copy into the TextBuffer, called with registers

TEST(Image86Text, CStringCopyAgreesWithTheNativeOne) {
    DualSession d;
    d.install();
    std::string long_string;
    for (int i = 0; i < 300; ++i) long_string += static_cast<char>(0x21 + i % 200);
    // A string at offset FFF8 of its segment: its ninth byte is at offset 0,
    // 64 KiB lower. Both places are written on both machines.
    const mcga::FarPtr wrapping{0xFFF8, 0x0F00};
    d.on_both([&](pcmodel::Machine& m) {
        for (int i = 0; i < 8; ++i) m.write8(pcmodel::linear(wrapping) + i, static_cast<uint8_t>('a' + i));
        for (int i = 0; i < 40; ++i) m.write8(pcmodel::linear(mcga::FarPtr{0, 0x0F00}) + i, static_cast<uint8_t>('A' + i));
        m.write8(pcmodel::linear(mcga::FarPtr{40, 0x0F00}), 0);
    });
    struct Case {
        int limit;
        mcga::FarPtr s;
        size_t length;
    };
    const mcga::FarPtr empty = d.place_cstring(""), abc = d.place_cstring("abc"), eight = d.place_cstring("abcdefgh"),
                       longer = d.place_cstring(long_string);
    const Case cases[] = {
        {5, abc, 3},          {5, eight, 6},         {0, abc, 1},           {0, empty, 0},
        {1, abc, 2},          {-1, abc, 0},          {-32768, longer, 0},   {253, longer, 254},
        {254, longer, 255},   {255, longer, 255},    {1000, longer, 255},   {32766, longer, 255},
        {32767, longer, 255}, {100, wrapping, 48},   {3, wrapping, 4},      {20, eight, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", string at " + std::to_string(c.s.off));
        {
            pcmodel::CurrentMachine current(d.machine());
            mcga::text_from_cstring(static_cast<int16_t>(c.limit), c.s);
        }
        Regs in;
        in.ax = static_cast<uint16_t>(c.limit);
        in.es = c.s.seg;
        in.bx = c.s.off;
        in.si = 0x5151;
        in.di = 0xD1D1;
        const Regs out = d.emulator().call_near86(symbol("text_from_cstring"), in);
        EXPECT_EQ(out.es, d.emulator().data_segment());
        EXPECT_EQ(out.bx, symbol("text_buffer"));
        EXPECT_EQ(out.si, 0x5151);
        EXPECT_EQ(out.di, 0xD1D1);
        const std::vector<uint8_t> native = native_text_buffer(d);
        EXPECT_EQ(native[0], c.length);
        EXPECT_EQ(image_text_buffer(d), native);
        d.expect_same_state();
    }
}

// ---- the entries: a table of edge cases, every call compared

struct Setup {
    int xmin, ymin, xmax, ymax, ox, oy;
};

struct TextCase {
    const char* what;
    Setup window;
    const char* entry;  // text, text_rel, text_cstr, text_cstr_rel
    std::string str;
    int x, y;           // or dx, dy
    bool draws;         // whether the native build lights anything
    bool xor_mode = false;
};

const Setup kScreen{0, 0, 639, 479, 0, 0};

const std::vector<TextCase>& text_cases() {
    static const std::vector<TextCase> all = {
        {"aligned", kScreen, "text", "Ag_\x7F", 8, 20, true},
        {"every bit position in one string", {3, 0, 639, 479, 0, 0}, "text", "The quick brown fox", 4, 30, true},
        {"the last cell of the screen", {0, 0, 640, 479, 0, 0}, "text", "\xDF", 632, 479, true},
        {"overbars at rows 8, 9 and 10 above the top row", kScreen, "text", "\xC1\xC2\xC3", 1, 8, true},
        {"overbar on row 0", kScreen, "text", "\xC1\xA0\xFF", 5, 9, true, true},
        {"overbar above the screen, XOR", kScreen, "text", "\xC1\xC2", 7, 7, true, true},
        {"control and 0x80..0x9F codes take blank cells", kScreen, "text", "\x01\x81\x9F\x1F" "A", 9, 40, true},
        {"the run stops at clip_xmax", {0, 0, 100, 100, 0, 0}, "text", "ABCDEFGHIJKLMNOP", 21, 50, true},
        {"left cells dropped", {0, 0, 100, 100, 0, 0}, "text", "ABCDEFGHIJ", -19, 50, true},
        {"x + 8n wraps below clip_xmin", {32700, 0, 32767, 100, 0, 0}, "text", std::string(20, 'W'), 32710, 50, false},
        {"x + 8n fits", {32700, 0, 32767, 100, 0, 0}, "text", std::string(6, 'W'), 32710, 50, true},
        {"world columns wrap past 32767", {-32768, 0, 32767, 100, 100, 0}, "text", "ABCDEF", 32750, 50, true},
        {"y - 7 wraps past the top", {0, -32768, 639, 479, 0, 100}, "text", "Ay", 40, -32765, true},
        {"device rows above the screen", {0, 0, 639, 479, 0, -10}, "text", "ABC", 0, 16, false},
        {"device rows below the screen", {0, 0, 639, 479, 0, 470}, "text", "ABC", 0, 20, false},
        {"baseline mapped to row 479", {0, 0, 639, 479, 0, 1}, "text", "ABC", 0, 478, true},
        {"baseline mapped to row 480", {0, 0, 639, 479, 0, 1}, "text", "ABC", 0, 479, false},
        {"baseline mapped to row 7", {0, 0, 639, 479, 0, -1}, "text", "ABC", 0, 8, true},
        {"baseline mapped to row 6", {0, 0, 639, 479, 0, -1}, "text", "ABC", 0, 7, false},
        {"first cell mapped to column 633", {0, 0, 700, 479, 1, 0}, "text", "ABC", 632, 30, false},
        {"first cell mapped to column 632", {0, 0, 700, 479, 0, 0}, "text", "ABC", 632, 30, true},
        {"first cell mapped to column -1", {0, 0, 639, 479, -1, 0}, "text", "ABC", 0, 30, true},
        {"cells mapped right of the screen", {0, 0, 639, 479, 600, 0}, "text", "ABCDEFG", 0, 20, true},
        {"cells mapped left of the screen", {0, 0, 639, 479, -21, 0}, "text", "HIJKL", 0, 40, true},
        {"device columns wrap", {-32768, 0, 32767, 479, 32767, 0}, "text", "MNOP", -32760, 60, false},
        {"empty string", kScreen, "text", "", 50, 50, false},
        {"relative, from the position left by the previous call", kScreen, "text_rel", "rel", 13, 17, true},
        {"relative, wrapping", kScreen, "text_rel", "wrap", -32000, 32000, false},
        {"NUL-terminated", {1, 2, 639, 479, 5, 6}, "text_cstr", "cstr\xE3", 77, 77, true, true},
        {"NUL-terminated, relative", kScreen, "text_cstr_rel", "crel", 5, 5, true},
        {"string of 255 cells, most dropped", {-2000, 0, 639, 479, -2000, 0}, "text", std::string(255, 'k'), -2000, 30,
         true},
    };
    return all;
}

void set_window(DualSession& d, const Setup& s) {
    d.call("set_clip_window", {w(s.xmin), w(s.ymin), w(s.xmax), w(s.ymax)});
    d.call("set_viewport_origin", {w(s.ox), w(s.oy)});
}

void text_call(DualSession& d, const char* entry, const std::string& str, int x, int y, int limit = 300) {
    std::vector<uint16_t> a;
    const bool cstr = std::string(entry).find("cstr") != std::string::npos;
    if (cstr) a.push_back(w(limit));
    host::push_far(a, cstr ? d.place_cstring(str) : d.place_lstring(str));
    a.push_back(w(x));
    a.push_back(w(y));
    d.call(entry, a);
}

TEST(Image86Text, EdgeCasesAgreeWithTheNativeBuild) {
    DualSession d;
    d.install();
    d.call("move_to", {300, 300});
    for (const TextCase& c : text_cases()) {
        SCOPED_TRACE(c.what);
        d.on_both([](pcmodel::Machine& m) { std::fill_n(m.memory() + 0xA0000, 38400, uint8_t{0x5A}); });
        set_window(d, c.window);
        d.call(c.xor_mode ? "set_xor_mode" : "set_or_mode", {});
        const std::vector<uint8_t> before = d.frame_buffer();
        text_call(d, c.entry, c.str, c.x, c.y);
        EXPECT_EQ(d.frame_buffer() != before, c.draws);
        if (c.xor_mode) {  // a second pass from the same start point takes it all away again
            const bool rel = std::string(c.entry).back() == 'l';
            text_call(d, c.entry, c.str, rel ? 0 : c.x, rel ? 0 : c.y);
            EXPECT_EQ(d.frame_buffer(), before);
        }
        d.expect_same_state();
    }
}

// Length-prefixed strings that wrap in their segment, and a length byte that
// counts more bytes than the host wrote: the characters are whatever follows.
TEST(Image86Text, StringsReadAsTheNativeBuildReadsThem) {
    DualSession d;
    d.install();
    set_window(d, kScreen);
    const mcga::FarPtr top{0xFFFC, 0x0F00};  // length byte, 3 characters, then offset 0
    d.on_both([&](pcmodel::Machine& m) {
        const uint8_t head[] = {12, 'x', 'y', 'z'};
        for (int i = 0; i < 4; ++i) m.write8(pcmodel::linear(top) + i, head[i]);
        for (int i = 0; i < 9; ++i) m.write8(pcmodel::linear(mcga::FarPtr{0, 0x0F00}) + i, static_cast<uint8_t>('0' + i));
    });
    std::vector<uint16_t> a;
    host::push_far(a, top);
    a.push_back(8);
    a.push_back(100);
    d.call("text", a);
    // The NUL-terminated form from the same place: the length byte is the
    // first character.
    a = {40};
    host::push_far(a, mcga::FarPtr{0xFFFD, 0x0F00});
    a.push_back(8);
    a.push_back(120);
    d.call("text_cstr", a);
    EXPECT_EQ(image_text_buffer(d), native_text_buffer(d));
    EXPECT_EQ(native_text_buffer(d)[0], 12);

    // A length byte of 200 in front of 3 characters and a known tail.
    std::vector<uint8_t> blob = {200, 'a', 'b', 'c'};
    for (int i = 0; i < 60; ++i) blob.push_back(static_cast<uint8_t>(0x20 + i));
    a.clear();
    host::push_far(a, d.place(blob));
    a.push_back(0);
    a.push_back(200);
    d.call("text", a);
    d.expect_same_state();
}

// A length-prefixed string that lies in the frame buffer, under the cells
// it draws: each character is read when its cell comes, so ink of the cells
// before it can change it (and a character can become a control code or
// take an overbar). Off a byte boundary a cell's row reaches into the next
// byte, which holds the next character.
TEST(Image86Text, StringInTheFrameBufferIsReadCellByCell) {
    struct Case {
        const char* what;
        int x, y;      // the first cell, world = device
        int row;       // the frame-buffer row holding the string, from byte 0
        bool xor_mode;
    };
    const Case cases[] = {
        {"bit position 4, the string on the row above the baseline", 4, 100, 99, false},
        {"bit position 1, the string near the top, XOR", 1, 100, 94, true},
        {"bit position 7, the string on a middle row", 7, 100, 96, false},
        {"bit position 3, the string on a middle row, XOR", 3, 100, 97, true},
        {"on a byte boundary, each cell inking the next character", 16, 200, 196, false},
    };
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DualSession d;
        d.install();
        set_window(d, kScreen);
        d.call(c.xor_mode ? "set_xor_mode" : "set_or_mode", {});
        const mcga::FarPtr at{static_cast<uint16_t>(80 * c.row), 0xA000};
        d.on_both([&](pcmodel::Machine& m) {
            m.write8(pcmodel::linear(at), static_cast<uint8_t>(chars.size()));
            for (size_t i = 0; i < chars.size(); ++i)
                m.write8(pcmodel::linear(at) + 1 + i, static_cast<uint8_t>(chars[i]));
        });
        const std::vector<uint8_t> before = d.frame_buffer();
        std::vector<uint16_t> a;
        host::push_far(a, at);
        a.push_back(w(c.x));
        a.push_back(w(c.y));
        d.call("text", a);
        d.expect_same_state();
        const std::vector<uint8_t> after = d.frame_buffer();
        // The case means something only when drawing changed characters
        // that were still to be read.
        bool changed = false;
        for (size_t i = 2; i <= chars.size(); ++i) changed |= after[80 * c.row + i] != before[80 * c.row + i];
        EXPECT_TRUE(changed);
    }
}

// ---- seeded random text calls

TEST(Image86Text, RandomTextCallsAgreeWithTheNativeBuild) {
    DualSession d;
    d.install();
    std::mt19937 rng(3437);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* entries[] = {"text", "text_rel", "text_cstr", "text_cstr_rel"};
    for (int i = 0; i < 300; ++i) {
        if (i % 20 == 0) {
            const int xmin = pick(-40, 40), ymin = pick(-40, 40);
            d.call("set_clip_window", {w(xmin), w(ymin), w(xmin + pick(0, 700)), w(ymin + pick(0, 520))});
            d.call("set_viewport_origin", {w(pick(-30, 30)), w(pick(-30, 30))});
            d.call(pick(0, 1) ? "set_xor_mode" : "set_or_mode", {});
        }
        std::string str;
        const int n = pick(0, 3) == 0 ? pick(0, 90) : pick(0, 8);
        for (int k = 0; k < n; ++k) str += static_cast<char>(pick(1, 255));
        const char* entry = entries[pick(0, 3)];
        const bool rel = std::string(entry).back() == 'l';
        const int x = rel ? pick(-60, 60) : pick(-60, 700), y = rel ? pick(-60, 60) : pick(-20, 520);
        if (rel && i % 7 == 0) d.call("move_to", {w(pick(0, 600)), w(pick(0, 480))});
        text_call(d, entry, str, x, y, pick(-2, 100));
        if (::testing::Test::HasFailure()) break;
    }
    d.expect_same_state();
    EXPECT_EQ(image_text_buffer(d), native_text_buffer(d));
}

}  // namespace
