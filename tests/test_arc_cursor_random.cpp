// Seeded random sequences of thick arcs and cursor moves among lines,
// rectangles, write-mode, zoom, window and origin changes: after every call
// the frame buffer and the current position equal the plain model's, on both
// builds. A failure names the seed and the call; MCGA_SEED=n reruns one seed.
#include <random>
#include <sstream>

#include "arc_cursor_model.h"
#include "draw_support.h"
#include "seeded_runs.h"

namespace {

using namespace drawtest;

constexpr uint16_t kMaxZoom = 4;

class ArcCursorSequence {
public:
    ArcCursorSequence(DrawSession& s, uint32_t seed) : s_(s), rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    void run(int calls) {
        s_.install();
        std::vector<uint16_t> enter;
        host::push_far(enter, s_.reserve(2));
        enter.push_back(kMaxZoom);
        host::push_far(enter, s_.reserve(2));
        s_.call("enter_graphics", enter);
        window();
        for (int i = 0; i < calls && !::testing::Test::HasFailure(); ++i) {
            std::ostringstream what;
            step(what);
            EXPECT_EQ(s_.frame_buffer(), m_.fb) << "call " << i + 1 << ": " << what.str();
            const mcga::DriverState& st = s_.machine().driver().state;
            EXPECT_EQ(st.current_x, m_.cx) << "call " << i + 1 << ": " << what.str();
            EXPECT_EQ(st.current_y, m_.cy) << "call " << i + 1 << ": " << what.str();
        }
    }

private:
    void call(std::ostringstream& what, const char* name, const std::vector<int>& args) {
        std::vector<uint16_t> words;
        what << name;
        for (int a : args) {
            words.push_back(static_cast<uint16_t>(a));
            what << ' ' << a;
        }
        s_.call(name, words);
    }

    void window() {
        std::ostringstream what;
        const int xmin = pick(-20, 200), ymin = pick(-20, 150);
        const int xmax = xmin + pick(100, 400), ymax = ymin + pick(80, 300);
        const int ox = pick(-30, 40), oy = pick(-30, 40);
        call(what, "set_clip_window", {xmin, ymin, xmax, ymax});
        call(what, "set_viewport_origin", {ox, oy});
        m_.xmin = xmin, m_.ymin = ymin, m_.xmax = xmax, m_.ymax = ymax, m_.ox = ox, m_.oy = oy;
    }

    int x() { return pick(static_cast<int>(m_.xmin) - 40, static_cast<int>(m_.xmax) + 40); }
    int y() { return pick(static_cast<int>(m_.ymin) - 40, static_cast<int>(m_.ymax) + 40); }
    // A direction point: now and then on the centre's vertical line or at the centre.
    std::pair<int, int> ray(int xc, int yc) {
        const int dx = chance(15) ? 0 : pick(-90, 90), dy = chance(10) && dx == 0 ? 0 : pick(-90, 90);
        return {xc + dx, yc + dy};
    }

    void step(std::ostringstream& what) {
        switch (pick(0, 11)) {
        case 0: case 1: case 2: case 3: {
            const int xc = x(), yc = y();
            const auto [x1, y1] = ray(xc, yc);
            const auto [x2, y2] = ray(xc, yc);
            const int r = chance(5) ? pick(-3, 0) : pick(1, 70), width = pick(-1, 30);
            call(what, "thick_arc", {xc, yc, x1, y1, x2, y2, r, width});
            m_.thick_arc(xc, yc, x1, y1, x2, y2, r, width);
            break;
        }
        case 4: case 5: {
            const int show = chance(20) ? 0 : chance(10) ? 0x100 : 1;
            // Now and then near the screen's right and bottom edges.
            const int px = chance(15) ? pick(620, 640) - static_cast<int>(m_.ox) + static_cast<int>(m_.xmin) : x();
            const int py = chance(15) ? pick(460, 480) - static_cast<int>(m_.oy) + static_cast<int>(m_.ymin) : y();
            call(what, "update_cursor", {show, px, py});
            m_.update_cursor(show, px, py);
            break;
        }
        case 6: {
            const int kind = chance(50) ? 0 : pick(1, 3) * (chance(20) ? 0x100 : 1), half = pick(-3, 25);
            call(what, "set_cursor_kind", {kind, half});
            m_.set_cursor_kind(kind, half);
            break;
        }
        case 7: {
            const int op = pick(0, 2), x1 = x(), y1 = y();
            const int x2 = x1 + pick(-5, 60), y2 = y1 + pick(-5, 40);
            call(what, op == 0 ? "fill_rect" : op == 1 ? "clear_rect" : "invert_rect", {x1, y1, x2, y2});
            m_.rect(x1, y1, x2, y2, op);
            break;
        }
        case 8: {
            const int x1 = x(), y1 = y(), x2 = x(), y2 = y();
            call(what, "line", {x1, y1, x2, y2});
            m_.line(x1, y1, x2, y2);
            break;
        }
        case 9: {
            const bool xor_mode = chance(50);
            call(what, xor_mode ? "set_xor_mode" : "set_or_mode", {});
            m_.xor_mode = xor_mode;
            break;
        }
        case 10: {
            const int n = pick(1, kMaxZoom);
            call(what, "set_zoom", {n});
            m_.zoom = n;
            if (n != 1) m_.zoom_filled = n * 640;
            break;
        }
        default:
            window();
            what << "new window and origin";
            break;
        }
    }

    DrawSession& s_;
    std::mt19937 rng_;
    refmodel::ArcCursorModel m_;
};

TEST(ArcCursorRandom, DriverFollowsTheModel) {
    test::for_each_seed("MCGA_SEED", 1, 12, [](uint32_t seed) {
        DrawSession s;
        ArcCursorSequence(s, seed).run(60);
    });
}

}  // namespace
