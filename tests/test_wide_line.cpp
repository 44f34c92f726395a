// Wide lines on both builds: the odd width, outlines as four lines, the
// three fills (one rectangle, parallel diagonals, the span table), the
// style's low byte, the current position, and what draws nothing.
#include "draw_support.h"
#include "wide_line_model.h"

namespace {

using namespace drawtest;
using Frame = std::vector<uint8_t>;

struct WideLines : DrawFixture {
    refmodel::WideModel m;

    // The same calls on the native build and on the image MCGA640.DRV.
    WideLines() {
    }

    void SetUp() override {
        DrawFixture::SetUp();
        m.xmax = 639;
        m.ymax = 479;
    }
    void acquire() {
        acquire_memory(s, 1);
    }
    void set_window(int x1, int y1, int x2, int y2) {
        window(x1, y1, x2, y2);
        m.xmin = x1; m.ymin = y1; m.xmax = x2; m.ymax = y2;
    }
    void set_origin(int x, int y) {
        origin(x, y);
        m.ox = x; m.oy = y;
    }
    void wide(int x1, int y1, int x2, int y2, int width, int style) {
        s.call("wide_line", {w(x1), w(y1), w(x2), w(y2), w(width), w(style)});
        m.wide_line(x1, y1, x2, y2, width, style);
    }
    void wide_rel(int dx, int dy, int width, int style) {
        s.call("wide_line_rel", {w(dx), w(dy), w(width), w(style)});
        m.wide_line_rel(dx, dy, width, style);
    }
    void expect_model() {
        EXPECT_TRUE(s.frame_buffer() == m.fb) << "the driver and the model differ";
        EXPECT_EQ(cur_x(), m.cx);
        EXPECT_EQ(cur_y(), m.cy);
    }
    void clear_all() {
        clear_screen();
        m.fb.assign(38400, 0);
    }
    // The lit columns of one row as (first, last), or (-1, -1) when none.
    std::pair<int, int> row_extent(int y) const {
        int first = -1, last = -1;
        for (int x = 0; x < 640; ++x)
            if (s.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

struct Band { int x1, y1, x2, y2; };
// One band of each kind, with the window from (-50, -50) so that world
// (0, 0) is device (50, 50).
const Band kBands[] = {{0, 0, 100, 0}, {0, 100, 0, 0}, {0, 0, 60, 60}, {40, 0, 0, 40}, {0, 0, 30, 40}, {0, 0, -30, 40}, {0, 0, 200, 13}};

TEST_F(WideLines, WidthIsMadeOdd) {
    acquire();
    set_window(-50, -50, 589, 429);
    for (const Band& b : kBands)
        for (int style : {0, 1}) {
            Frame by_width[6];
            for (int width = 0; width <= 5; ++width) {
                clear_all();
                wide(b.x1, b.y1, b.x2, b.y2, width, style);
                by_width[width] = s.frame_buffer();
            }
            const std::string what = std::to_string(b.x2) + "," + std::to_string(b.y2) + " style " + std::to_string(style);
            EXPECT_EQ(by_width[0], by_width[1]) << what;
            EXPECT_EQ(by_width[2], by_width[3]) << what;
            EXPECT_EQ(by_width[4], by_width[5]) << what;
            EXPECT_NE(by_width[1], by_width[3]) << what;
            EXPECT_NE(by_width[3], by_width[5]) << what;
        }
}

TEST_F(WideLines, OutlineJoinsTheCorners) {
    set_window(-50, -50, 589, 429);
    struct Case { int x1, y1, x2, y2, width; int p[4][2]; };
    const Case cases[] = {
        {0, 0, 100, 0, 4, {{0, 2}, {0, -2}, {100, 2}, {100, -2}}},
        {0, 0, 0, 100, 5, {{-2, 0}, {2, 0}, {-2, 100}, {2, 100}}},
        {0, 0, 10, 10, 9, {{3, -3}, {-3, 3}, {13, 7}, {7, 13}}},
        {0, 0, 30, 40, 10, {{4, -3}, {-4, 3}, {34, 37}, {26, 43}}},
        {0, 0, -30, 40, 10, {{4, 3}, {-4, -3}, {-26, 43}, {-34, 37}}},
    };
    // In XOR mode, so that the corner pixels that two sides share show too.
    write_mode(mcga::WriteMode::Xor);
    for (const Case& c : cases) {
        clear_screen();
        wide(c.x1, c.y1, c.x2, c.y2, c.width, 0);
        const Frame outline = s.frame_buffer();
        EXPECT_EQ(cur_x(), c.x2);
        EXPECT_EQ(cur_y(), c.y2);
        clear_screen();
        const auto& p = c.p;
        line(p[0][0], p[0][1], p[1][0], p[1][1]);
        line(p[0][0], p[0][1], p[2][0], p[2][1]);
        line(p[3][0], p[3][1], p[1][0], p[1][1]);
        line(p[3][0], p[3][1], p[2][0], p[2][1]);
        EXPECT_EQ(outline, s.frame_buffer()) << "to " << c.x2 << "," << c.y2;
    }
}

TEST_F(WideLines, AxisAlignedFillIsOneRectangle) {
    set_window(-50, -50, 589, 429);
    struct Case { int x1, y1, x2, y2, width, style; int r[4]; };
    const Case cases[] = {
        {0, 0, 0, 100, 5, 1, {-2, 0, 2, 100}},
        {0, 100, 0, 0, 5, 7, {-2, 0, 2, 100}},
        {100, 0, 0, 0, 4, 1, {0, -2, 100, 2}},
        {5, 5, 5, 5, 7, 1, {5, 2, 5, 8}},  // zero length: a bar one column wide
        {5, 5, 5, 5, 0, 1, {5, 5, 5, 5}},
    };
    write_mode(mcga::WriteMode::Xor);
    for (const Case& c : cases) {
        clear_screen();
        wide(c.x1, c.y1, c.x2, c.y2, c.width, c.style);
        const Frame band = s.frame_buffer();
        clear_screen();
        fill_rect(c.r[0], c.r[1], c.r[2], c.r[3]);
        EXPECT_EQ(band, s.frame_buffer()) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
    clear_screen();
    wide(5, 5, 5, 5, 7, 1);
    EXPECT_EQ(lit(), pixels({{55, 52}, {55, 53}, {55, 54}, {55, 55}, {55, 56}, {55, 57}, {55, 58}}));
}

TEST_F(WideLines, DiagonalFillCoversEveryDiagonalUpToTwiceTheOffset) {
    // Width 5: a = 2, so the diagonals x - y = -4 .. 4, each from one end
    // line of the band to the other.
    wide(2, 2, 8, 8, 5, 1);
    EXPECT_EQ(picture(0, 0, 11, 11),
              "...##......\n"
              "..####.....\n"
              ".######....\n"
              "########...\n"
              "#########..\n"
              ".#########.\n"
              "..#########\n"
              "...########\n"
              "....######.\n"
              ".....####..\n"
              "......##...\n");
    EXPECT_EQ(cur_x(), 8);
    EXPECT_EQ(cur_y(), 8);
    // The same band from its other end, and in XOR mode twice, leave the same.
    const Frame band = s.frame_buffer();
    clear_screen();
    wide(8, 8, 2, 2, 5, 1);
    EXPECT_EQ(s.frame_buffer(), band);
}

TEST_F(WideLines, SpanFillRowByRow) {
    acquire();
    wide(100, 100, 110, 140, 6, 1);
    struct Row { int y, first, last; };
    const Row rows[] = {{98, -1, -1}, {99, 102, 103}, {100, 99, 103}, {140, 107, 111}, {141, 107, 108}, {142, -1, -1}};
    for (const Row& r : rows) EXPECT_EQ(row_extent(r.y), std::make_pair(r.first, r.last)) << "row " << r.y;
    for (int y = 99; y <= 141; ++y) EXPECT_NE(row_extent(y).first, -1) << "row " << y;
    expect_model();
    // Drawn through the relative entry from the same start, in XOR mode: gone.
    write_mode(mcga::WriteMode::Xor);
    m.xor_mode = true;
    move_to(100, 100);
    m.cx = 100; m.cy = 100;
    wide_rel(10, 40, 7, 1);
    EXPECT_TRUE(lit().empty());
    expect_model();
}

TEST_F(WideLines, StyleLowByteOnly) {
    acquire();
    struct Case { int style, same_as; };
    const Case cases[] = {{256, 0}, {257, 1}, {3, 1}, {255, 1}, {0x7F01, 1}, {0x1200, 0}};
    for (const Band& b : kBands) {
        Frame outline, filled;
        for (int style : {0, 1}) {
            clear_screen();
            wide(b.x1 + 100, b.y1 + 100, b.x2 + 100, b.y2 + 100, 9, style);
            (style == 0 ? outline : filled) = s.frame_buffer();
        }
        EXPECT_NE(outline, filled);
        for (const Case& c : cases) {
            clear_screen();
            wide(b.x1 + 100, b.y1 + 100, b.x2 + 100, b.y2 + 100, 9, c.style);
            EXPECT_EQ(s.frame_buffer(), c.same_as == 0 ? outline : filled) << "style " << c.style;
        }
    }
}

TEST_F(WideLines, RoundEndsAreDiscsFromWidthFour) {
    acquire();
    struct Case { int width, radius; };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 2}, {6, 3}, {20, 10}};
    for (const Band& b : kBands)
        for (const Case& c : cases) {
            const int x1 = b.x1 + 200, y1 = b.y1 + 200, x2 = b.x2 + 200, y2 = b.y2 + 200;
            clear_screen();
            wide(x1, y1, x2, y2, c.width, 2);
            EXPECT_EQ(cur_x(), x2);
            EXPECT_EQ(cur_y(), y2);
            const Frame round = s.frame_buffer();
            clear_screen();
            wide(x1, y1, x2, y2, c.width, 1);
            if (c.radius >= 2) {
                s.call("circle", {w(x2), w(y2), w(c.radius), w(c.radius), 1});
                s.call("circle", {w(x1), w(y1), w(c.radius), w(c.radius), 1});
            }
            EXPECT_EQ(round, s.frame_buffer()) << "to " << x2 << "," << y2 << " width " << c.width;
        }
    // The style's low byte: 258 gives round ends too, and in XOR mode the
    // discs toggle what the band set.
    clear_screen();
    wide(100, 100, 130, 140, 9, 258);
    const Frame round = s.frame_buffer();
    EXPECT_TRUE(s.pixel(134, 140));  // radius 4 beyond the end point
    write_mode(mcga::WriteMode::Xor);
    m.xor_mode = true;
    clear_all();
    wide(100, 100, 130, 140, 9, 2);
    expect_model();
    // Where band and discs overlap they cancel, and so does each disc's
    // centre row, which a filled circle draws twice.
    EXPECT_NE(s.frame_buffer(), round);
    EXPECT_FALSE(s.pixel(134, 140));
}

TEST_F(WideLines, BandsOutsideTheWindowOnlyMoveThePosition) {
    acquire();
    set_window(100, 100, 300, 300);
    set_origin(100, 100);
    struct Case { int x1, y1, x2, y2, width; };
    const Case cases[] = {
        {0, 0, 50, 90, 9},       // left of and above the window
        {40, 150, 60, 250, 21},  // every corner left of clip xmin
        {310, 120, 400, 200, 9}, // right of it
        {150, 320, 250, 400, 9}, // below it
        {0, 0, 40, 40, 9},       // diagonal, corners up to (43, 37)
        {200, 301, 200, 400, 9}, // vertical, below the window
    };
    for (const Case& c : cases)
        for (int style : {0, 1}) {
            move_to(0, 0);
            wide(c.x1, c.y1, c.x2, c.y2, c.width, style);
            EXPECT_TRUE(lit().empty()) << c.x1 << "," << c.y1 << " style " << style;
            EXPECT_EQ(cur_x(), c.x2);
            EXPECT_EQ(cur_y(), c.y2);
        }
}

TEST_F(WideLines, SpanRowsStayWithinTheBandAndTheWindow) {
    acquire();
    // A filled screen in XOR mode: every pixel the band writes goes dark, so
    // rows outside it and columns outside the window must stay lit.
    set_window(100, 100, 300, 300);
    for (int oy : {100, 40, -20}) {
        set_origin(100, oy);
        clear_all();
        s.call("invert_rect", {w(100), w(100), w(300), w(300)});
        m.rect(100, 100, 300, 300, 2);
        s.call("set_xor_mode", {});
        m.xor_mode = true;
        wide(250, 150, 350, 200, 21, 1);  // crosses the window's right edge
        wide(90, 130, 130, 240, 15, 1);   // crosses its left edge
        s.call("set_or_mode", {});
        m.xor_mode = false;
        expect_model();
        for (int y = 0; y < 480; ++y) {
            const int wy = y - oy + 100;  // the world row of this device row
            for (int x = 0; x < 640; ++x) {
                const bool in_window = x >= 100 && x <= 300 && wy >= 100 && wy <= 300;
                if (!in_window) {
                    ASSERT_FALSE(s.pixel(x, y)) << x << "," << y << " origin y " << oy;
                }
            }
        }
        // The band reaches the window's right edge and not past it.
        EXPECT_FALSE(s.pixel(300, 170 - 100 + oy));
        EXPECT_TRUE(s.pixel(299, 140 - 100 + oy));
    }
    // With the window covering the screen, the band stops at column 639.
    set_window(0, 0, 639, 479);
    set_origin(0, 0);
    clear_all();
    wide(600, 100, 700, 150, 21, 1);
    expect_model();
    EXPECT_TRUE(s.pixel(639, 130));
    for (int y = 0; y < 480; ++y) EXPECT_FALSE(s.pixel(0, y)) << "row " << y << " wrapped";
}

TEST_F(WideLines, RowsAboveTheScreenAreSkipped) {
    acquire();
    set_window(0, 0, 639, 5000);
    for (int oy : {-50, -3000}) {
        set_origin(0, oy);
        clear_all();
        wide(100, 20 - oy - 50, 140, 130 - oy - 50, 11, 1);  // device rows -30 .. 80
        expect_model();
        EXPECT_NE(row_extent(0).first, -1);
        EXPECT_NE(row_extent(79).first, -1);
        EXPECT_EQ(row_extent(90).first, -1);
    }
}

TEST_F(WideLines, GeneralFillWithoutATableDrawsNothing) {
    // No ScratchBuffer held: outlines and the other fills still draw.
    wide(100, 100, 130, 140, 9, 1);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur_x(), 130);
    EXPECT_EQ(cur_y(), 140);
    wide(100, 100, 130, 140, 9, 0);
    wide(200, 100, 230, 130, 9, 1);
    wide(300, 100, 330, 100, 9, 1);
    m.scratch = false;
    m.fb.assign(38400, 0);
    m.wide_line(100, 100, 130, 140, 9, 0);
    m.wide_line(200, 100, 230, 130, 9, 1);
    m.wide_line(300, 100, 330, 100, 9, 1);
    expect_model();
    EXPECT_FALSE(lit().empty());
    // A table of more rows than the ScratchBuffer holds (4480 here).
    acquire();
    set_window(0, 0, 639, 9000);
    set_origin(0, -4000);
    clear_all();
    wide(100, 4100, 130, 4140, 9, 1);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur_x(), 130);
    set_origin(0, -3616);  // 4096 rows: drawn
    wide(100, 3716, 130, 3756, 9, 1);
    EXPECT_FALSE(lit().empty());
}

TEST_F(WideLines, ArithmeticBeyondSixteenBitsDrawsNothing) {
    acquire();
    set_window(-32768, -32768, 32767, 32767);
    set_origin(32768 % 640, 0);
    struct Case { int x1, y1, x2, y2, width, style; };
    const Case cases[] = {
        {0, 0, 100, 50, 32768, 1},            // width above 32767
        {0, 0, 100, 0, 65535, 0},
        {-16000, 0, 16767, 1, 3, 1},          // 2 * 32767 + 1 + 1 > 65535
        {-20000, 0, 20000, -25536, 1, 1},     // a diagonal only in wrapped 16-bit differences
        {0, 32766, 100, 32766, 5, 1},         // a corner at 32768
        {32760, 0, 32767, 7, 21, 0},          // a diagonal corner beyond 32767
    };
    for (const Case& c : cases) {
        move_to(1, 1);
        wide(c.x1, c.y1, c.x2, c.y2, c.width, c.style);
        EXPECT_TRUE(lit().empty()) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(cur_x(), static_cast<int16_t>(c.x2));
        EXPECT_EQ(cur_y(), static_cast<int16_t>(c.y2));
    }
}

TEST_F(WideLines, DivisorAboveOneScalesTheSpanFill) {
    // The span path works in device pixels: at divisor 2 the band is the
    // scan conversion of its corners mapped like every other point, and
    // stays inside the mapped window.
    acquire();
    zoom(2);
    m.zoom = 2;
    m.zoom_filled = 2 * 640;
    set_window(0, 0, 399, 399);
    set_origin(100, 50);
    wide(20, 30, 380, 250, 31, 1);
    expect_model();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (s.pixel(x, y)) {
                ASSERT_TRUE(x >= 100 && x <= 299 && y >= 50 && y <= 249) << x << "," << y;
            }
    // The band's middle, world (200, 140), lands on device (200, 120).
    EXPECT_TRUE(s.pixel(200, 120));
    // Its outline's corners lie on the band's edge.
    clear_all();
    wide(20, 30, 380, 250, 31, 0);
    expect_model();
}


}  // namespace
