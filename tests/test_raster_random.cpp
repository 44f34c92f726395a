// Seeded random call sequences of the line and rectangle entries, compared
// pixel for pixel with the reference model after every call. Windows,
// origins and divisors are drawn so that mapped points land on the screen,
// off it on every side, or far away, and coordinates range from the window's
// neighbourhood to the whole 16-bit range.
//
// A failure names its seed; MCGA_RASTER_SEED=<seed> replays that one alone.
#include "draw_support.h"
#include "reference_model.h"
#include "seeded_runs.h"

namespace {

using namespace drawtest;

template <class Session>
struct RandomRun : test::ModelRun<RandomRun<Session>, Session, refmodel::Model> {
    using Base = test::ModelRun<RandomRun<Session>, Session, refmodel::Model>;
    using Base::Base;
    using Base::call;
    using Base::i16;
    using Base::m;
    using Base::pick;

    // A coordinate for an axis whose window is lo..hi.
    int coord(int lo, int hi) {
        switch (pick(0, 5)) {
        case 0: return pick(-32768, 32767);
        case 1: return pick(lo - 40, lo + 40);
        case 2: return pick(hi - 40, hi + 40);
        default: return pick(lo - 100, hi + 100);
        }
    }

    void configure() {
        const int kind = pick(0, 4);
        int xmin = 0, ymin = 0, xmax = 639, ymax = 479, ox = 0, oy = 0;
        uint16_t zoom = 1;
        if (kind == 1) {  // a window inside the screen, drawn where it is
            xmin = pick(0, 600); xmax = pick(xmin, 639);
            ymin = pick(0, 440); ymax = pick(ymin, 479);
            ox = xmin; oy = ymin;
        } else if (kind == 2) {  // mapped past the screen on some sides
            xmin = pick(-3000, 3000); xmax = xmin + pick(0, 4000);
            ymin = pick(-3000, 3000); ymax = ymin + pick(0, 4000);
            ox = pick(-1500, 900); oy = pick(-1500, 700);
        } else if (kind == 3) {  // zoomed
            const uint16_t divisors[] = {2, 3, 4, 7, 51, 52, 200};
            zoom = divisors[pick(0, 6)];
            xmin = pick(-5000, 5000); ymin = pick(-5000, 5000);
            xmax = xmin + pick(0, 640 * 8); ymax = ymin + pick(0, 480 * 8);
            ox = pick(-200, 400); oy = pick(-200, 300);
        } else if (kind == 4) {  // very wide, differences past 16 bits
            xmin = pick(-32768, -20000); xmax = pick(20000, 32767);
            ymin = pick(-32768, -20000); ymax = pick(20000, 32767);
            ox = pick(-40000, -20000); oy = pick(-40000, -20000);
        }
        if (pick(0, 15) == 0) std::swap(xmin, xmax);  // sometimes an empty window
        this->set_mapping(xmin, ymin, xmax, ymax, ox, oy, zoom);
    }

    void step() {
        const int lx = static_cast<int>(std::min(m.xmin, m.xmax)), hx = static_cast<int>(std::max(m.xmin, m.xmax));
        const int ly = static_cast<int>(std::min(m.ymin, m.ymax)), hy = static_cast<int>(std::max(m.ymin, m.ymax));
        const int x1 = coord(lx, hx), y1 = coord(ly, hy), x2 = coord(lx, hx), y2 = coord(ly, hy);
        const int op = pick(0, 11);
        switch (op) {
        case 0: case 1:
            call("line", {x1, y1, x2, y2}); m.line(i16(x1), i16(y1), i16(x2), i16(y2)); break;
        case 2: {  // axis-parallel
            const bool vertical = pick(0, 1);
            call("line", {x1, y1, vertical ? x1 : x2, vertical ? y2 : y1});
            m.line(i16(x1), i16(y1), i16(vertical ? x1 : x2), i16(vertical ? y2 : y1));
            break;
        }
        case 3: {
            const int dx = pick(0, 2) ? pick(-60, 60) : pick(-32768, 32767);
            const int dy = pick(0, 3) == 0 ? 0 : pick(-60, 60);
            call("line_rel", {dx, dy}); m.line_rel(i16(dx), i16(dy)); break;
        }
        case 4:
            call("dashed_line", {x1, y1, x2, y2}); m.line(i16(x1), i16(y1), i16(x2), i16(y2), true); break;
        case 5: {
            const int dx = pick(-80, 80), dy = pick(0, 2) ? pick(-80, 80) : 0;
            call("dashed_line_rel", {dx, dy}); m.line_rel(i16(dx), i16(dy), true); break;
        }
        case 6: case 7: {
            const int a = std::min(x1, x2), b = std::max(x1, x2), c = std::min(y1, y2), d = std::max(y1, y2);
            const int kind = pick(0, 2);
            call(kind == 0 ? "fill_rect" : kind == 1 ? "clear_rect" : "invert_rect", {a, c, b, d});
            m.rect(i16(a), i16(c), i16(b), i16(d), kind);
            break;
        }
        case 8: {  // small rectangles, sometimes with reversed corners
            const int a = pick(lx - 20, hx), c = pick(ly - 20, hy);
            const int b = a + pick(-2, 30), d = c + pick(-2, 30);
            const int kind = pick(0, 2);
            call(kind == 0 ? "fill_rect" : kind == 1 ? "clear_rect" : "invert_rect", {a, c, b, d});
            m.rect(i16(a), i16(c), i16(b), i16(d), kind);
            break;
        }
        case 9: this->toggle_write_mode(); break;
        case 10: this->move_to(x1, y1); break;
        default:
            configure();
        }
    }
};

TEST(RasterRandom, NativeAgainstTheReferenceModel) {
    test::for_each_seed("MCGA_RASTER_SEED", 1, 200, [](uint32_t seed) { RandomRun<host::Session>(seed).run(200, 60); });
}

TEST(RasterRandom, BothBuildsAgainstTheReferenceModel) {
    test::for_each_seed("MCGA_RASTER_SEED", 1001, 8, [](uint32_t seed) { RandomRun<test::DualSession>(seed).run(200, 40); });
}

// The native build beside the image MCGA640.DRV.
struct DualSession86 : test::DualSession {
    DualSession86() : test::DualSession() {}
};

TEST(RasterRandom, NativeAndThe8086ImageAgainstTheReferenceModel) {
    test::for_each_seed("MCGA_RASTER_SEED", 2001, 8, [](uint32_t seed) { RandomRun<DualSession86>(seed).run(200, 40); });
}

}  // namespace
