// Filled obrounds: one wide line with round ends along the long axis, of
// width 2r + 1, and nothing else; the current position ends at its second
// end point.
#include "draw_support.h"

namespace {

using namespace drawtest;

struct FilledObrounds : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    FilledObrounds() {
    }
};

TEST_F(FilledObrounds, OneRoundEndedWideLineAlongTheLongAxis) {
    if (!s.has_entry(41)) GTEST_SKIP() << "the image has no wide_line to compare with";
    struct Case { int x, y, rx, ry; int line[5]; int end_x, end_y; };
    const Case cases[] = {
        {200, 150, 30, 10, {180, 150, 220, 150, 21}, 220, 150},
        {200, 150, 10, 30, {200, 130, 200, 170, 21}, 200, 170},
        {200, 150, 5, 1, {196, 150, 204, 150, 3}, 204, 150},
        {620, 470, 40, 12, {592, 470, 648, 470, 25}, 648, 470},  // cut by the window
    };
    for (const Case& c : cases) {
        for (bool rel : {false, true}) {
            clear_screen();
            if (rel) {
                move_to(c.x - 7, c.y + 3);
                s.call("circle_rel", {w(7), w(-3), w(c.rx), w(c.ry), 0x0101});
            } else {
                s.call("circle", {w(c.x), w(c.y), w(c.rx), w(c.ry), 1});
            }
            EXPECT_EQ(cur_x(), c.end_x);
            EXPECT_EQ(cur_y(), c.end_y);
            const std::vector<uint8_t> obround = s.frame_buffer();
            clear_screen();
            s.call("wide_line", {w(c.line[0]), w(c.line[1]), w(c.line[2]), w(c.line[3]), w(c.line[4]), 2});
            EXPECT_EQ(obround, s.frame_buffer()) << c.rx << " by " << c.ry << (rel ? " relative" : "");
        }
    }
}

TEST_F(FilledObrounds, ShapeFillsTheBox) {
    s.call("circle", {w(10), w(5), w(6), w(3), 1});
    // Band x 7..13 by rows 2..8 and discs of radius 3 at (7, 5) and (13, 5).
    EXPECT_EQ(picture(3, 1, 15, 9),
              "...............\n"
              "...#########...\n"
              "..###########..\n"
              ".#############.\n"
              ".#############.\n"
              ".#############.\n"
              "..###########..\n"
              "...#########...\n"
              "...............\n");
    // Half-height 1: no discs, a plain band three rows high.
    clear_screen();
    s.call("circle", {w(100), w(100), w(5), w(1), 1});
    EXPECT_EQ(picture(94, 98, 13, 5),
              ".............\n"
              "..#########..\n"
              "..#########..\n"
              "..#########..\n"
              ".............\n");
}

TEST_F(FilledObrounds, RejectedShapesStayAtTheCentre) {
    window(100, 100, 200, 200);
    struct Case { int x, y, rx, ry; };
    const Case cases[] = {
        {150, 150, 0, 9},    // a zero radius
        {260, 150, 40, 20},  // the box right of the window
        {150, 40, 9, 50},    // above it
    };
    for (const Case& c : cases) {
        s.call("circle", {w(c.x), w(c.y), w(c.rx), w(c.ry), 1});
        EXPECT_TRUE(lit().empty()) << c.x << "," << c.y;
        EXPECT_EQ(cur_x(), c.x);
        EXPECT_EQ(cur_y(), c.y);
    }
}


}  // namespace
