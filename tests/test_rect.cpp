// The rectangle entries: the shared front end (reject, clamp, map, cut to
// the screen) and the three rasterisers with their write rules.
#include "draw_support.h"
#include "reference_model.h"

namespace {

using namespace drawtest;
using Bytes = std::vector<std::pair<int, int>>;

// The same calls on the native build and on the image MCGA640.DRV.
struct RectEntries : DrawFixture {
    RectEntries() {
    }
};

TEST_F(RectEntries, SpanMasksOfOneRow) {
    struct Case { int x1, x2; Bytes bytes; };
    const Case cases[] = {
        {13, 15, {{1, 0x07}}},
        {13, 16, {{1, 0x07}, {2, 0x80}}},
        {8, 15, {{1, 0xFF}}},
        {3, 3, {{0, 0x10}}},
        {1, 6, {{0, 0x7E}}},
        {7, 24, {{0, 0x01}, {1, 0xFF}, {2, 0xFF}, {3, 0x80}}},
    };
    for (const Case& c : cases) {
        clear_screen();
        fill_rect(c.x1, 0, c.x2, 0);
        EXPECT_EQ(bytes(), c.bytes) << c.x1 << ".." << c.x2;
    }
    clear_screen();
    fill_rect(0, 2, 639, 3);
    Bytes rows;
    for (int i = 160; i < 320; ++i) rows.push_back({i, 0xFF});
    EXPECT_EQ(bytes(), rows);
}

TEST_F(RectEntries, FillClearAndInvertFollowTheirOwnWriteRules) {
    fill_rect(2, 1, 13, 4);
    clear_rect(4, 2, 9, 3);
    invert_rect(8, 0, 15, 2);
    EXPECT_EQ(picture(0, 0, 16, 6),
              "........########\n"
              "..######......##\n"
              "..##....##....##\n"
              "..##......####..\n"
              "..############..\n"
              "................\n");
    // Clearing in XOR mode still clears, inverting still toggles, filling toggles.
    write_mode(mcga::WriteMode::Xor);
    clear_rect(0, 0, 3, 5);
    invert_rect(14, 3, 15, 4);
    fill_rect(5, 4, 10, 5);
    EXPECT_EQ(picture(0, 0, 16, 6),
              "........########\n"
              "....####......##\n"
              "........##....##\n"
              "..........######\n"
              "....#......#####\n"
              ".....######.....\n");
}

TEST_F(RectEntries, ApplyingTwiceRestoresInEveryMode) {
    for (int i = 0; i < 30; ++i) fill_rect(i * 21, i * 3, i * 21 + 9, i * 15 + 2);
    const std::vector<uint8_t> before = s.frame_buffer();
    const int rects[][4] = {{0, 0, 639, 479}, {3, 5, 3, 300}, {13, 7, 16, 9}, {9, 9, 9, 9}, {100, 20, 531, 401}};
    for (int mode = 0; mode < 2; ++mode) {
        write_mode(mode ? mcga::WriteMode::Xor : mcga::WriteMode::Or);
        for (const auto& r : rects) {
            invert_rect(r[0], r[1], r[2], r[3]);
            EXPECT_NE(s.frame_buffer(), before);
            invert_rect(r[0], r[1], r[2], r[3]);
            EXPECT_EQ(s.frame_buffer(), before);
            if (mode) {
                fill_rect(r[0], r[1], r[2], r[3]);
                fill_rect(r[0], r[1], r[2], r[3]);
                EXPECT_EQ(s.frame_buffer(), before);
            }
        }
    }
}

TEST_F(RectEntries, SingleColumnAndSinglePixel) {
    fill_rect(9, 10, 9, 12);
    const Pixels column = lit();
    EXPECT_EQ(column, pixels({{9, 10}, {9, 11}, {9, 12}}));
    clear_screen();
    line(9, 10, 9, 12);
    EXPECT_EQ(lit(), column);
    fill_rect(0, 20, 20, 22);
    clear_rect(5, 20, 5, 22);
    invert_rect(7, 21, 7, 21);
    EXPECT_EQ(picture(0, 20, 22, 3),
              "#####.###############.\n"
              "#####.#.#############.\n"
              "#####.###############.\n");
}

TEST_F(RectEntries, ZoomFourMapsFourUnitsToOneColumn) {
    zoom(4);
    origin(100, 50);
    fill_rect(0, 0, 3, 9);
    EXPECT_EQ(lit(), pixels({{100, 50}, {100, 51}, {100, 52}}));
    invert_rect(0, 0, 7, 0);
    EXPECT_EQ(picture(100, 50, 3, 3), ".#.\n#..\n#..\n");
}

TEST_F(RectEntries, CornersAreNeverSwappedAndTheWindowCuts) {
    window(10, 20, 100, 200);
    origin(0, 0);
    fill_rect(21, 30, 20, 40);   // x1 = x2 + 1
    fill_rect(20, 41, 30, 40);   // y1 = y2 + 1
    fill_rect(0, 30, 9, 40);     // x2 = xmin - 1
    fill_rect(101, 30, 300, 40); // x1 = xmax + 1
    fill_rect(20, 0, 30, 19);    // y2 = ymin - 1
    EXPECT_TRUE(lit().empty());
    fill_rect(0, 25, 10, 26);    // x2 = xmin: the leftmost column
    EXPECT_EQ(lit(), pixels({{0, 5}, {0, 6}}));
    clear_screen();
    fill_rect(-50, -50, 5000, 5000);
    const Pixels p = lit();
    EXPECT_EQ(p.size(), 91u * 181u);
    EXPECT_TRUE(p.count({0, 0}) && p.count({90, 180}) && !p.count({91, 180}) && !p.count({90, 181}));
}

TEST_F(RectEntries, OffScreenMappingIsCutToTheScreen) {
    window(0, 0, 3000, 3000);
    origin(-500, -300);
    fill_rect(0, 0, 3000, 3000);
    EXPECT_EQ(s.frame_buffer(), std::vector<uint8_t>(38400, 0xFF));
    for (uint32_t a = 0xA0000 + 38400; a < 0xB0000; ++a) ASSERT_EQ(s.machine().read8(a), 0) << std::hex << a;
    clear_rect(490, 290, 510, 310);   // device -10..10, -10..10
    invert_rect(1130, 770, 1200, 900); // device 630..700, 470..600
    EXPECT_EQ(picture(0, 0, 12, 1), "...........#\n");
    EXPECT_EQ(picture(0, 10, 12, 2), "...........#\n############\n");
    EXPECT_EQ(picture(628, 469, 12, 2), "############\n##..........\n");
    EXPECT_FALSE(s.pixel(639, 479));
    // Nothing of a rectangle wholly off the screen, on either side.
    const std::vector<uint8_t> before = s.frame_buffer();
    clear_rect(0, 0, 400, 3000);
    clear_rect(1200, 0, 3000, 3000);
    clear_rect(0, 0, 3000, 250);
    EXPECT_EQ(s.frame_buffer(), before);
}

TEST_F(RectEntries, FarCornerDoesNotWrapIntoTheWindow) {
    window(10000, 0, 10639, 479);
    origin(0, 0);
    fill_rect(-30000, 5, 10003, 5);  // x1 - xmin does not fit 16 bits
    EXPECT_EQ(picture(0, 5, 6, 1), "####..\n");
    EXPECT_EQ(lit().size(), 4u);
}

TEST_F(RectEntries, EmptyClipWindowDrawsNothing) {
    fill_rect(0, 0, 639, 479);
    const std::vector<uint8_t> before = s.frame_buffer();
    window(100, 0, 99, 479);
    clear_rect(0, 0, 639, 479);
    invert_rect(0, 0, 639, 479);
    window(0, 300, 639, 299);
    clear_rect(0, 0, 639, 479);
    EXPECT_EQ(s.frame_buffer(), before);
}


}  // namespace
