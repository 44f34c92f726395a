// The solid and dashed line rasterisers, reached through the line entries
// with the clip window covering the screen at divisor 1 and origin (0, 0),
// where world and device coordinates are the same; the same calls on the
// native build and on the image MCGA640.DRV.
#include "draw_support.h"

namespace {

using namespace drawtest;
using Bytes = std::vector<std::pair<int, int>>;

struct RasterImages : DrawFixture {
    RasterImages() {
    }
};

struct SolidLineRaster : RasterImages {};

TEST_F(SolidLineRaster, HorizontalSpansAndVerticalRunsWriteTheseBytes) {
    struct Case { int x1, y1, x2, y2; Bytes bytes; };
    const Case cases[] = {
        {3, 0, 7, 0, {{0, 0x1F}}},
        {3, 0, 10, 0, {{0, 0x1F}, {1, 0xE0}}},
        {0, 0, 7, 0, {{0, 0xFF}}},
        {0, 0, 8, 0, {{0, 0xFF}, {1, 0x80}}},
        {5, 2, 5, 2, {{160, 0x04}}},
        {13, 1, 15, 1, {{81, 0x07}}},
        {13, 1, 16, 1, {{81, 0x07}, {82, 0x80}}},
        {6, 3, 25, 3, {{240, 0x03}, {241, 0xFF}, {242, 0xFF}, {243, 0xC0}}},
        {9, 10, 9, 12, {{801, 0x40}, {881, 0x40}, {961, 0x40}}},
        {639, 477, 639, 479, {{38239, 0x01}, {38319, 0x01}, {38399, 0x01}}},
    };
    for (const Case& c : cases) {
        clear_screen();
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(bytes(), c.bytes) << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
}

TEST_F(SolidLineRaster, FullRowWritesAllEightyBytes) {
    line(0, 479, 639, 479);
    const Bytes b = bytes();
    ASSERT_EQ(b.size(), 80u);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(b[i], (std::pair<int, int>{38320 + i, 0xFF}));
}

TEST_F(SolidLineRaster, DiagonalsAndBresenhamWalksInEitherOrder) {
    struct Case { int x1, y1, x2, y2; Pixels expected; };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {10, 5, 7, 8, {{10, 5}, {9, 6}, {8, 7}, {7, 8}}},
        {6, 1, 9, 4, {{6, 1}, {7, 2}, {8, 3}, {9, 4}}},
        // Mostly vertical: one pixel a row, ties take no step.
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {5, 0, 3, 4, {{5, 0}, {5, 1}, {4, 2}, {4, 3}, {3, 4}}},
        // Mostly horizontal going up.
        {0, 3, 6, 0, {{0, 3}, {1, 3}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 0}}},
        // Crossing byte boundaries in both directions.
        {6, 0, 10, 4, {{6, 0}, {7, 1}, {8, 2}, {9, 3}, {10, 4}}},
        {9, 0, 5, 4, {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 4}}},
    };
    for (const Case& c : cases) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            clear_screen();
            if (reversed) line(c.x2, c.y2, c.x1, c.y1); else line(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(lit(), c.expected) << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")"
                                         << (reversed ? " reversed" : "");
        }
    }
}

TEST_F(SolidLineRaster, PictureOfAShallowLine) {
    line(1, 1, 12, 4);
    EXPECT_EQ(picture(0, 0, 14, 6),
              "..............\n"
              ".##...........\n"
              "...####.......\n"
              ".......####...\n"
              "...........##.\n"
              "..............\n");
}

struct DashedLineRaster : RasterImages {};

TEST_F(DashedLineRaster, PatternCountsFromTheLeftOrTopEnd) {
    struct Case { int x1, y1, x2, y2; Pixels expected; };
    const Case cases[] = {
        {0, 0, 9, 0, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}},
        {0, 0, 0, 5, {{0, 0}, {0, 1}, {0, 4}, {0, 5}}},
        {3, 3, 3, 3, {{3, 3}}},
        // A diagonal visits the pixels of the solid diagonal.
        {0, 5, 5, 0, {{0, 5}, {1, 4}, {4, 1}, {5, 0}}},
        // Mostly vertical: counted from the top end.
        {4, 0, 0, 9, {{4, 0}, {4, 1}, {2, 4}, {2, 5}, {0, 8}, {0, 9}}},
    };
    for (const Case& c : cases) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            clear_screen();
            if (reversed) dashed(c.x2, c.y2, c.x1, c.y1); else dashed(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(lit(), c.expected) << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")"
                                         << (reversed ? " reversed" : "");
        }
    }
}

TEST_F(DashedLineRaster, XorTogglesOnlyTheOnPixels) {
    line(0, 0, 15, 0);
    write_mode(mcga::WriteMode::Xor);
    dashed(0, 0, 15, 0);
    EXPECT_EQ(picture(0, 0, 16, 1), "..##..##..##..##\n");
    dashed(15, 0, 0, 0);
    EXPECT_EQ(picture(0, 0, 16, 1), "################\n");
}

struct LineXor : RasterImages {};

// Every pixel of a line is written once, so drawing it twice in XOR mode
// gives back the screen exactly, over any background.
TEST_F(LineXor, DrawingTwiceRestoresTheScreen) {
    for (int i = 0; i < 40; ++i) line(i * 15, 0, 639 - i * 7, 479);
    const std::vector<uint8_t> before = s.frame_buffer();
    write_mode(mcga::WriteMode::Xor);
    const int lines[][4] = {{0, 0, 639, 0},   {3, 7, 3, 400},    {10, 10, 300, 310}, {600, 5, 20, 470},
                            {0, 479, 639, 0}, {100, 50, 101, 479}, {5, 200, 630, 201}, {7, 7, 7, 7}};
    for (const auto& l : lines) {
        line(l[0], l[1], l[2], l[3]);
        EXPECT_NE(s.frame_buffer(), before);
        line(l[2], l[3], l[0], l[1]);
        EXPECT_EQ(s.frame_buffer(), before) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
        dashed(l[0], l[1], l[2], l[3]);
        dashed(l[2], l[3], l[0], l[1]);
        EXPECT_EQ(s.frame_buffer(), before) << "dashed " << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    }
}


}  // namespace
