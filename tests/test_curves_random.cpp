// Seeded random calls of the bus line, circle and pixel list entries,
// compared after every call with the reference model: the whole screen and
// the current position. Windows, origins and divisors put mapped shapes on
// the screen, across its edges or far off it; radii and offsets range up to
// values whose sums leave 16 bits.
//
// A failure names its seed; MCGA_CURVE_SEED=<seed> replays that one alone.
#include <cstdlib>
#include <random>
#include <sstream>

#include "curve_model.h"
#include "draw_support.h"

namespace {

std::vector<uint32_t> seeds(uint32_t first, uint32_t count) {
    if (const char* env = std::getenv("MCGA_CURVE_SEED")) return {static_cast<uint32_t>(std::strtoul(env, nullptr, 0))};
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
}

template <class Session>
struct CurveRun {
    Session s;
    refmodel::CurveModel m;
    std::mt19937 rng;
    int max_radius;
    std::ostringstream log;

    CurveRun(uint32_t seed, int max_radius) : rng(seed), max_radius(max_radius) { s.install(); }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    static int16_t i16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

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

    int coord(int64_t lo, int64_t hi) {
        switch (pick(0, 7)) {
        case 0: return pick(-32768, 32767);
        case 1: return static_cast<int>(lo) + pick(-60, 60);
        case 2: return static_cast<int>(hi) + pick(-60, 60);
        default: return pick(static_cast<int>(lo) - 100, static_cast<int>(hi) + 100);
        }
    }
    int radius() {
        switch (pick(0, 9)) {
        case 0: return 0;
        case 1: return pick(-3, -1);
        case 2: return pick(max_radius, 20000);
        case 3: case 4: return pick(1, 4);
        default: return pick(1, max_radius);
        }
    }

    void configure() {
        const int kind = pick(0, 3);
        int xmin = 0, ymin = 0, xmax = 639, ymax = 479, ox = 0, oy = 0;
        uint16_t zoom = 1;
        if (kind == 1) {  // mapped past the screen on some sides
            xmin = pick(-3000, 3000); xmax = xmin + pick(0, 3000);
            ymin = pick(-3000, 3000); ymax = ymin + pick(0, 3000);
            ox = pick(-1000, 700); oy = pick(-1000, 500);
        } else if (kind == 2) {  // zoomed
            const uint16_t divisors[] = {2, 2, 3, 4, 7};
            zoom = divisors[pick(0, 4)];
            xmin = pick(-5000, 5000); ymin = pick(-5000, 5000);
            xmax = xmin + pick(0, 640 * 8); ymax = ymin + pick(0, 480 * 8);
            ox = pick(-200, 400); oy = pick(-200, 300);
        } else if (kind == 3) {  // near the ends of the 16-bit range
            xmin = pick(0, 1) ? pick(-32768, -32000) : pick(31000, 32100);
            ymin = pick(-32768, 32000);
            xmax = std::min(32767, xmin + pick(0, 1000)); ymax = std::min(32767, ymin + pick(0, 800));
            ox = pick(-100, 100); oy = pick(-100, 100);
        }
        call("set_clip_window", {xmin, ymin, xmax, ymax});
        call("set_viewport_origin", {ox, oy});
        call("set_zoom", {zoom});
        m.xmin = xmin; m.ymin = ymin; m.xmax = xmax; m.ymax = ymax; m.ox = ox; m.oy = oy;
        m.zoom = zoom;
        m.zoom_filled = zoom == 1 ? 0 : zoom * 640;
    }

    void step() {
        const int x = coord(m.xmin, m.xmax), y = coord(m.ymin, m.ymax);
        switch (pick(0, 11)) {
        case 0: case 1: {
            const int x2 = pick(0, 3) ? x + pick(-80, 80) : coord(m.xmin, m.xmax);
            const int y2 = pick(0, 3) == 0 ? y : pick(0, 3) == 0 ? y + (x2 - x) : y + pick(-80, 80);
            call("bus_line", {x, y, x2, y2});
            m.bus_line(i16(x), i16(y), i16(x2), i16(y2));
            break;
        }
        case 2: {
            const int dx = pick(0, 2) ? pick(-60, 60) : 0, dy = pick(0, 3) ? pick(-60, 60) : dx;
            call("bus_line_rel", {dx, dy});
            m.bus_line_rel(i16(dx), i16(dy));
            break;
        }
        case 3: case 4: case 5: {
            // Filled shapes with equal radii only: a filled obround is the
            // wide-line code's, modelled with it.
            const int rx = radius(), ry = pick(0, 2) ? rx : radius();
            const int fill = pick(0, 5) == 0 ? 0x0100 : rx == ry ? pick(0, 1) : 0;
            call("circle", {x, y, rx, ry, fill});
            m.circle(i16(x), i16(y), i16(rx), i16(ry), fill);
            break;
        }
        case 6: {
            const int dx = pick(-100, 100), dy = pick(-100, 100), r = radius(), fill = pick(0, 1);
            call("circle_rel", {dx, dy, r, r, fill});
            m.circle_rel(i16(dx), i16(dy), i16(r), i16(r), fill);
            break;
        }
        case 7: case 8: {
            std::vector<int16_t> pts{i16(x), i16(y)};
            const int n = pick(0, 12);
            for (int k = 1; k < n; ++k) {
                const bool big = pick(0, 7) == 0, zero = pick(0, 15) == 0;
                pts.push_back(zero ? 0 : i16(big ? pick(-32768, 32767) : pick(-90, 90)));
                pts.push_back(zero ? 0 : i16(big ? pick(-32768, 32767) : pick(-90, 90)));
            }
            const int count = pick(0, 5) == 0 ? pick(-2, 20) : n;
            call("pixel_list", {count}, &pts);
            m.pixel_list(i16(count), pts);
            break;
        }
        case 9:
            m.xor_mode = !m.xor_mode;
            call(m.xor_mode ? "set_xor_mode" : "set_or_mode", {});
            break;
        case 10:
            call("move_to", {x, y});
            m.cx = i16(x);
            m.cy = i16(y);
            break;
        default:
            configure();
        }
    }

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

    void run(int steps) {
        const host::FarPtr seg = s.reserve(2), status = s.reserve(1);
        std::vector<uint16_t> words;
        host::push_far(words, seg);
        words.push_back(8);
        host::push_far(words, status);
        s.call("acquire_memory", words);
        configure();
        for (int i = 0; i < steps; ++i) {
            step();
            const std::string diff = mismatch();
            if (!diff.empty()) {
                ADD_FAILURE() << diff << " after call " << i << "; calls:\n" << log.str();
                return;
            }
        }
    }
};

TEST(CurvesRandom, NativeAgainstTheReferenceModel) {
    for (uint32_t seed : seeds(1, 150)) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with MCGA_CURVE_SEED=" + std::to_string(seed) + ")");
        CurveRun<host::Session> r(seed, 400);
        r.run(50);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(CurvesRandom, BothBuildsAgainstTheReferenceModel) {
    for (uint32_t seed : seeds(2001, 6)) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with MCGA_CURVE_SEED=" + std::to_string(seed) + ")");
        CurveRun<test::DualSession> r(seed, 120);
        r.run(30);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
