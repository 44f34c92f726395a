// Seeded random calls of the bus line, circle and pixel list entries,
// compared after every call with the reference model: the whole screen and
// the current position. Windows, origins and divisors put mapped shapes on
// the screen, across its edges or far off it; radii and offsets range up to
// values whose sums leave 16 bits.
//
// A failure names its seed; MCGA_CURVE_SEED=<seed> replays that one alone.
#include "curve_model.h"
#include "draw_support.h"
#include "seeded_runs.h"

namespace {

template <class Session>
struct CurveRun : test::ModelRun<CurveRun<Session>, Session, refmodel::CurveModel> {
    using Base = test::ModelRun<CurveRun<Session>, Session, refmodel::CurveModel>;
    using Base::call;
    using Base::i16;
    using Base::m;
    using Base::pick;
    int max_radius;

    CurveRun(uint32_t seed, int max_radius) : Base(seed), max_radius(max_radius) {}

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
        this->set_mapping(xmin, ymin, xmax, ymax, ox, oy, zoom);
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
        case 9: this->toggle_write_mode(); break;
        case 10: this->move_to(x, y); break;
        default:
            configure();
        }
    }
};

TEST(CurvesRandom, NativeAgainstTheReferenceModel) {
    test::for_each_seed("MCGA_CURVE_SEED", 1, 150, [](uint32_t seed) { CurveRun<host::Session>(seed, 400).run(8, 50); });
}

struct Dual86 : test::DualSession {
    Dual86() : DualSession() {}
};

TEST(CurvesRandom, NativeAndImage86AgainstTheReferenceModel) {
    test::for_each_seed("MCGA_CURVE_SEED", 3001, 12, [](uint32_t seed) { CurveRun<Dual86>(seed, 240).run(8, 60); });
}

TEST(CurvesRandom, BothBuildsAgainstTheReferenceModel) {
    test::for_each_seed("MCGA_CURVE_SEED", 2001, 6, [](uint32_t seed) { CurveRun<test::DualSession>(seed, 120).run(8, 30); });
}

}  // namespace
