// Bus lines: the three strokes of each direction class in their order, at
// divisors 1 and 2, the plain line at coarser divisors, zero length, and
// strokes clipped one by one. Expected screens come from the strokes drawn
// by the reference model's lines, in OR and in XOR mode (where a pixel two
// strokes share would cancel); every call runs on both builds.
#include "curve_model.h"
#include "draw_support.h"

namespace {

using namespace drawtest;

struct BusLines : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    BusLines() {
    }
    void bus(int x1, int y1, int x2, int y2) { s.call("bus_line", {w(x1), w(y1), w(x2), w(y2)}); }
    void bus_rel(int dx, int dy) { s.call("bus_line_rel", {w(dx), w(dy)}); }
};

// Translates the examples, which are given around (0, 0), onto the screen.
constexpr int kAt = 100;

TEST_F(BusLines, ThreeStrokesOfEachDirectionClass) {
    struct Case { const char* what; int zoom; int x1, y1, x2, y2; int strokes[3][4]; };
    const Case cases[] = {
        {"vertical", 1, 10, 10, 10, 15, {{9, 10, 9, 15}, {11, 15, 11, 10}, {10, 10, 10, 15}}},
        {"vertical at divisor 2", 2, 10, 10, 10, 15, {{8, 10, 8, 15}, {12, 15, 12, 10}, {10, 10, 10, 15}}},
        {"horizontal", 1, 0, 0, -10, 0, {{0, -1, -10, -1}, {-10, 1, 0, 1}, {0, 0, -10, 0}}},
        {"zero length", 1, 3, 4, 3, 4, {{2, 4, 2, 4}, {4, 4, 4, 4}, {3, 4, 3, 4}}},
        {"zero length at divisor 2", 2, 4, 4, 4, 4, {{2, 4, 2, 4}, {6, 4, 6, 4}, {4, 4, 4, 4}}},
        {"diagonal, same sign", 1, 0, 0, 5, 5, {{0, -1, 6, 5}, {-1, 0, 5, 6}, {0, 0, 5, 5}}},
        {"diagonal, opposite signs", 1, 0, 0, 5, -5, {{-1, 0, 5, -6}, {0, 1, 6, -5}, {0, 0, 5, -5}}},
        {"diagonal at divisor 2", 2, 0, 0, -8, 8, {{-2, 0, -8, 6}, {0, 2, -6, 8}, {0, 0, -8, 8}}},
        {"steep", 1, 0, 0, 2, 10, {{-1, 0, 1, 10}, {1, 0, 3, 10}, {0, 0, 2, 10}}},
        {"shallow", 1, 0, 0, 10, 2, {{0, -1, 10, 1}, {0, 1, 10, 3}, {0, 0, 10, 2}}},
        {"shallow at divisor 2", 2, 0, 0, -20, 6, {{0, -2, -20, 4}, {0, 2, -20, 8}, {0, 0, -20, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zoom(static_cast<uint16_t>(c.zoom));
        for (int xor_mode = 0; xor_mode < 2; ++xor_mode) {
            clear_screen();
            write_mode(xor_mode ? mcga::WriteMode::Xor : mcga::WriteMode::Or);
            refmodel::Model m;
            m.xmax = 639;
            m.ymax = 479;
            m.zoom = c.zoom;
            m.zoom_filled = c.zoom == 1 ? 0 : 1280;
            m.xor_mode = xor_mode;
            for (const auto& st : c.strokes) m.line(st[0] + kAt, st[1] + kAt, st[2] + kAt, st[3] + kAt);
            bus(c.x1 + kAt, c.y1 + kAt, c.x2 + kAt, c.y2 + kAt);
            EXPECT_EQ(s.frame_buffer(), m.fb) << (xor_mode ? "XOR" : "OR");
            EXPECT_EQ(cur_x(), c.x2 + kAt);
            EXPECT_EQ(cur_y(), c.y2 + kAt);
        }
    }
}

TEST_F(BusLines, CoarserDivisorsDrawOnePlainLine) {
    // 40000 is a divisor whose quotients are all 0: every point maps onto
    // the origin.
    for (const int z : {3, 8, 40000}) {
        SCOPED_TRACE("divisor " + std::to_string(z));
        clear_screen();
        zoom(static_cast<uint16_t>(z));
        origin(7, 9);
        refmodel::Model m;
        m.xmax = 639;
        m.ymax = 479;
        m.ox = 7;
        m.oy = 9;
        m.zoom = z;
        m.zoom_filled = z * 640 <= 32767 ? z * 640 : (32767 / z) * z;
        const int moves[][2] = {{60, 0}, {0, 90}, {-45, -45}, {30, -200}, {0, 0}};
        move_to(100, 100);
        m.cx = m.cy = 100;
        for (const auto& mv : moves) {
            bus_rel(mv[0], mv[1]);
            m.line_rel(mv[0], mv[1]);
        }
        EXPECT_EQ(s.frame_buffer(), m.fb);
        EXPECT_EQ(cur_x(), 145);
        EXPECT_EQ(cur_y(), -55);
    }
}

TEST_F(BusLines, EachStrokeIsClippedByItself) {
    window(50, 50, 200, 200);
    origin(50, 50);  // device = world
    // Centre on the left edge: the centre and right strokes only.
    bus(50, 60, 50, 70);
    // Along the bottom edge: the stroke below is cut away.
    bus(100, 200, 110, 200);
    // A diagonal whose upper stroke (60, 49)-(66, 55) starts outside the
    // window; the lower one is (59, 50)-(65, 56).
    bus(60, 50, 65, 55);
    Pixels expected;
    for (int y = 60; y <= 70; ++y) expected.insert({50, y}), expected.insert({51, y});
    for (int x = 100; x <= 110; ++x) expected.insert({x, 200}), expected.insert({x, 199});
    for (int i = 0; i <= 5; ++i) expected.insert({60 + i, 50 + i}), expected.insert({61 + i, 50 + i});
    for (int i = 0; i <= 6; ++i) expected.insert({59 + i, 50 + i});
    EXPECT_EQ(lit(), expected);
    EXPECT_EQ(cur_x(), 65);
    EXPECT_EQ(cur_y(), 55);
}


}  // namespace
