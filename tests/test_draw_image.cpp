// draw_image on both builds: the cut to the clip window in whole bytes, the
// mapping of the corner, the shifted row transfer, the eight orientations,
// XOR, and the calls that draw nothing but still move the position. Whole
// frame buffers are compared with small pictures or with the model of
// image_model.h.
#include <algorithm>
#include <random>

#include "draw_support.h"
#include "image_model.h"

namespace {

using namespace drawtest;
using imagemodel::Mono;
using mcga::FarPtr;

// A 16 x 10 source, two bytes a row, that no turn or mirror maps onto itself.
const char* const kSource16x10[] = {
    "################",
    "#..............#",
    "#.####.........#",
    "#.#............#",
    "#.###....##....#",
    "#.#.....#..#...#",
    "#.#.....#..#...#",
    "#........##....#",
    "#..............#",
    "#######.........",
};

// Rows of '#' and '.' as a MonoImage `bytes` bytes wide; bits past a row's
// text are 0, unless `tail` sets them.
Mono mono(std::initializer_list<const char*> rows, int bytes, bool tail = false) {
    Mono m = imagemodel::blank(static_cast<int>(rows.size()), bytes);
    int y = 0;
    for (const char* r : rows) {
        const std::string row(r);
        for (int x = 0; x < 8 * bytes; ++x)
            if (x < static_cast<int>(row.size()) ? row[x] == '#' : tail) m.set(x, y);
        ++y;
    }
    return m;
}

Mono source16x10() {
    Mono m = imagemodel::blank(10, 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            if (kSource16x10[y][x] == '#') m.set(x, y);
    return m;
}

struct ImageFixture : DrawFixture {
    imagemodel::View view;

    // The same calls on the native build and on the image MCGA640.DRV.
    ImageFixture() {
    }

    // The ScratchBuffer (and a ZoomTable for divisors up to 200).
    void acquire() {
        acquire_memory(s, 200);
    }
    void draw(FarPtr img, int rows, int bytes, int dx, int dy, int a = 0, int b = 0, int code = 0) {
        s.call("draw_image", {img.seg, img.off, w(rows), w(bytes), w(dx), w(dy), w(a), w(b), w(code)});
    }
    FarPtr place(const Mono& m) { return s.place(m.data); }
    // Draws the oriented copy of `src` at the current position (x, y).
    void draw_oriented(const Mono& src, int a, int b, int code, int x, int y) {
        const Mono d = imagemodel::oriented(src, a, b, code);
        move_to(x, y);
        draw(place(src), d.rows, d.bytes, 0, 0, a, b, code);
    }
    std::vector<uint8_t> scratch() {
        const FarPtr buf = s.machine().driver().state.scratch_buffer;
        return buf.seg == 0 ? std::vector<uint8_t>{} : s.machine().read_bytes(buf, 16384);
    }
    // The model's screen after drawing `img` at world (x, y) onto `before`.
    std::vector<uint8_t> model(std::vector<uint8_t> before, int x, int y, const Mono& img) const {
        imagemodel::draw(before, view, x, y, img);
        return before;
    }
};

using DrawImage = ImageFixture;

// Columns cut in whole bytes: a 3-byte image at x = -5 loses its first
// byte (5 columns, taken up to 8); at -23 and at 635 all three go, though
// a pixel of it would fall inside the window.
TEST_F(DrawImage, LeftAndRightCutsAreWholeBytes) {
    const FarPtr img = place(mono({"#.#.#.#.##..##..###...##"}, 3));
    struct Case { int x; const char* left; const char* right; };
    const Case cases[] = {
        {-5, "...##..##..###...##.....", "........................"},
        {-23, "........................", "........................"},
        {0, "#.#.#.#.##..##..###...##", "........................"},
        {613, "........................", ".#.#.##..##..###...##..."},  // 613..636 fits
        {620, "........................", "....#.#.#.#.##..##......"},  // 4 columns over: the last byte goes
        {635, "........................", "........................"},
    };
    for (const Case& c : cases) {
        clear_screen();
        move_to(c.x, 0);
        draw(img, 1, 3, 0, 0);
        EXPECT_EQ(picture(0, 0, 24, 1), std::string(c.left) + "\n") << "x = " << c.x;
        EXPECT_EQ(picture(616, 0, 24, 1), std::string(c.right) + "\n") << "x = " << c.x;
    }
}

// A window that maps partly off the screen: rows above or below it and
// bytes with a pixel beyond its left or right edge are left out, and
// nothing is written outside the frame buffer (the emulator checks every
// write of the image).
TEST_F(DrawImage, WhatTheMappingPutsOffTheScreenIsCut) {
    const Mono img = mono({"#######.########", "#.....#.#......#", "#######.########"}, 2, false);
    const FarPtr p = place(img);
    struct Case { int ox, oy, x, y; };
    const Case cases[] = {{-12, -1, 0, 0}, {-3, 0, 0, 0}, {630, 478, 0, 0}, {620, 100, 4, 0}, {0, 478, 633, 0}, {-40, 0, 0, 0}};
    for (const Case& c : cases) {
        clear_screen();
        origin(c.ox, c.oy);
        view.ox = c.ox;
        view.oy = c.oy;
        move_to(c.x, c.y);
        draw(p, 3, 2, 0, 0);
        EXPECT_EQ(s.frame_buffer(), model(std::vector<uint8_t>(38400, 0), c.x, c.y, img)) << c.ox << "," << c.oy;
    }
    clear_screen();
    origin(-3, 478);  // the first byte starts at column -3, the last row below the screen
    move_to(0, 0);
    draw(p, 3, 2, 0, 0);
    EXPECT_EQ(picture(0, 476, 16, 4),
              "................\n"
              "................\n"
              ".....########...\n"
              ".....#......#...\n");
}

// At divisor 2 an image at y = -3 loses ceil(3 / 2) = 2 rows at the top,
// and its corner maps to -(3 div 2) = -1: image row 2 lands on row 1.
TEST_F(DrawImage, TopCutAndCornerAtDivisorTwo) {
    zoom(2);
    const FarPtr img = place(mono({"#.......", "##......", "###.....", "####....", "#####..."}, 1));
    move_to(0, -3);
    draw(img, 5, 1, 0, 0);
    EXPECT_EQ(picture(0, 0, 8, 5),
              "........\n"
              "###.....\n"
              "####....\n"
              "#####...\n"
              "........\n");
    // The bottom and right edges cut the same way: window 0..39 x 0..9 at
    // divisor 2 keeps device rows 0..4 of an image at world (24, 4).
    clear_screen();
    window(0, 0, 39, 9);
    move_to(24, 4);
    draw(img, 5, 1, 0, 0);
    EXPECT_EQ(picture(8, 0, 16, 6),
              "................\n"
              "................\n"
              "....#...........\n"
              "....##..........\n"
              "....###.........\n"
              "................\n");
    clear_screen();
    move_to(34, 0);  // 8 x 2 = 16 units wide from 34: overhangs 39 by 10 units, 5 pixels: the byte goes
    draw(img, 5, 1, 0, 0);
    EXPECT_TRUE(lit().empty());
}

// Overhangs beyond what the ZoomTable covers are divided exactly: at
// divisor 2 (1280 words filled) an image 3200 units wide at x = -2000 loses
// 1000 columns, 125 bytes, and its byte 125 lands on device column 0.
TEST_F(DrawImage, CutsReachPastTheZoomTable) {
    zoom(2);
    window(0, 0, 1279, 959);
    std::vector<uint8_t> data(3 * 200);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
    move_to(-2000, 0);
    draw(s.place(data), 3, 200, 0, 0);
    std::vector<uint8_t> expect(38400, 0);
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 75; ++j) expect[static_cast<size_t>(80 * r + j)] = data[static_cast<size_t>(200 * r + 125 + j)];
    EXPECT_EQ(s.frame_buffer(), expect);
}

// x = 100 is bit position 4: each row touches bytes + 1 frame-buffer bytes,
// the previous byte's low bits in front of the next one's high bits.
TEST_F(DrawImage, ShiftedRowsSpillIntoOneMoreByte) {
    const FarPtr img = s.place({0xF1, 0x8F, 0xFF, 0x01});
    move_to(100, 3);
    draw(img, 2, 2, 0, 0);
    using Bytes = std::vector<std::pair<int, int>>;
    EXPECT_EQ(bytes(), (Bytes{{252, 0x0F}, {253, 0x18}, {254, 0xF0}, {332, 0x0F}, {333, 0xF0}, {334, 0x10}}));
    // Byte-aligned rows write one byte per image byte.
    clear_screen();
    move_to(96, 3);
    draw(img, 2, 2, 0, 0);
    EXPECT_EQ(bytes(), (Bytes{{252, 0xF1}, {253, 0x8F}, {332, 0xFF}, {333, 0x01}}));
}

TEST_F(DrawImage, SetBitsOrIntoTheScreenAndXorTwiceRestoresIt) {
    fill_rect(0, 0, 639, 2);
    fill_rect(100, 10, 130, 30);
    const std::vector<uint8_t> before = s.frame_buffer();
    const Mono img = mono({"##..##..#.#.#.#.", "..##..##.#.#.#.#", "################"}, 2);
    move_to(98, 1);
    draw(place(img), 3, 2, 0, 0);
    EXPECT_EQ(s.frame_buffer(), model(before, 98, 1, img));  // clear bits leave the screen alone
    acquire();
    write_mode(mcga::WriteMode::Xor);
    const std::vector<uint8_t> mid = s.frame_buffer();
    const Mono src = source16x10();
    for (int code = 0; code < 8; ++code) {
        const int x = 97 + 3 * code, y = 5 + code;
        draw_oriented(src, 15, 9, code, x, y);
        EXPECT_NE(s.frame_buffer(), mid) << "code " << code;
        draw_oriented(src, 15, 9, code, x, y);
        EXPECT_EQ(s.frame_buffer(), mid) << "code " << code;
    }
}

// Codes 3, 6 and 4 of the 16 x 10 source, as the host passes them: code 3
// is drawn 16 rows of 2 bytes, its rightmost column the source's top row
// read downwards; 6 is the source upside down; 4 mirrored left to right.
TEST_F(DrawImage, QuarterTurnAndMirrorsOfASixteenByTenSource) {
    acquire();
    const FarPtr img = place(source16x10());
    move_to(40, 20);
    struct Case { int code, rows; const char* picture; };
    const Case cases[] = {
        {3, 16,
         "##########......\n"
         "#........#......\n"
         "#..#####.#......\n"
         "#....#.#.#......\n"
         "#....#.#.#......\n"
         "#......#.#......\n"
         "#........#......\n"
         ".........#......\n"
         "...##....#......\n"
         "..#..#...#......\n"
         "..#..#...#......\n"
         "...##....#......\n"
         ".........#......\n"
         ".........#......\n"
         ".........#......\n"
         ".#########......\n"},
        {6, 10,
         "#######.........\n"
         "#..............#\n"
         "#........##....#\n"
         "#.#.....#..#...#\n"
         "#.#.....#..#...#\n"
         "#.###....##....#\n"
         "#.#............#\n"
         "#.####.........#\n"
         "#..............#\n"
         "################\n"},
        {4, 10,
         "################\n"
         "#..............#\n"
         "#.........####.#\n"
         "#............#.#\n"
         "#....##....###.#\n"
         "#...#..#.....#.#\n"
         "#...#..#.....#.#\n"
         "#....##........#\n"
         "#..............#\n"
         ".........#######\n"},
    };
    for (const Case& c : cases) {
        clear_screen();
        draw(img, c.rows, 2, 0, 0, 15, 9, c.code);
        EXPECT_EQ(picture(40, 20, 16, c.rows), c.picture) << "code " << c.code;
    }
    // Only the low byte of the code counts.
    const std::string mirrored = picture(40, 20, 16, 10);
    clear_screen();
    draw(img, 10, 2, 0, 0, 15, 9, 0x304);
    EXPECT_EQ(picture(40, 20, 16, 10), mirrored);
}

// Every orientation of an 11 x 7 source whose tail bits are set, at a
// shifted position and cut by the window, against the model: codes 0 and 6
// copy the tail bits along, the turns and the other mirrors draw none.
TEST_F(DrawImage, EightOrientationsMatchTheModel) {
    acquire();
    const Mono src = mono({"###########", "#.........#", "#.##......#", "#.#.......#", "#....#....#", "#...###...#", "#######...."},
                          2, true);
    window(20, 10, 600, 400);
    view = {20, 10, 600, 400, 0, 0, 1, false};
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Mono d = imagemodel::oriented(src, 10, 6, code);
        for (const auto& [x, y] : {std::pair{103, 50}, std::pair{17, 6}, std::pair{595, 396}}) {
            clear_screen();
            draw_oriented(src, 10, 6, code, x, y);
            EXPECT_EQ(s.frame_buffer(), model(std::vector<uint8_t>(38400, 0), x, y, d)) << x << "," << y;
        }
    }
    // The oriented copies, as the driver leaves them: the turn in the lower
    // half, the rows reversed in the upper half.
    draw_oriented(src, 10, 6, 7, 100, 100);
    const std::vector<uint8_t> buf = scratch();
    const Mono turned = imagemodel::oriented(src, 10, 6, 7), mirrored = imagemodel::oriented(src, 10, 6, 6);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 11), turned.data);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 0x2000, buf.begin() + 0x2000 + 14), mirrored.data);
}

// Clipping, mapping and the screen cut against the model, over seeded random
// windows, origins, divisors, sizes and positions, some far off the window
// (overhangs beyond the ZoomTable, sizes whose 16-bit products would wrap)
// and some mapped partly off the screen.
TEST_F(DrawImage, RandomPlacementsMatchTheModel) {
    acquire();
    const FarPtr img = s.reserve(3 * 4100);  // one host buffer, rewritten for every case
    std::mt19937 rng(14);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto word = [](int v) { return std::clamp(v, -32768, 32767); };
    for (int i = 0; i < 60; ++i) {
        const int z = i % 3 == 0 ? 1 : pick(1, 8) * (i % 7 == 0 ? 20 : 1);
        const int xmin = pick(-200, 300), ymin = pick(-200, 200);
        const int width = std::min(639 * z, 30000) - pick(0, 300), height = std::min(479 * z, 30000) - pick(0, 200);
        const int ox = pick(-40, 60), oy = pick(-40, 60);
        view = {xmin, ymin, xmin + width, ymin + height, ox, oy, z, i % 2 == 1};
        const bool huge = i % 10 == 9;
        Mono m = huge ? imagemodel::blank(3, 4100) : imagemodel::blank(pick(1, 40), pick(1, 12));
        for (uint8_t& b : m.data) b = static_cast<uint8_t>(pick(0, 255));
        const int x = huge ? -32000 : word(xmin + pick(-100 * z, width + 20 * z));
        const int y = huge ? ymin + 10 : word(ymin + pick(-30 * z, height + 10 * z));
        SCOPED_TRACE("case " + std::to_string(i) + ": zoom " + std::to_string(z) + ", at " + std::to_string(x) + "," +
                     std::to_string(y) + ", " + std::to_string(m.rows) + " x " + std::to_string(m.bytes));
        zoom(static_cast<uint16_t>(z));
        window(xmin, ymin, xmin + width, ymin + height);
        origin(ox, oy);
        write_mode(view.xor_mode ? mcga::WriteMode::Xor : mcga::WriteMode::Or);
        s.on_both([&](pcmodel::Machine& mc) { mc.write_bytes(img, m.data); });
        const std::vector<uint8_t> before = s.frame_buffer();
        move_to(x, y);
        draw(img, m.rows, m.bytes, 0, 0);
        EXPECT_EQ(s.frame_buffer(), model(before, x, y, m));
        if (HasFailure()) break;
    }
}

// Calls that draw nothing: the position still moves by (dx, dy), and the
// screen and the ScratchBuffer stay as they were.
TEST_F(DrawImage, RejectedImagesStillMoveThePosition) {
    const FarPtr img = place(source16x10());
    move_to(50, 50);
    draw(img, 16, 2, 3, 4, 15, 9, 3);  // no ScratchBuffer: only code 0 can be drawn
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur_x(), 53);
    EXPECT_EQ(cur_y(), 54);
    draw(img, 10, 2, 0, 0);
    EXPECT_FALSE(lit().empty());
    clear_screen();

    acquire();
    window(0, 0, 300, 200);
    struct Case { const char* why; int rows, bytes, dx, dy, a, b, code; };
    const Case cases[] = {
        {"x beyond xmax", 10, 2, 201, 0, 15, 9, 0},
        {"y beyond ymax", 10, 2, 0, 101, 15, 9, 0},
        {"ends left of the window", 10, 2, -117, 0, 15, 9, 6},
        {"code 8", 10, 2, 1, 1, 15, 9, 8},
        {"code 0x1FF", 10, 2, 1, 1, 15, 9, 0x1FF},
        {"rows 0", 0, 2, 1, 1, 15, 9, 0},
        {"bytes -1", 10, -1, 1, 1, 15, 9, 0},
        {"drawn size not the orientation's", 10, 2, 1, 1, 15, 9, 3},
        {"too large to turn", 300, 38, 1, 1, 299, 300, 1},
        {"source rows over 127 bytes", 2, 128, 1, 1, 1020, 1, 2},
        {"negative source width", 1, 1, 1, 1, -7, 0, 2},
    };
    const FarPtr buf = s.machine().driver().state.scratch_buffer;
    s.on_both([&](pcmodel::Machine& m) { m.write_bytes(buf, std::vector<uint8_t>(16384, 0x5A)); });
    for (const Case& c : cases) {
        move_to(100, 100);
        draw(img, c.rows, c.bytes, c.dx, c.dy, c.a, c.b, c.code);
        EXPECT_EQ(cur_x(), 100 + c.dx) << c.why;
        EXPECT_EQ(cur_y(), 100 + c.dy) << c.why;
        EXPECT_TRUE(lit().empty()) << c.why;
        EXPECT_EQ(scratch(), std::vector<uint8_t>(16384, 0x5A)) << c.why;
    }
}


}  // namespace
