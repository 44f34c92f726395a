// Seeded random calls of wide lines, filled obrounds and dot grids, compared
// pixel for pixel and in the current position with the model after every
// call. Windows, origins and divisors are drawn so that mapped points land
// on the screen, off it on every side, or far away; coordinates range from
// the window's neighbourhood to the whole 16-bit range.
//
// Run on the native build alone and beside MCGA640.DRV.
// A failure names its seed; MCGA_WIDE_SEED=<seed> replays that one alone.
#include "draw_support.h"
#include "seeded_runs.h"
#include "wide_line_model.h"

namespace {

using namespace drawtest;

template <class Session>
struct WideRun : test::ModelRun<WideRun<Session>, Session, refmodel::WideModel> {
    using Base = test::ModelRun<WideRun<Session>, Session, refmodel::WideModel>;
    using Base::Base;
    using Base::call;
    using Base::i16;
    using Base::m;
    using Base::pick;

    int coord(int lo, int hi) {
        switch (pick(0, 7)) {
        case 0: return pick(-32768, 32767);
        case 1: return pick(lo - 40, lo + 40);
        case 2: return pick(hi - 40, hi + 40);
        default: return pick(lo - 100, hi + 100);
        }
    }
    // Mostly narrow; now and then one beyond 32767 or up to it.
    int width() {
        switch (pick(0, 15)) {
        case 0: return pick(32768, 65535);
        case 1: return pick(0, 32767);
        case 2: case 3: return pick(40, 400);
        case 4: case 5: case 6: case 7: return pick(0, 5);
        default: return pick(0, 40);
        }
    }
    // Round ends only up to width 2000: the model walks every row of a disc
    // pixel by pixel.
    int style(int width) {
        const int styles[] = {0, 1, 2, 2, 3, 256, 258, 0x1201};
        const int st = styles[pick(0, 7)];
        return (st & 0xFF) == 2 && width > 2000 && width <= 32767 ? 1 : st;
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
            ymin = pick(-3000, 3000); ymax = ymin + pick(0, 6000);
            ox = pick(-1500, 900); oy = pick(-4500, 700);
        } else if (kind == 3) {  // zoomed
            const uint16_t divisors[] = {2, 3, 4, 7, 51};
            zoom = divisors[pick(0, 4)];
            xmin = pick(-5000, 5000); ymin = pick(-5000, 5000);
            xmax = xmin + pick(0, 640 * 4); ymax = ymin + pick(0, 480 * 4);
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
        const int x1 = coord(lx, hx), y1 = coord(ly, hy);
        switch (pick(0, 12)) {
        case 0: case 1: case 2: {
            const int x2 = coord(lx, hx), y2 = coord(ly, hy), wd = width(), st = style(wd);
            call("wide_line", {x1, y1, x2, y2, wd, st});
            m.wide_line(i16(x1), i16(y1), i16(x2), i16(y2), wd, st);
            break;
        }
        case 3: {  // a diagonal or axis-aligned band
            // Diagonal fills draw 4a + 1 lines, a about width / 2.8: kept narrow.
            const int d = pick(-300, 300), kind = pick(0, 2), wd = kind == 2 ? pick(0, 200) : width(), st = style(wd);
            const int x2 = x1 + (kind == 1 ? 0 : d), y2 = y1 + (kind == 0 ? 0 : kind == 1 ? d : (pick(0, 1) ? d : -d));
            call("wide_line", {x1, y1, x2, y2, wd, st});
            m.wide_line(i16(x1), i16(y1), i16(x2), i16(y2), wd, st);
            break;
        }
        case 4: {
            const int dx = pick(-200, 200), dy = pick(-200, 200), wd = width(), st = style(wd);
            call("wide_line_rel", {dx, dy, wd, st});
            m.wide_line_rel(dx, dy, wd, st);
            break;
        }
        case 5: {
            const int rx = pick(1, 60), ry = pick(0, 3) ? pick(1, 60) : rx, fill = pick(0, 3) ? 1 : 0x100;
            call("circle", {x1, y1, rx, ry, fill});
            m.circle(i16(x1), i16(y1), rx, ry, fill);
            break;
        }
        case 6: {
            const int spacing = pick(0, 9) == 0 ? pick(0, 65535) : pick(0, 60);
            const int gx = pick(0, 5) == 0 ? pick(-32768, 32767) : pick(0, 60), gy = pick(0, 60);
            call("dot_grid_offset", {spacing, gx, gy});
            m.dot_grid_offset(static_cast<uint16_t>(spacing), i16(gx), i16(gy));
            break;
        }
        case 7: {
            const int spacing = pick(1, 80);
            call("dot_grid", {spacing});
            m.dot_grid_offset(spacing, 0, 0);
            break;
        }
        case 8: this->toggle_write_mode(); break;
        case 9: this->move_to(x1, y1); break;
        default:
            configure();
        }
    }
};

TEST(WideRandom, NativeAgainstTheModel) {
    test::for_each_seed("MCGA_WIDE_SEED", 1, 150, [](uint32_t seed) { WideRun<host::Session>(seed).run(51, 50); });
}

TEST(WideRandom, BothBuildsAgainstTheModel) {
    test::for_each_seed("MCGA_WIDE_SEED", 2001, 4, [](uint32_t seed) { WideRun<test::DualSession>(seed).run(51, 30); });
}

// The 8086 image MCGA640.DRV beside the native build, in strict 8086 mode.
struct Dual86 : test::DualSession {
    Dual86() : DualSession() { emulator().set_strict_8086(true); }
};

TEST(WideRandom, Image86AndTheNativeBuildAgainstTheModel) {
    test::for_each_seed("MCGA_WIDE_SEED", 8601, 12, [](uint32_t seed) { WideRun<Dual86>(seed).run(51, 40); });
}

}  // namespace
