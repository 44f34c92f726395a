// Dot grids: counts that include both window edges, the offset form, the
// step truncated once at divisors above 1, the write mode, and the inputs
// that draw nothing (spacing 0, negative offsets, offsets beyond the window,
// a grid that would leave the screen).
#include "draw_support.h"

namespace {

using namespace drawtest;

struct DotGrids : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    DotGrids() {
    }
    void grid(int spacing) { s.call("dot_grid", {w(spacing)}); }
    void grid_offset(int spacing, int ox, int oy) { s.call("dot_grid_offset", {w(spacing), w(ox), w(oy)}); }
};

// nx by ny dots from (x0, y0), `step` pixels apart.
Pixels lattice(int x0, int y0, int step, int nx, int ny) {
    Pixels p;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) p.insert({x0 + i * step, y0 + j * step});
    return p;
}

TEST_F(DotGrids, CountsIncludeBothWindowEdges) {
    struct Case { int xmin, ymin, xmax, ymax, ox, oy, spacing; Pixels expected; };
    const Case cases[] = {
        {0, 0, 100, 50, 0, 0, 10, lattice(0, 0, 10, 11, 6)},
        {0, 0, 95, 50, 0, 0, 10, lattice(0, 0, 10, 10, 6)},        // the last dot 90 units in
        {200, 100, 295, 150, 30, 40, 10, lattice(30, 40, 10, 10, 6)},  // from the origin, not the window's corner
        {0, 0, 100, 50, 0, 0, 101, {{0, 0}}},                      // spacing beyond the window: one dot
        {0, 0, 100, 50, 0, 0, 65535, {{0, 0}}},                    // unsigned spacing
        {7, 9, 7, 9, 300, 200, 1, {{300, 200}}},                   // a one-point window
    };
    for (const Case& c : cases) {
        clear_screen();
        window(c.xmin, c.ymin, c.xmax, c.ymax);
        origin(c.ox, c.oy);
        grid(c.spacing);
        EXPECT_EQ(lit(), c.expected) << "window " << c.xmin << ".." << c.xmax << " spacing " << c.spacing;
    }
}

TEST_F(DotGrids, OffsetGridStartsInsideTheWindow) {
    window(0, 0, 100, 50);
    grid_offset(10, 5, 5);
    EXPECT_EQ(lit(), lattice(5, 5, 10, 10, 5));
    clear_screen();
    grid_offset(10, 100, 50);  // exactly at the far corner: one dot
    EXPECT_EQ(lit(), pixels({{100, 50}}));
    grid_offset(10, 101, 0);   // beyond the width
    grid_offset(10, 0, 51);    // beyond the height
    EXPECT_EQ(lit(), pixels({{100, 50}}));
}

TEST_F(DotGrids, DivisorTruncatesTheStepOnce) {
    zoom(3);
    window(0, 0, 100, 50);
    origin(20, 10);
    grid(10);
    // 11 by 6 dots 3 pixels apart: the world's 100 units end at pixel 30, not 33.
    EXPECT_EQ(lit(), lattice(20, 10, 3, 11, 6));
    clear_screen();
    grid_offset(10, 5, 8);  // the first dot at 5 div 3, 8 div 3 from the origin
    EXPECT_EQ(lit(), lattice(21, 12, 3, 10, 5));
    EXPECT_EQ(picture(20, 10, 8, 4),
              "........\n"
              "........\n"
              ".#..#..#\n"
              "........\n");
}

TEST_F(DotGrids, XorTogglesEveryDotAndTwiceRestores) {
    window(3, 3, 300, 200);
    origin(3, 3);
    fill_rect(3, 3, 40, 40);
    const std::vector<uint8_t> before = s.frame_buffer();
    write_mode(mcga::WriteMode::Xor);
    grid(7);
    const Pixels once = lit();
    EXPECT_FALSE(once.count({3, 3}));   // toggled off inside the filled square
    EXPECT_TRUE(once.count({45, 3}));   // toggled on beside it
    EXPECT_TRUE(once.count({3 + 7 * 42, 3 + 7 * 28}));
    grid(7);
    EXPECT_EQ(s.frame_buffer(), before);
}

TEST_F(DotGrids, StepZeroPutsEveryDotOnTheFirstPixel) {
    // Divisor 4, spacing 2: the step is 0 and nx * ny dots land on the origin.
    zoom(4);
    origin(50, 60);
    struct Case { int xmax, ymax; bool lit_after_xor; };
    const Case cases[] = {
        {4, 2, false},  // 3 by 2: toggled six times
        {4, 4, true},   // 3 by 3: nine times
        {0, 0, true},   // one dot
    };
    for (const Case& c : cases) {
        clear_screen();
        window(0, 0, c.xmax, c.ymax);
        write_mode(mcga::WriteMode::Xor);
        grid(2);
        EXPECT_EQ(lit(), c.lit_after_xor ? pixels({{50, 60}}) : Pixels{}) << c.xmax << "x" << c.ymax;
        write_mode(mcga::WriteMode::Or);
        grid(2);
        EXPECT_EQ(lit(), pixels({{50, 60}}));
    }
}

TEST_F(DotGrids, InputOutsideTheInterfaceDrawsNothing) {
    struct Case { const char* what; int xmin, ymin, xmax, ymax, ox, oy, spacing, x_off, y_off; };
    const Case cases[] = {
        {"spacing 0", 0, 0, 100, 50, 0, 0, 0, 0, 0},
        {"negative x offset", 0, 0, 100, 50, 0, 0, 10, -5, 0},
        {"negative y offset", 0, 0, 100, 50, 0, 0, 10, 0, -1},
        {"reversed window", 100, 0, 0, 50, 0, 0, 10, 0, 0},
        {"last column off the screen", 0, 0, 639, 100, 10, 0, 10, 0, 0},
        {"last row off the screen", 0, 0, 100, 479, 0, 1, 1, 0, 0},
        {"origin left of the screen", 0, 0, 100, 50, -5, 0, 10, 0, 0},
        {"origin above the screen", 0, 0, 100, 50, 0, -1, 10, 0, 0},
        {"origin far below the screen", 0, 0, 100, 50, 0, 30000, 10, 0, 0},
        {"offset pushing the first dot off", 0, 0, 2000, 50, 0, 0, 5000, 1000, 0},
    };
    for (const Case& c : cases) {
        window(c.xmin, c.ymin, c.xmax, c.ymax);
        origin(c.ox, c.oy);
        s.call("dot_grid_offset", {w(c.spacing), w(c.x_off), w(c.y_off)});
        EXPECT_TRUE(lit().empty()) << c.what;
    }
    // The whole grid is refused, not cut: one column less fits.
    window(0, 0, 629, 100);
    origin(10, 0);
    grid(10);
    EXPECT_EQ(lit(), lattice(10, 0, 10, 63, 11));
}


}  // namespace
