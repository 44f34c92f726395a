// Bitmap text: where cells land, clipping, overbars and blank cells, the
// write mode, and the current position.
#include "bitmap_text_fixture.h"

namespace {

using namespace bitmap_text_test;
using Rows = std::vector<std::string>;

using BitmapText = TextFixture;

TEST_F(BitmapText, CapitalAAlignedAndStraddling) {
    const Rows a = {
        "..###...",
        ".#...#..",
        "#.....#.",
        "#.....#.",
        "#######.",
        "#.....#.",
        "#.....#.",
        "........",
    };
    text("A", 16, 20);
    EXPECT_EQ(picture(16, 13, 8, 8), a);
    text("A", 43, 40);  // columns 43..50: bytes 5 and 6
    EXPECT_EQ(picture(43, 33, 8, 8), a);
    // Nothing outside the two cells.
    EXPECT_EQ(ink(), 2 * 20);
    EXPECT_EQ(st().current_x, 43);
    EXPECT_EQ(st().current_y, 40);
}

}  // namespace
