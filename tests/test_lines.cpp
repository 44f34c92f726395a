// The line entries: clipping in world units, mapping, the current-position
// rule, and the mended cases (off-screen mappings, differences beyond 16
// bits, empty clip windows).
#include "draw_support.h"
#include "reference_model.h"

namespace {

using namespace drawtest;

struct LineEntries : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    LineEntries() {
    }
    // Memory just past the frame buffer, up to the end of its segment.
    bool beyond_frame_buffer_untouched() {
        for (uint32_t a = 0xA0000 + 38400; a < 0xB0000; ++a)
            if (s.machine().read8(a) != 0) return false;
        return true;
    }
};

TEST_F(LineEntries, ZeroLengthLineIsOnePixelInsideAndNothingOutside) {
    window(10, 10, 100, 100);
    origin(0, 0);
    move_to(12, 15);
    line_rel(0, 0);
    EXPECT_EQ(lit(), pixels({{2, 5}}));
    EXPECT_EQ(cur_x(), 12);
    EXPECT_EQ(cur_y(), 15);
    move_to(9, 15);
    line_rel(0, 0);
    dashed_rel(0, 0);
    EXPECT_EQ(lit(), pixels({{2, 5}}));
    EXPECT_EQ(cur_x(), 9);
    move_to(50, 50);
    dashed_rel(0, 0);
    EXPECT_EQ(lit(), pixels({{2, 5}, {40, 40}}));
}

TEST_F(LineEntries, CurrentPositionIsTheUnclippedEndPoint) {
    window(0, 0, 100, 100);
    struct Case { int x1, y1, x2, y2; bool dashed; };
    const Case cases[] = {
        {-50, -50, -10, -20, false},     // wholly outside
        {200, 5, 300, 5, true},          // outside, axis-parallel
        {30000, 0, -30000, 5, false},    // differences wrap in 16 bits
        {-32768, 32767, 32767, -32768, true},
        {10, 10, 20, 30, false},
    };
    refmodel::Model m;
    m.xmax = m.ymax = 100;
    for (const Case& c : cases) {
        if (c.dashed) dashed(c.x1, c.y1, c.x2, c.y2); else line(c.x1, c.y1, c.x2, c.y2);
        m.line(c.x1, c.y1, c.x2, c.y2, c.dashed);
        EXPECT_EQ(cur_x(), c.x2);
        EXPECT_EQ(cur_y(), c.y2);
    }
    // The wrapping line from (30000, 0) to (-30000, 5) crosses the window
    // from (0, 3) to (100, 2).
    const Pixels p = lit();
    EXPECT_EQ(p, model_pixels(m));
    EXPECT_TRUE(p.count({0, 3}) && p.count({100, 2}));
    // Relative lines wrap their end point the same way.
    move_to(32000, -32000);
    line_rel(1000, -1000);
    EXPECT_EQ(cur_x(), -32536);
    EXPECT_EQ(cur_y(), 32536);
}

TEST_F(LineEntries, LongVerticalLineCoversTheWindowRowsExactly) {
    line(5, -100, 5, 1000);
    Pixels expected;
    for (int y = 0; y < 480; ++y) expected.insert({5, y});
    EXPECT_EQ(lit(), expected);
    // Along the window's right edge: the edges belong to the window.
    clear_screen();
    line(639, 700, 639, 470);
    line(-5, 479, 2000, 479);
    Pixels edges;
    for (int y = 470; y < 480; ++y) edges.insert({639, y});
    for (int x = 0; x < 640; ++x) edges.insert({x, 479});
    EXPECT_EQ(lit(), edges);
}

TEST_F(LineEntries, CutAtTheRightEdgeTruncatesTowardsZero) {
    window(-1000, -1000, 5, 1000);
    origin(-990, -990);  // world (0, 0) lands on device (10, 10)
    line(0, 0, 10, 3);
    EXPECT_EQ(picture(10, 10, 8, 4),
              "##......\n"
              "..##....\n"
              "....##..\n"
              "........\n");
    EXPECT_EQ(lit().size(), 6u);
    // The same segment dashed: on, on, off, off from its left end.
    clear_screen();
    dashed(10, 3, 0, 0);
    EXPECT_EQ(picture(10, 10, 8, 4),
              "##......\n"
              "........\n"
              "....##..\n"
              "........\n");
}

// (-3, 11) lies below and left of the window. Moved onto the bottom edge
// first it lands inside, on (0, 10); moved onto the left edge first it would
// land on (0, 11) and then on (3, 10), three pixels short.
TEST_F(LineEntries, CornerPointMovesOntoTheBottomOrTopEdgeFirst) {
    window(0, 0, 20, 10);
    const char* solid =
        "......................\n"
        "...............##.....\n"
        "...........####.......\n"
        ".......####...........\n"
        "...####...............\n"
        "###...................\n"
        "......................\n";
    const char* dashes =
        "......................\n"
        "................#.....\n"
        "............##........\n"
        "........##............\n"
        "....##................\n"
        "##....................\n"
        "......................\n";
    for (int reversed = 0; reversed < 2; ++reversed) {
        clear_screen();
        if (reversed) line(16, 6, -3, 11); else line(-3, 11, 16, 6);
        EXPECT_EQ(picture(0, 5, 22, 7), solid) << (reversed ? "reversed" : "");
        clear_screen();
        if (reversed) dashed(16, 6, -3, 11); else dashed(-3, 11, 16, 6);
        EXPECT_EQ(picture(0, 5, 22, 7), dashes) << (reversed ? "reversed" : "");
    }
}

TEST_F(LineEntries, DashedLineRestartsItsPatternAtTheCut) {
    dashed(0, 0, 9, 0);
    EXPECT_EQ(picture(0, 0, 12, 1), "##..##..##..\n");
    clear_screen();
    window(2, 0, 639, 479);
    origin(2, 0);  // device x = world x
    dashed(9, 0, 0, 0);
    EXPECT_EQ(picture(0, 0, 12, 1), "..##..##....\n");
    // A chain of relative segments restarts at every segment.
    clear_screen();
    window(0, 0, 639, 479);
    origin(0, 0);
    move_to(0, 3);
    dashed_rel(2, 0);
    dashed_rel(5, 0);
    EXPECT_EQ(picture(0, 3, 10, 1), "####..##..\n");
}

TEST_F(LineEntries, ZoomFourCollapsesASmallLineToOnePixel) {
    zoom(4);
    origin(20, 30);
    line(0, 0, 3, 2);
    EXPECT_EQ(lit(), pixels({{20, 30}}));
    // Clip-relative values go through the table: world 100..107 over 3 units.
    clear_screen();
    window(100, 200, 2000, 2000);
    origin(10, 20);
    line(100, 200, 107, 212);
    EXPECT_EQ(lit(), pixels({{10, 20}, {10, 21}, {11, 22}, {11, 23}}));
}

TEST_F(LineEntries, OffScreenMappingIsCutToTheScreenWithTheSamePixels) {
    // A window mapping well past the screen on every side.
    window(0, 0, 3000, 3000);
    origin(-500, -300);
    refmodel::Model m;
    m.xmax = m.ymax = 3000;
    m.ox = -500;
    m.oy = -300;
    const int lines[][4] = {{0, 0, 2000, 1200}, {2999, 10, 0, 2900}, {0, 305, 3000, 305}, {700, 0, 700, 3000},
                            {10, 10, 40, 3000}, {3000, 3000, 0, 1234}, {0, 1000, 3000, 980}, {0, 0, 3000, 3000}};
    for (const auto& l : lines) {
        line(l[0], l[1], l[2], l[3]);
        m.line(l[0], l[1], l[2], l[3]);
        dashed(l[1], l[0], l[3], l[2]);
        m.line(l[1], l[0], l[3], l[2], true);
    }
    EXPECT_EQ(lit(), model_pixels(m));
    EXPECT_TRUE(beyond_frame_buffer_untouched());
}

TEST_F(LineEntries, OffScreenRowsNeverWrapIntoTheirNeighbours) {
    window(-100, -100, 1000, 1000);
    origin(-100, -100);  // device = world
    line(-20, 5, 10, 5);
    line(630, 7, 700, 7);
    line(3, -50, 3, 2);
    line(-10, 479, 5, 500);
    line(636, 474, 646, 484);
    EXPECT_EQ(picture(0, 4, 12, 2), "............\n###########.\n");
    EXPECT_EQ(picture(628, 6, 12, 2), "............\n..##########\n");
    EXPECT_EQ(picture(0, 0, 5, 3), "...#.\n...#.\n...#.\n");
    EXPECT_FALSE(s.pixel(639, 6));
    EXPECT_FALSE(s.pixel(0, 8));
    EXPECT_EQ(picture(634, 472, 6, 8), "......\n......\n..#...\n...#..\n....#.\n.....#\n......\n......\n");
    EXPECT_TRUE(beyond_frame_buffer_untouched());
}

TEST_F(LineEntries, OneDevicePointOffTheScreenDrawsNothing) {
    window(-100, -100, 1000, 1000);
    origin(-100, -100);  // device = world
    line(700, 5, 700, 5);
    line(-3, 2, -3, 2);
    dashed(5, 480, 5, 480);
    dashed(5, -1, 5, -1);
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(beyond_frame_buffer_untouched());
}

TEST_F(LineEntries, DifferencesBeyondSixteenBitsAreCutCorrectly) {
    // device = world for the screen's part of this wide window.
    window(-20000, -20000, 20000, 20000);
    origin(-20000, -20000);
    refmodel::Model m;
    m.xmin = m.ymin = m.ox = m.oy = -20000;
    m.xmax = m.ymax = 20000;
    const int lines[][4] = {{-30000, -15000, 30000, 15000}, {30000, 30000, -30000, -30000},
                            {-32768, 200, 32767, 201},     {100, -32768, 101, 32767},
                            {-25000, 30000, 25000, -29000}};
    for (const auto& l : lines) {
        line(l[0], l[1], l[2], l[3]);
        m.line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(cur_x(), l[2]);
        EXPECT_EQ(cur_y(), l[3]);
        dashed(l[0] + 7, l[1], l[2] + 7, l[3]);
        m.line(l[0] + 7, l[1], l[2] + 7, l[3], true);
    }
    const Pixels p = lit();
    EXPECT_EQ(p, model_pixels(m));
    // The first line passes through the device origin with slope 1/2.
    EXPECT_TRUE(p.count({0, 0}) && p.count({2, 1}) && p.count({638, 319}));
}

TEST_F(LineEntries, EmptyClipWindowDrawsNothingOnEveryPath) {
    const int windows[][4] = {{100, 0, 99, 479}, {0, 50, 639, 10}};
    for (const auto& wnd : windows) {
        window(wnd[0], wnd[1], wnd[2], wnd[3]);
        line(0, 30, 639, 30);   // horizontal
        line(30, 0, 30, 479);   // vertical
        line(0, 0, 639, 479);   // general
        dashed(0, 40, 639, 40);
        move_to(5, 5);
        line_rel(0, 0);
        line_rel(20, 0);
        dashed_rel(0, 20);
        EXPECT_EQ(cur_x(), 25);
        EXPECT_EQ(cur_y(), 25);
    }
    EXPECT_TRUE(lit().empty());
}


}  // namespace
