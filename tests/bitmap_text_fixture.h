// Shared by the bitmap text tests: a session that runs every call on the
// native build and the image MCGA640.DRV, with a clip window, host strings, the frame
// buffer read back as '#'/'.' pictures, and the expected
// frame buffer of cells placed at device points (built from the font bytes,
// whose own values test_bitmap_font.cpp checks).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dual_session.h"
#include "lib/engine/host.h"
#include "text/bitmap_font.h"

namespace bitmap_text_test {

using Rows = std::vector<std::string>;

inline uint16_t w(int v) { return static_cast<uint16_t>(v); }

// A frame buffer built cell by cell, ORing as the driver does.
struct ExpectedScreen {
    std::vector<uint8_t> fb = std::vector<uint8_t>(38400, 0);
    void set(int x, int y) {
        ASSERT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480) << x << "," << y;
        fb[y * 80 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    void cell(uint8_t code, int x, int y) {
        const uint8_t c = code & 0x7F;
        if (c < 0x20) return;
        const uint8_t* g = mcga::glyph_bytes(c);
        for (int k = 0; k < 8; ++k)
            for (int col = 0; col < 8; ++col)
                if (g[k] & (0x80 >> col)) set(x + col, y - k);
        if ((code & 0x80) && y >= 9)
            for (int col = 0; col < 8; ++col) set(x + col, y - 9);
    }
    void cells(const std::string& s, int x, int y) {
        for (size_t i = 0; i < s.size(); ++i) cell(static_cast<uint8_t>(s[i]), x + 8 * static_cast<int>(i), y);
    }
};

// Compares whole frame buffers and names the first differing pixel.
inline testing::AssertionResult same_screen(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    int differing = 0, fx = -1, fy = -1;
    for (int i = 0; i < 38400; ++i) {
        const uint8_t d = got[i] ^ want[i];
        if (!d) continue;
        for (int b = 0; b < 8; ++b)
            if (d & (0x80 >> b)) {
                if (differing++ == 0) fx = (i % 80) * 8 + b, fy = i / 80;
            }
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, the first at (" << fx << ", " << fy
                                       << "), drawn " << ((got[fy * 80 + fx / 8] >> (7 - fx % 8)) & 1);
}

struct TextFixture : ::testing::Test {
    test::DualSession s;
    void SetUp() override {
        s.install();
        clip(0, 0, 639, 479);
    }
    const mcga::DriverState& st() { return s.machine().driver().state; }

    void clip(int x1, int y1, int x2, int y2) { s.call("set_clip_window", {w(x1), w(y1), w(x2), w(y2)}); }
    void origin(int x, int y) { s.call("set_viewport_origin", {w(x), w(y)}); }
    void xor_mode() { s.call("set_xor_mode", {}); }
    void or_mode() { s.call("set_or_mode", {}); }
    // Divisor n through the graphics-mode entries (which take the ZoomTable).
    void zoom(uint16_t n) {
        const mcga::FarPtr seg = s.reserve(2), status = s.reserve(2, 0xEE);
        std::vector<uint16_t> a;
        host::push_far(a, seg);
        a.push_back(n < 2 ? 2 : n);
        host::push_far(a, status);
        s.call("enter_graphics", a);
        ASSERT_EQ(s.machine().read8(pcmodel::linear(status)), 0);
        s.call("set_zoom", {n});
    }

    void lstring_call(const char* entry, const std::string& str, int x, int y) {
        std::vector<uint16_t> a;
        host::push_far(a, s.place_lstring(str));
        a.push_back(w(x));
        a.push_back(w(y));
        s.call(entry, a);
    }
    void text(const std::string& str, int x, int y) { lstring_call("text", str, x, y); }
    void text_rel(const std::string& str, int dx, int dy) { lstring_call("text_rel", str, dx, dy); }
    void text_cstr(int limit, const std::string& str, int x, int y, const char* entry = "text_cstr") {
        std::vector<uint16_t> a{w(limit)};
        host::push_far(a, s.place_cstring(str));
        a.push_back(w(x));
        a.push_back(w(y));
        s.call(entry, a);
    }

    // Rows top..top+height-1, columns left..left+width-1, one string a row.
    Rows picture(int left, int top, int width, int height) {
        Rows rows;
        for (int y = top; y < top + height; ++y) {
            std::string r;
            for (int x = left; x < left + width; ++x) r += s.pixel(x, y) ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }
    void clear_screen() {
        s.on_both([](pcmodel::Machine& m) { std::fill_n(m.memory() + 0xA0000, 38400, uint8_t{0}); });
    }
    int ink() {
        int n = 0;
        for (uint8_t b : s.frame_buffer()) n += __builtin_popcount(b);
        return n;
    }
    // Memory from the end of the frame buffer to the end of segment A000h,
    // where a row outside the screen would land.
    bool beyond_frame_buffer_clean() {
        bool clean = true;
        s.on_both([&clean](pcmodel::Machine& m) {
            for (uint32_t a = 0xA0000 + 38400; a < 0xB0000; ++a) clean = clean && m.read8(a) == 0;
        });
        return clean;
    }
};

}  // namespace bitmap_text_test
