// Shared by the bitmap text tests: a session with a clip window, host
// strings, and the frame buffer read back as '#'/'.' pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/host.h"

namespace bitmap_text_test {

inline uint16_t w(int v) { return static_cast<uint16_t>(v); }

struct TextFixture : ::testing::Test {
    host::Session s;
    void SetUp() override {
        s.install();
        s.call("set_clip_window", {0, 0, 639, 479});
    }
    const mcga::DriverState& st() { return s.machine().driver().state; }

    void text(const std::string& str, int x, int y) {
        std::vector<uint16_t> a;
        host::push_far(a, s.place_lstring(str));
        a.push_back(w(x));
        a.push_back(w(y));
        s.call("text", a);
    }
    void text_rel(const std::string& str, int dx, int dy) {
        std::vector<uint16_t> a;
        host::push_far(a, s.place_lstring(str));
        a.push_back(w(dx));
        a.push_back(w(dy));
        s.call("text_rel", a);
    }
    void text_cstr(int limit, const std::string& str, int x, int y, const char* entry = "text_cstr") {
        std::vector<uint16_t> a{w(limit)};
        host::push_far(a, s.place_cstring(str));
        a.push_back(w(x));
        a.push_back(w(y));
        s.call(entry, a);
    }

    // Rows top..top+h-1, columns left..left+w-1, one string a row.
    std::vector<std::string> picture(int left, int top, int width, int height) {
        std::vector<std::string> rows;
        for (int y = top; y < top + height; ++y) {
            std::string r;
            for (int x = left; x < left + width; ++x) r += s.pixel(x, y) ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }
    int ink() {
        int n = 0;
        for (uint8_t b : s.frame_buffer()) n += __builtin_popcount(b);
        return n;
    }
};

}  // namespace bitmap_text_test
