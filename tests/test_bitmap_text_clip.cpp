// Bitmap text against the clip window (whole-string vertical test, cells
// dropped at the left, the run that stops at the right), cells that would
// map off the screen, the scan limit of the NUL-terminated entries, and the
// identification line.
#include "bitmap_text_fixture.h"

#include "image/banner.h"

namespace {

using namespace bitmap_text_test;

struct BitmapTextClip : TextFixture {};

TEST_F(BitmapTextClip, WindowRules) {
    struct Case {
        const char* what;
        int xmin, ymin, xmax, ymax, ox, oy;
        const char* str;
        int x, y;
        int first, count;  // the characters drawn: str[first .. first+count-1]
    };
    const Case cases[] = {
        {"fits", 0, 0, 100, 100, 0, 0, "ABC", 10, 50, 0, 3},
        {"first cell ends on clip_xmax", 0, 0, 100, 100, 0, 0, "ABC", 92, 50, 0, 1},
        {"one column further: nothing", 0, 0, 100, 100, 0, 0, "ABC", 93, 50, 0, 0},
        {"the run stops at the right edge", 0, 0, 100, 100, 0, 0, "ABCDEFGHIJKLMNOP", 20, 50, 0, 10},
        {"left cell dropped whole", 0, 0, 100, 100, 0, 0, "ABC", -4, 50, 1, 2},
        {"cells dropped left, run stopped right", 0, 0, 100, 100, 0, 0, "ABCDEFGHIJKLMNOP", -20, 50, 3, 12},
        {"string ends left of the window", 0, 0, 100, 100, 0, 0, "ABC", -25, 50, 0, 0},
        {"starts right of the window", 0, 0, 100, 100, 0, 0, "ABC", 101, 50, 0, 0},
        {"top row above clip_ymin", 0, 0, 100, 100, 0, 0, "ABC", 10, 6, 0, 0},
        {"top row on clip_ymin", 0, 0, 100, 100, 0, 0, "ABC", 10, 7, 0, 3},
        {"baseline on clip_ymax", 0, 0, 100, 100, 0, 0, "ABC", 10, 100, 0, 3},
        {"baseline below clip_ymax", 0, 0, 100, 100, 0, 0, "ABC", 10, 101, 0, 0},
        {"mapped through window and origin", -500, 1000, -300, 1200, 33, 200, "gyp", -480, 1100, 0, 3},
        {"origin, left drop", -500, 1000, -300, 1200, 33, 200, "gyp", -510, 1007, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_screen();
        clip(c.xmin, c.ymin, c.xmax, c.ymax);
        origin(c.ox, c.oy);
        text(c.str, c.x, c.y);
        ExpectedScreen want;
        for (int i = c.first; i < c.first + c.count; ++i)
            want.cell(static_cast<uint8_t>(c.str[i]), c.x + 8 * i - c.xmin + c.ox, c.y - c.ymin + c.oy);
        EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
        EXPECT_EQ(st().current_x, c.x);
        EXPECT_EQ(st().current_y, c.y);
    }
}

TEST_F(BitmapTextClip, LeftDropAsAPicture) {
    clip(0, 0, 100, 100);
    text("I.l", -4, 12);
    // The I starting at -4 is gone whole although four of its columns are
    // inside; the period lands on column 4, the l on 12.
    const Rows want = {
        ".............##.....",
        "..............#.....",
        "..............#.....",
        "..............#.....",
        "..............#.....",
        "......##......#.....",
        "......##.......##...",
        "....................",
    };
    EXPECT_EQ(picture(0, 5, 20, 8), want);
    EXPECT_EQ(ink(), 4 + 9);  // nothing of the I anywhere
}

// The window placed so that it maps off the screen is outside what the host
// may ask; cells whose mapped place leaves the screen are skipped (the whole
// string when its rows do), and nothing is written outside the frame buffer.
TEST_F(BitmapTextClip, CellsMappedOffTheScreenAreSkipped) {
    ExpectedScreen want;
    origin(600, 0);  // world 0..639 maps to device 600..1239
    text("ABCDEFG", 0, 20);
    want.cells("ABCDE", 600, 20);  // 600..632; 640 and beyond are skipped
    origin(-20, 0);
    text("HIJK", 0, 40);
    want.cells("K", 4, 40);  // -20, -12, -4 are skipped
    origin(0, 470);
    text("LMN", 0, 20);  // baseline row 490: the string is left out
    origin(0, -10);
    text("OPQ", 0, 16);  // top row -1: left out
    origin(0, -5);
    text("\xD2", 100, 12);  // baseline row 7: the bar would be on row -2
    want.cells("R", 100, 7);
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
    EXPECT_TRUE(beyond_frame_buffer_clean());
}

// The scan limit: N = limit + 1 bytes at most, never more than 255. The
// window reaches 250 cells left of the screen, so the characters at
// index 250 and beyond land on columns 0, 8, 16 ...
TEST_F(BitmapTextClip, ScanLimits) {
    std::string long_string;
    for (int i = 0; i < 300; ++i) long_string += static_cast<char>('A' + i % 26);
    struct Case { int limit; std::string str; int x; std::string drawn; };
    const Case cases[] = {
        {5, "abc", 0, "abc"},
        {5, "abcdefgh", 0, "abcdef"},
        {0, "xyz", 0, "x"},
        {0, "", 0, ""},
        {1, "xyz", 0, "xy"},
        {-1, "xyz", 0, ""},
        {-32768, "xyz", 0, ""},
        {253, long_string, -2000, long_string.substr(250, 4)},
        {254, long_string, -2000, long_string.substr(250, 5)},
        {1000, long_string, -2000, long_string.substr(250, 5)},
        {32766, long_string, -2000, long_string.substr(250, 5)},
        {32767, long_string, -2000, long_string.substr(250, 5)},
    };
    clip(-2000, 0, 639, 479);
    origin(-2000, 0);  // world x maps to device x
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        clear_screen();
        text_cstr(c.limit, c.str, c.x, 30);
        ExpectedScreen want;
        want.cells(c.drawn, c.x < 0 ? 0 : c.x, 30);
        EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
        // The TextBuffer never holds more than its 255 characters.
        const uint8_t* tb = s.machine().driver().text_buffer;
        const size_t expect_len = c.x < 0 ? 250 + c.drawn.size() : c.drawn.size();
        EXPECT_EQ(tb[0], expect_len);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tb + 1), tb[0]), c.str.substr(0, expect_len));
    }
}

TEST_F(BitmapTextClip, IdentificationLineIgnoresTheMapping) {
    ExpectedScreen want;
    std::string line = std::string(mcga::kDescription) + mcga::kVersionText;
    ASSERT_EQ(line.size(), 60u);
    for (size_t i = 0; i < line.size(); ++i) want.cell(static_cast<uint8_t>(line[i] & 0x7F), 8 * int(i), 28);

    s.call("show_identification", {});
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
    // The cells occupy rows 21..28; CR and LF leave columns 464..479 blank.
    EXPECT_EQ(picture(0, 20, 8, 1), Rows{"........"});
    EXPECT_EQ(picture(464, 21, 16, 8), Rows(8, std::string(16, '.')));

    // Another mapping, divisor and current position change nothing of it.
    clear_screen();
    zoom(3);
    clip(100, 100, 200, 200);
    origin(300, 300);
    s.call("move_to", {w(-7), 9});
    s.call("show_identification", {});
    EXPECT_TRUE(same_screen(s.frame_buffer(), want.fb));
    EXPECT_EQ(st().current_x, -7);
    EXPECT_EQ(st().current_y, 9);
    EXPECT_EQ(st().clip_xmin, 100);
    EXPECT_EQ(st().origin_x, 300);
    EXPECT_EQ(st().zoom, 3);
}

TEST_F(BitmapTextClip, IdentificationLineFollowsTheWriteMode) {
    s.call("show_identification", {});
    const std::vector<uint8_t> once = s.frame_buffer();
    s.call("set_xor_mode", {});
    s.call("show_identification", {});
    EXPECT_TRUE(same_screen(s.frame_buffer(), std::vector<uint8_t>(38400, 0)));
    s.call("show_identification", {});
    EXPECT_TRUE(same_screen(s.frame_buffer(), once));
}

}  // namespace
