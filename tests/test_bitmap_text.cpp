// Bitmap text: where cells land at every column, the current position, the
// write mode, overbars and blank cells.
#include "bitmap_text_fixture.h"

namespace {

using namespace bitmap_text_test;

struct BitmapText : TextFixture {};

const Rows kCapitalA = {
    "..###...",
    ".#...#..",
    "#.....#.",
    "#.....#.",
    "#######.",
    "#.....#.",
    "#.....#.",
    "........",
};

TEST_F(BitmapText, CapitalAAlignedAndStraddling) {
    text("A", 16, 20);
    EXPECT_EQ(picture(16, 13, 8, 8), kCapitalA);
    text("A", 43, 40);  // columns 43..50: bytes 5 and 6
    EXPECT_EQ(picture(43, 33, 8, 8), kCapitalA);
    EXPECT_EQ(ink(), 2 * 20);  // nothing outside the two cells
}

// Every glyph at every bit position, against cells built from the font bytes;
// the right-hand cells reach column 639, the bottom ones row 479.
TEST_F(BitmapText, EveryGlyphAtEveryColumnShift) {
    std::string all;
    for (int c = 0x20; c <= 0x7F; ++c) all += static_cast<char>(c);
    ExpectedScreen want;
    for (int shift = 0; shift < 8; ++shift) {
        const int y = 9 + 12 * shift;
        text(all.substr(0, 79), shift, y);
        text(all.substr(79), shift, y + 300);
        want.cells(all.substr(0, 79), shift, y);
        want.cells(all.substr(79), shift, y + 300);
    }
    // The last cell of the screen: a cell is drawn only when its world
    // column + 8 is inside the window, so column 632 needs clip_xmax 640.
    clip(0, 0, 640, 479);
    text("\x7F\x5F", 624, 479);
    want.cells("\x7F\x5F", 624, 479);
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
}

TEST_F(BitmapText, OverbarAndBlankCells) {
    // 0xC1: capital A with the bar on row y - 9 and row y - 8 blank.
    text("\xC1", 21, 30);
    Rows bar = {"########", "........"};
    bar.insert(bar.end(), kCapitalA.begin(), kCapitalA.end());
    EXPECT_EQ(picture(21, 21, 8, 10), bar);

    // 0x81 and 0x0D take their cells without any ink, not even a bar; the
    // B after them still lands two cells on. 0xA0 is a bar over a space.
    ExpectedScreen want;
    want.cell(0xC1, 21, 30);
    text("A\x81\x0D" "B\xA0\x9F", 100, 50);
    want.cells("A", 100, 50);
    want.cells("B", 124, 50);
    want.cell(0xA0, 132, 50);
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
}

TEST_F(BitmapText, OverbarAboveTheScreenIsLeftOut) {
    // Baselines 7 and 8 put the bar on rows -2 and -1: the glyph is drawn,
    // the bar is not, and nothing lands outside the frame buffer.
    ExpectedScreen want;
    text("\xC1\xC2", 3, 7);
    text("\xC1", 64, 8);
    text("\xC1", 80, 9);  // bar on row 0
    want.cells("AB", 3, 7);
    want.cells("A", 64, 8);
    want.cell(0xC1, 80, 9);
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
    EXPECT_TRUE(beyond_frame_buffer_clean());
    EXPECT_EQ(picture(80, 0, 8, 1), Rows{"########"});
}

TEST_F(BitmapText, TextIsTransparentAndXorTwiceRestores) {
    // A background for the XOR passes to cross: text drawn in OR mode.
    text("#################", 0, 20);
    text("\xC1g_\x7F\xDF", 5, 15);
    const std::vector<uint8_t> before = s.frame_buffer();
    // OR over existing ink only adds: a glyph's 0 bits never clear.
    ExpectedScreen want;
    want.cells("#################", 0, 20);
    want.cells("\xC1g_\x7F\xDF", 5, 15);
    EXPECT_TRUE(same_screen(before, want.fb));

    xor_mode();
    for (int x : {16, 19, 40, 47}) {  // aligned and unaligned columns
        SCOPED_TRACE(x);
        text("\xC1xy_\xFF\x81Q", x, 20);
        EXPECT_FALSE(same_screen(s.frame_buffer(), before));
        text("\xC1xy_\xFF\x81Q", x, 20);
        EXPECT_TRUE(same_screen(s.frame_buffer(), before));
    }
    // XOR toggles exactly the glyphs' pixels, ink or not beneath.
    text("\xC1g_\x7F\xDF", 5, 15);
    ExpectedScreen toggled;
    toggled.cells("\xC1g_\x7F\xDF", 5, 15);
    for (size_t i = 0; i < before.size(); ++i) toggled.fb[i] ^= before[i];
    EXPECT_TRUE(same_screen(s.frame_buffer(), toggled.fb));
    // And back in OR mode, drawing twice is the same as once.
    or_mode();
    text("Ag", 300, 300);
    const std::vector<uint8_t> once = s.frame_buffer();
    text("Ag", 300, 300);
    EXPECT_TRUE(same_screen(s.frame_buffer(), once));
}

TEST_F(BitmapText, CurrentPositionIsTheStartPoint) {
    ExpectedScreen want;
    s.call("move_to", {10, 20});
    text_rel("AB", 5, 6);  // from (10, 20): drawn at (15, 26)
    want.cells("AB", 15, 26);
    EXPECT_EQ(st().current_x, 15);
    EXPECT_EQ(st().current_y, 26);
    text_rel("C", 0, 40);  // from the start point, not the end of "AB"
    want.cells("C", 15, 66);
    text("", 200, 100);  // empty: nothing drawn, the position still set
    EXPECT_EQ(st().current_x, 200);
    EXPECT_EQ(st().current_y, 100);
    text_rel("D", w(-8), 0);
    want.cells("D", 192, 100);
    text_cstr(10, "EF", 300, 200);
    want.cells("EF", 300, 200);
    text_cstr(10, "G", 8, 8, "text_cstr_rel");
    want.cells("G", 308, 208);
    EXPECT_EQ(st().current_x, 308);
    EXPECT_EQ(st().current_y, 208);
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
}

TEST_F(BitmapText, OnlyAtDivisorOne) {
    zoom(2);
    text("AB", 50, 50);
    EXPECT_EQ(ink(), 0);
    EXPECT_EQ(st().current_x, 50);
    EXPECT_EQ(st().current_y, 50);
    text_rel("AB", 3, w(-4));
    EXPECT_EQ(st().current_x, 53);
    EXPECT_EQ(st().current_y, 46);
    // The NUL-terminated entries do not even read the string: the
    // TextBuffer keeps what the last conversion left there.
    text_cstr(10, "xyz", 60, 60);
    EXPECT_EQ(s.machine().driver().text_buffer[0], 0);
    text_cstr(10, "xyz", 1, 1, "text_cstr_rel");
    EXPECT_EQ(st().current_x, 61);
    EXPECT_EQ(st().current_y, 61);
    EXPECT_EQ(s.machine().driver().text_buffer[0], 0);
    EXPECT_EQ(ink(), 0);
    // Back at divisor 1 the same call draws.
    s.call("set_zoom", {1});
    text("AB", 50, 50);
    ExpectedScreen want;
    want.cells("AB", 50, 50);
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
}

}  // namespace
