// Circles and obrounds: the point sets of the midpoint loop, double plots
// that cancel in XOR mode, the rows of filled discs at divisors 1 and 4,
// obround outlines, rejection and the current position, arithmetic that
// would leave 16 bits, and windows mapped partly off the screen. Every call
// runs on the native build and on the image.
#include "curve_model.h"
#include "draw_support.h"

namespace {

using namespace drawtest;

Pixels shifted(const Pixels& p, int dx, int dy) {
    Pixels out;
    for (const Pixel& q : p) out.insert({q.first + dx, q.second + dy});
    return out;
}

Pixels column(int x, int y1, int y2) {
    Pixels p;
    for (int y = y1; y <= y2; ++y) p.insert({x, y});
    return p;
}
Pixels row(int x1, int x2, int y) {
    Pixels p;
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
    return p;
}

struct Circles : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    Circles() {
    }
    void circle(int x, int y, int rx, int ry, int fill = 0) { s.call("circle", {w(x), w(y), w(rx), w(ry), w(fill)}); }
    void circle_rel(int dx, int dy, int rx, int ry, int fill = 0) {
        s.call("circle_rel", {w(dx), w(dy), w(rx), w(ry), w(fill)});
    }
    Pixels lit_relative_to(int x, int y) const { return shifted(lit(), -x, -y); }
};

TEST_F(Circles, SmallRadiiLightTheirPointSetsAndDoublePlotsCancelInXor) {
    struct Case { int r; Pixels or_points; Pixels xor_points; };
    const Case cases[] = {
        // r = 1: the four axis points, each plotted twice.
        {1, pixels({{0, 1}, {0, -1}, {1, 0}, {-1, 0}}), {}},
        // r = 2: the axis points twice, the eight others once.
        {2,
         pixels({{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}}),
         pixels({{1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r = " + std::to_string(c.r));
        clear_screen();
        write_mode(mcga::WriteMode::Or);
        circle(50, 40, c.r, c.r);
        EXPECT_EQ(lit_relative_to(50, 40), c.or_points);
        clear_screen();
        write_mode(mcga::WriteMode::Xor);
        circle(50, 40, c.r, c.r);
        EXPECT_EQ(lit_relative_to(50, 40), c.xor_points);
    }
}

TEST_F(Circles, XorDropsTheAxisPointsAndTheDiagonalPointsOfALoopEndingOnTheDiagonal) {
    // r = 3 ends its loop at (2, 2), r = 4 at (3, 3) and r = 10 at (7, 7);
    // r = 5 ends with a > b, after (3, 4).
    struct Case { int r, diagonal; };
    for (const Case c : {Case{3, 2}, Case{4, 3}, Case{10, 7}, Case{5, 0}}) {
        SCOPED_TRACE("r = " + std::to_string(c.r));
        clear_screen();
        write_mode(mcga::WriteMode::Or);
        circle(100, 100, c.r, c.r);
        Pixels expected = lit_relative_to(100, 100);
        for (const Pixel& p : {Pixel{0, c.r}, Pixel{0, -c.r}, Pixel{c.r, 0}, Pixel{-c.r, 0}}) {
            ASSERT_TRUE(expected.count(p));
            expected.erase(p);
        }
        if (c.diagonal)
            for (const Pixel& p : {Pixel{c.diagonal, c.diagonal}, Pixel{-c.diagonal, c.diagonal},
                                  Pixel{c.diagonal, -c.diagonal}, Pixel{-c.diagonal, -c.diagonal}}) {
                ASSERT_TRUE(expected.count(p));
                expected.erase(p);
            }
        clear_screen();
        write_mode(mcga::WriteMode::Xor);
        circle(100, 100, c.r, c.r);
        EXPECT_EQ(lit_relative_to(100, 100), expected);
        // Drawn a second time, the outline is gone again.
        circle(100, 100, c.r, c.r);
        EXPECT_TRUE(lit().empty());
    }
}

// Half-widths of the rows of a filled disc of radius 10, from its top row
// down to the centre row; the rows below mirror them.
constexpr int kDisc10[11] = {3, 5, 6, 7, 8, 9, 9, 10, 10, 10, 10};

Pixels disc10(bool without_centre_row) {
    Pixels p;
    for (int i = 0; i <= 10; ++i) {
        const int dy = i - 10, h = kDisc10[i];
        if (dy == 0 && without_centre_row) continue;
        for (int dx = -h; dx <= h; ++dx) {
            p.insert({dx, dy});
            p.insert({dx, -dy});
        }
    }
    return p;
}

TEST_F(Circles, FilledDiscDrawsEachRowOnceButTheCentreRowTwice) {
    circle(200, 150, 10, 10, 1);
    EXPECT_EQ(lit_relative_to(200, 150), disc10(false));
    // The last row drawn is y - 7 (the pair for a = b = 7): it ends there.
    EXPECT_EQ(cur_x(), 207);
    EXPECT_EQ(cur_y(), 143);
    // Only the low byte of the fill word counts: 0x0100 is an outline.
    clear_screen();
    circle(200, 150, 10, 10, 0);
    const Pixels outline = lit();
    clear_screen();
    circle(200, 150, 10, 10, 0x0100);
    EXPECT_EQ(lit(), outline);
    EXPECT_EQ(cur_x(), 200);
    clear_screen();
    write_mode(mcga::WriteMode::Xor);
    circle(200, 150, 10, 10, 0xFF);
    EXPECT_EQ(lit_relative_to(200, 150), disc10(true));
}

TEST_F(Circles, FilledDiscMeasuresDevicePixelsAtEveryDivisor) {
    zoom(4);
    window(0, 0, 2559, 1919);
    circle(400, 400, 10, 10, 1);  // world (400, 400) is device (100, 100)
    EXPECT_EQ(lit_relative_to(100, 100), disc10(false));
    // The outline of the same call measures world units: 10 / 4 pixels.
    clear_screen();
    circle(400, 400, 10, 10, 0);
    const Pixels p = lit();
    ASSERT_FALSE(p.empty());
    for (const Pixel& q : p) {
        EXPECT_GE(q.first, 97);
        EXPECT_LE(q.first, 102);
        EXPECT_GE(q.second, 97);
        EXPECT_LE(q.second, 102);
    }
    EXPECT_TRUE(p.count({97, 100}) && p.count({102, 100}) && p.count({100, 97}) && p.count({100, 102}));
}

TEST_F(Circles, ObroundIsTwoHalfCirclesJoinedByStraightEdges) {
    // The circle of radius 10, split at its vertical axis (the axis points
    // go to both halves) and pushed 20 either way, plus the edges.
    circle(300, 200, 10, 10);
    const Pixels c = lit_relative_to(300, 200);
    Pixels wide, tall;
    for (const Pixel& q : c) {
        if (q.first >= 0) wide.insert({q.first + 20, q.second});
        if (q.first <= 0) wide.insert({q.first - 20, q.second});
        if (q.second >= 0) tall.insert({q.first, q.second + 20});
        if (q.second <= 0) tall.insert({q.first, q.second - 20});
    }
    for (int t = -20; t <= 20; ++t) {
        wide.insert({t, 10});
        wide.insert({t, -10});
        tall.insert({10, t});
        tall.insert({-10, t});
    }
    clear_screen();
    circle(300, 200, 30, 10);
    EXPECT_EQ(lit_relative_to(300, 200), wide);
    EXPECT_EQ(cur_x(), 300);
    EXPECT_EQ(cur_y(), 200);
    clear_screen();
    move_to(290, 170);
    circle_rel(10, 30, 10, 30);
    EXPECT_EQ(lit_relative_to(300, 200), tall);
    EXPECT_EQ(cur_x(), 300);
    EXPECT_EQ(cur_y(), 200);
}

TEST_F(Circles, RejectionZeroRadiiAndTheCurrentPosition) {
    window(100, 100, 200, 200);
    origin(100, 100);  // device = world
    struct Case { int x, y, rx, ry, fill; Pixels drawn; };
    const Case cases[] = {
        {150, 150, 0, 5, 0, {}},
        {150, 150, 5, 0, 1, {}},
        {211, 150, 10, 10, 0, {}},                // one unit right of the window
        {210, 150, 10, 10, 0, column(200, 147, 153)},  // its leftmost points touch it
        {150, 89, 10, 10, 1, {}},                 // one unit above
        {150, 90, 10, 10, 1, row(147, 153, 100)},   // its bottom row touches the top
        {70, 150, 30, 10, 0, column(100, 147, 153)},   // obround touching the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("circle " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.rx) + " " +
                     std::to_string(c.ry) + " " + std::to_string(c.fill));
        clear_screen();
        move_to(-5, -5);
        circle_rel(c.x + 5, c.y + 5, c.rx, c.ry, c.fill);
        EXPECT_EQ(lit(), c.drawn);
        if (c.fill == 0 || c.drawn.empty()) {  // a drawn disc ends on its last row
            EXPECT_EQ(cur_x(), c.x);
            EXPECT_EQ(cur_y(), c.y);
        }
    }
}

TEST_F(Circles, ArithmeticBeyondSixteenBitsDrawsNothing) {
    // World x from 32000 lands on device column 0, so a shape near the top of
    // the range would show the part that does not wrap.
    window(32000, 0, 32767, 479);
    origin(0, 0);
    struct Case { int x, y, rx, ry, fill; };
    const Case cases[] = {
        {32700, 100, 100, 100, 0},     // x + r wraps
        {32700, 100, 100, 20, 0},      // obround, x + rx wraps
        {32400, 100, -5, -5, 0},       // a negative radius is a radius of 65531
        {32400, 100, 20000, 5, 0},     // wraps on the left
    };
    for (const Case& c : cases) {
        circle(c.x, c.y, c.rx, c.ry, c.fill);
        EXPECT_EQ(cur_x(), c.x);
        EXPECT_EQ(cur_y(), c.y);
    }
    EXPECT_TRUE(lit().empty());
    // A radius above 16384 fits beside the centre but not in 1 - 2r. Placed
    // so that its rightmost points reach device column 100, radius 16384
    // is drawn and 16385 is not.
    window(-32768, -32768, 32767, 32767);
    origin(-32768, -32768 + 240);  // world (0, 0) is device (0, 240)
    clear_screen();
    circle(100 - 16385, 0, 16385, 16385, 0);
    circle(100 - 20000, 0, 20000, 16385, 0);
    EXPECT_TRUE(lit().empty());
    circle(100 - 16384, 0, 16384, 16384, 0);
    EXPECT_TRUE(s.pixel(100, 240));
    clear_screen();
    // At divisor 4 a filled disc's rows reach 4r world units: near the top
    // of the range they would wrap although the box fits.
    zoom(4);
    window(30000, 0, 32767, 1919);
    origin(0, 0);
    circle(32700, 100, 50, 50, 1);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur_x(), 32700);
    circle(32500, 100, 50, 50, 1);  // 32500 + 200 fits: drawn
    EXPECT_FALSE(lit().empty());
}

TEST_F(Circles, WindowsMappedOffTheScreenAreCutPointByPoint) {
    refmodel::CurveModel m;
    struct Config { int xmin, ymin, xmax, ymax, ox, oy; };
    const Config configs[] = {
        {0, 0, 3000, 3000, -500, -300},  // past every side of the screen
        {-100, -100, 1000, 1000, -100, -100},
        {0, 0, 700, 500, 5, 3},
    };
    const int shapes[][5] = {{0, 0, 40, 40, 0},     {4, 240, 9, 9, 0},    {635, 100, 12, 12, 1}, {320, 477, 6, 6, 0},
                             {320, 2, 30, 6, 0},    {600, 300, 150, 150, 1}, {-5, 479, 20, 40, 0}, {500, 600, 300, 200, 0},
                             {700, 200, 70, 70, 1}, {100, -3, 8, 8, 1}};
    for (const Config& c : configs) {
        clear_screen();
        m.fb.assign(38400, 0);
        window(c.xmin, c.ymin, c.xmax, c.ymax);
        origin(c.ox, c.oy);
        m.xmin = c.xmin; m.ymin = c.ymin; m.xmax = c.xmax; m.ymax = c.ymax; m.ox = c.ox; m.oy = c.oy;
        for (const auto& sh : shapes) {
            // Shapes at the screen's edges in device terms.
            const int x = sh[0] - c.ox + c.xmin, y = sh[1] - c.oy + c.ymin;
            circle(x, y, sh[2], sh[3], sh[4]);
            m.circle(x, y, sh[2], sh[3], sh[4]);
        }
        EXPECT_EQ(lit(), model_pixels(m));
        EXPECT_EQ(cur_x(), m.cx);
        EXPECT_EQ(cur_y(), m.cy);
    }
}


}  // namespace
