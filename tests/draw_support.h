// Shared helpers of the drawing tests: a session with a driver installed,
// the clip window covering the screen at divisor 1 and origin (0, 0) (so
// world and device coordinates agree), the drawing entries by name, and the
// frame buffer read back as pixel sets or small '#'/'.' pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dual_session.h"
#include "lib/engine/host.h"
#include "pcmodel/machine.h"
#include "state/driver_state.h"

namespace drawtest {

// Every call runs on the native build and on the real-mode image, which
// must end with the same results and memory.
using DrawSession = test::DualSession;

inline uint16_t w(int v) { return static_cast<uint16_t>(v); }

using Pixel = std::pair<int, int>;  // (x, y)
using Pixels = std::set<Pixel>;

// acquire_memory: the ScratchBuffer and a ZoomTable for divisors up to
// `max_divisor`; the status byte must say it worked.
template <class Session>
void acquire_memory(Session& s, uint16_t max_divisor) {
    const host::FarPtr seg = s.reserve(2), status = s.reserve(1, 0xEE);
    std::vector<uint16_t> words;
    host::push_far(words, seg);
    words.push_back(max_divisor);
    host::push_far(words, status);
    s.call("acquire_memory", words);
    ASSERT_EQ(s.machine().read8(pcmodel::linear(status)), 0);
}

// The pixels a model (anything with lit(x, y)) lights on the screen.
template <class Model>
Pixels model_pixels(const Model& m) {
    Pixels p;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (m.lit(x, y)) p.insert({x, y});
    return p;
}

struct DrawFixture : ::testing::Test {
    DrawSession s;

    void SetUp() override {
        s.install();
        window(0, 0, 639, 479);
    }

    void window(int x1, int y1, int x2, int y2) { s.call("set_clip_window", {w(x1), w(y1), w(x2), w(y2)}); }
    void origin(int x, int y) { s.call("set_viewport_origin", {w(x), w(y)}); }
    void move_to(int x, int y) { s.call("move_to", {w(x), w(y)}); }
    void line(int x1, int y1, int x2, int y2) { s.call("line", {w(x1), w(y1), w(x2), w(y2)}); }
    void line_rel(int dx, int dy) { s.call("line_rel", {w(dx), w(dy)}); }
    void dashed(int x1, int y1, int x2, int y2) { s.call("dashed_line", {w(x1), w(y1), w(x2), w(y2)}); }
    void dashed_rel(int dx, int dy) { s.call("dashed_line_rel", {w(dx), w(dy)}); }
    void clear_rect(int x1, int y1, int x2, int y2) { s.call("clear_rect", {w(x1), w(y1), w(x2), w(y2)}); }
    void fill_rect(int x1, int y1, int x2, int y2) { s.call("fill_rect", {w(x1), w(y1), w(x2), w(y2)}); }
    void invert_rect(int x1, int y1, int x2, int y2) { s.call("invert_rect", {w(x1), w(y1), w(x2), w(y2)}); }

    void write_mode(mcga::WriteMode mode) { s.call(mode == mcga::WriteMode::Xor ? "set_xor_mode" : "set_or_mode", {}); }

    // Zoom divisor n, with a ZoomTable taken for divisors up to 200 first.
    void zoom(uint16_t n) {
        if (s.machine().driver().state.zoom_table_segment == 0) {
            acquire_memory(s, 200);
            if (::testing::Test::HasFatalFailure()) return;
        }
        s.call("set_zoom", {n});
    }

    int16_t cur_x() { return s.machine().driver().state.current_x; }
    int16_t cur_y() { return s.machine().driver().state.current_y; }

    Pixels lit() const {
        Pixels p;
        const std::vector<uint8_t> fb = s.frame_buffer();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if ((fb[80 * y + x / 8] >> (7 - x % 8)) & 1) p.insert({x, y});
        return p;
    }

    // Rows y0..y0+h-1 of columns x0..x0+w-1, each row ending in '\n'.
    std::string picture(int x0, int y0, int width, int height) const {
        std::string out;
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) out += s.pixel(x, y) ? '#' : '.';
            out += '\n';
        }
        return out;
    }

    // The nonzero frame-buffer bytes as (offset, value).
    std::vector<std::pair<int, int>> bytes() const {
        std::vector<std::pair<int, int>> out;
        const std::vector<uint8_t> fb = s.frame_buffer();
        for (size_t i = 0; i < fb.size(); ++i)
            if (fb[i]) out.push_back({static_cast<int>(i), fb[i]});
        return out;
    }

    void clear_screen() {
        s.on_both([](pcmodel::Machine& m) { m.write_bytes(host::FarPtr{0, 0xA000}, std::vector<uint8_t>(38400, 0)); });
    }
};

inline Pixels pixels(std::initializer_list<Pixel> l) { return Pixels(l); }

}  // namespace drawtest
