// Pixel lists: the first point absolute and always taken, offsets from it
// (not cumulative), the end at a (0, 0) pair or at the count, the count's
// cap, sums beyond 16 bits, points cut to the window and to the screen,
// and the current position left alone. Every call runs on both builds.
#include "draw_support.h"

namespace {

using namespace drawtest;

struct PixelLists : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    PixelLists() {
    }
    void pixel_list(int count, host::FarPtr words) {
        std::vector<uint16_t> args{w(count)};
        host::push_far(args, words);
        s.call("pixel_list", args);
    }
    void pixel_list(int count, const std::vector<int16_t>& words) { pixel_list(count, s.place_words(words)); }
};

TEST_F(PixelLists, FirstPointThenOffsetsFromIt) {
    struct Case { const char* what; int count; std::vector<int16_t> words; bool xor_mode; Pixels lit; };
    const Case cases[] = {
        {"count 0", 0, {100, 100, 1, 0}, false, pixels({{100, 100}})},
        {"count 1", 1, {100, 100, 1, 0}, false, pixels({{100, 100}})},
        {"negative count", -3, {100, 100, 1, 0}, false, pixels({{100, 100}})},
        {"ends at (0, 0)", 5, {100, 100, 1, 0, 2, 0, 0, 0, 5, 5}, false, pixels({{100, 100}, {101, 100}, {102, 100}})},
        {"ends at the count", 3, {100, 100, 1, 0, 2, 0, 5, 5}, false, pixels({{100, 100}, {101, 100}, {102, 100}})},
        {"not cumulative", 4, {100, 100, 1, 0, 2, 0, 3, 3}, false,
         pixels({{100, 100}, {101, 100}, {102, 100}, {103, 103}})},
        {"first point outside the window", 3, {700, 100, -650, 0, -600, 5}, false, pixels({{50, 100}, {100, 105}})},
        {"a point twice cancels in XOR", 4, {10, 10, 1, 1, 2, 2, 1, 1}, true, pixels({{10, 10}, {12, 12}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_screen();
        write_mode(c.xor_mode ? mcga::WriteMode::Xor : mcga::WriteMode::Or);
        move_to(-7, 9);
        pixel_list(c.count, c.words);
        EXPECT_EQ(lit(), c.lit);
        EXPECT_EQ(cur_x(), -7);
        EXPECT_EQ(cur_y(), 9);
    }
}

TEST_F(PixelLists, CountsAbove8190AreCapped) {
    // Pairs 2..8190 offset (1, 0); from pair 8191 on, (2, 0): no (0, 0) pair
    // would end the list before them.
    std::vector<int16_t> words{100, 100};
    for (int k = 2; k <= 8200; ++k) {
        words.push_back(k <= 8190 ? 1 : 2);
        words.push_back(0);
    }
    const host::FarPtr list = s.place_words(words);
    for (const int count : {8190, 8191, 9000, 32767}) {
        SCOPED_TRACE("count " + std::to_string(count));
        clear_screen();
        pixel_list(count, list);
        EXPECT_EQ(lit(), pixels({{100, 100}, {101, 100}}));
    }
}

TEST_F(PixelLists, SumsBeyondSixteenBitsAreNotPlotted) {
    // World -32768 is device column 0: a sum that wrapped from the top of
    // the range to its bottom would show on the screen's left.
    window(-32768, 0, 32767, 479);
    pixel_list(3, {32700, 100, 100, 0, 5, 0});
    pixel_list(4, {-32700, 100, 10, 5, -100, 0, 0, 0});
    EXPECT_EQ(lit(), pixels({{68, 100}, {78, 105}}));
}

TEST_F(PixelLists, PointsOffTheScreenAreDroppedWithoutWrapping) {
    // The window reaches past the screen's right and bottom edges, and with
    // the second origin past its top and left.
    window(0, 0, 700, 500);
    pixel_list(5, {645, 10, -10, 0, -6, 0, 0, 470, -645, -11});
    origin(-10, -10);
    pixel_list(3, {3, 3, 10, 10, 7, 0});
    EXPECT_EQ(lit(), pixels({{635, 10}, {639, 10}, {3, 3}}));
}


}  // namespace
