// Shared parts of the seeded random suites: the seed list (or the one seed an
// environment variable names), a trace on every seed saying how to rerun it
// alone, the stop at the first failing seed, and the run against a model
// (call log, whole-screen and current-position comparison after every call).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lib/engine/host.h"
#include "pcmodel/machine.h"
#include "state/driver_state.h"

namespace test {

// first .. first + count - 1, or only the seed in `env_var` when it is set.
inline std::vector<uint32_t> seeds(const char* env_var, uint32_t first, uint32_t count) {
    if (const char* env = std::getenv(env_var); env && *env) return {static_cast<uint32_t>(std::strtoul(env, nullptr, 0))};
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

// Calls run(seed) for every seed of seeds(env_var, first, count), each under
// a trace naming the seed and the variable that reruns it; stops after the
// first seed that fails.
template <class Run>
void for_each_seed(const char* env_var, uint32_t first, uint32_t count, Run run) {
    for (uint32_t seed : seeds(env_var, first, count)) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with " + env_var + "=" + std::to_string(seed) + ")");
        run(seed);
        if (::testing::Test::HasFailure()) return;
    }
}

// A seeded run of random calls against a model with a frame buffer `fb`,
// lit(x, y) and the current position (cx, cy). `Derived` supplies
// configure() (a new window, origin and divisor) and step() (one random call
// on the session and the model); run() compares the whole screen and the
// current position after every step and reports the first difference with
// the calls so far.
template <class Derived, class Session, class Model>
struct ModelRun {
    Session s;
    Model m;
    std::mt19937 rng;
    std::ostringstream log;

    explicit ModelRun(uint32_t seed) : rng(seed) { s.install(); }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    static int16_t i16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

    // Calls `name` with word arguments, logged as signed numbers; `points`,
    // when given, is placed in host memory and passed as a far pointer after
    // the first argument.
    void call(const char* name, const std::vector<int>& args, const std::vector<int16_t>* points = nullptr) {
        std::vector<uint16_t> words;
        log << name;
        for (size_t i = 0; i < args.size(); ++i) {
            words.push_back(static_cast<uint16_t>(args[i]));
            log << " " << i16(args[i]);
            if (points && i == 0) {
                host::push_far(words, s.place_words(*points));
                log << " words:";
                for (size_t k = 0; k < points->size(); ++k) log << (k ? "," : "") << (*points)[k];
            }
        }
        log << "\n";
        s.call(name, words);
    }

    // The clip window, origin and divisor, on the driver and the model (with
    // the ZoomTable filled for 640 columns or up to 32767 world units).
    void set_mapping(int xmin, int ymin, int xmax, int ymax, int ox, int oy, uint16_t zoom) {
        call("set_clip_window", {xmin, ymin, xmax, ymax});
        call("set_viewport_origin", {ox, oy});
        call("set_zoom", {zoom});
        m.xmin = i16(xmin); m.ymin = i16(ymin); m.xmax = i16(xmax); m.ymax = i16(ymax);
        m.ox = i16(ox); m.oy = i16(oy);
        m.zoom = zoom;
        m.zoom_filled = zoom == 1 ? 0 : zoom * (zoom * 640 <= 32767 ? 640 : 32767 / zoom);
    }
    // Switches between OR and XOR mode on the driver and the model.
    void toggle_write_mode() {
        m.xor_mode = !m.xor_mode;
        call(m.xor_mode ? "set_xor_mode" : "set_or_mode", {});
    }
    void move_to(int x, int y) {
        call("move_to", {x, y});
        m.cx = i16(x);
        m.cy = i16(y);
    }

    // Empty when the driver's screen and current position match the model's.
    std::string mismatch() {
        const std::vector<uint8_t> fb = s.frame_buffer();
        if (fb != m.fb)
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const bool driver = (fb[80 * y + x / 8] >> (7 - x % 8)) & 1;
                    if (driver != m.lit(x, y))
                        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                               (driver ? "lit" : "dark") + " in the driver only";
                }
        const mcga::DriverState& st = s.machine().driver().state;
        if (st.current_x != m.cx || st.current_y != m.cy)
            return "current position (" + std::to_string(st.current_x) + "," + std::to_string(st.current_y) +
                   "), the model's (" + std::to_string(m.cx) + "," + std::to_string(m.cy) + ")";
        return {};
    }

    // Takes the ScratchBuffer and a ZoomTable for divisors up to
    // `max_divisor`, configures, then makes `steps` random calls.
    void run(uint16_t max_divisor, int steps) {
        const host::FarPtr seg = s.reserve(2), status = s.reserve(1);
        std::vector<uint16_t> words;
        host::push_far(words, seg);
        words.push_back(max_divisor);
        host::push_far(words, status);
        s.call("acquire_memory", words);
        Derived& self = static_cast<Derived&>(*this);
        self.configure();
        for (int i = 0; i < steps; ++i) {
            self.step();
            const std::string diff = mismatch();
            if (!diff.empty()) {
                ADD_FAILURE() << diff << " after call " << i << "; calls:\n" << log.str();
                return;
            }
        }
    }
};

}  // namespace test
