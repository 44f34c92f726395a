// The cursor: the arrow's pixels over a background at every bit position,
// where it is shown, cut or hidden, taking it away, the crosshair's toggled
// bars, and the kind switch. Every call runs on both builds (DualSession).
#include <algorithm>

#include "arc_cursor_model.h"
#include "draw_support.h"

namespace {

using namespace drawtest;

struct Cursor : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    Cursor() {
    }
    void show(int x, int y) { s.call("update_cursor", {1, w(x), w(y)}); }
    void hide() { s.call("update_cursor", {0, 0, 0}); }
    void kind(int k, int half) { s.call("set_cursor_kind", {w(k), w(half)}); }
    const mcga::CursorState& state() { return s.machine().driver().state.cursor; }

    // Columns 0..63 of rows 0..479 striped: every other column set.
    void stripes() {
        s.on_both([](pcmodel::Machine& m) {
            for (uint16_t y = 0; y < 480; ++y)
                m.write_bytes(host::FarPtr{static_cast<uint16_t>(y * 80), 0xA000}, std::vector<uint8_t>(8, 0x55));
        });
    }

    // What the arrow's picture makes of the screen `before` with its tip at
    // (x, y) and `rows` rows: '#' set, 'o' cleared, '.' as it was.
    std::vector<uint8_t> with_arrow(std::vector<uint8_t> fb, int x, int y, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 8; ++c) {
                const char p = refmodel::kArrowPicture[r][c];
                uint8_t& byte = fb[static_cast<size_t>((y + r) * 80 + (x + c) / 8)];
                const uint8_t bit = static_cast<uint8_t>(0x80 >> ((x + c) % 8));
                if (p == '#') byte |= bit;
                if (p == 'o') byte = static_cast<uint8_t>(byte & ~bit);
            }
        return fb;
    }
};

// Masked over a background, then taken away, at every bit position.
TEST_F(Cursor, ArrowOverStripesAndBackAtEveryBitPosition) {
    stripes();
    const std::vector<uint8_t> before = s.frame_buffer();
    for (int x = 16; x < 24; ++x) {
        show(x, 100);
        EXPECT_EQ(s.frame_buffer(), with_arrow(before, x, 100, 15)) << "x " << x;
        EXPECT_EQ(state().arrow_bytes_per_row, x == 16 ? 1 : 2);
        hide();
        EXPECT_EQ(s.frame_buffer(), before) << "x " << x;
    }
    // Neither write mode plays a part.
    write_mode(mcga::WriteMode::Xor);
    show(21, 30);
    EXPECT_EQ(s.frame_buffer(), with_arrow(before, 21, 30, 15));
}

TEST_F(Cursor, PicturesOfTheArrowOnABlankAndAFullScreen) {
    show(3, 0);
    EXPECT_EQ(picture(0, 0, 12, 16),
              "...#........\n"
              "...##.......\n"
              "...###......\n"
              "...####.....\n"
              "...#####....\n"
              "...######...\n"
              "...#######..\n"
              "...####.....\n"
              "...##.##....\n"
              "...#..##....\n"
              ".......##...\n"
              ".......##...\n"
              "........##..\n"
              "........##..\n"
              "............\n"
              "............\n");
    hide();
    fill_rect(0, 0, 639, 479);
    show(3, 0);
    EXPECT_EQ(picture(0, 0, 12, 16),
              "####.#######\n"
              "#####.######\n"
              "######.#####\n"
              "#######.####\n"
              "########.###\n"
              "#########.##\n"
              "##########.#\n"
              "#######....#\n"
              "#####.##.###\n"
              "####..##.###\n"
              "###.##.##.##\n"
              "######.##.##\n"
              "#######.##.#\n"
              "#######.##.#\n"
              "#######....#\n"
              "############\n");
}

// Where it is shown, cut or hidden: the right edge of the screen, its
// bottom rows (row 479 is never covered), the window's top-left corner.
TEST_F(Cursor, ShownCutOrHiddenByPosition) {
    struct Case {
        int x, y, rows;  // rows 0: hidden
    };
    const Case cases[] = {{632, 200, 15}, {633, 200, 0}, {300, 464, 15}, {300, 465, 14},
                          {300, 470, 9},  {300, 478, 1}, {300, 479, 0},  {300, 600, 0}};
    fill_rect(0, 0, 639, 479);
    const std::vector<uint8_t> full = s.frame_buffer();
    for (const Case& c : cases) {
        show(c.x, c.y);
        EXPECT_EQ(s.frame_buffer(), c.rows ? with_arrow(full, c.x, c.y, c.rows) : full) << c.x << "," << c.y;
        EXPECT_EQ(state().visible, c.rows ? 1 : 0);
        if (c.rows) {
            EXPECT_EQ(state().arrow_rows, c.rows);
        }
        hide();
    }

    // The window's left and top edges; the tip lands on the viewport origin.
    clear_screen();
    window(100, 50, 400, 300);
    origin(10, 20);
    for (const Pixel& p : {Pixel{99, 50}, Pixel{100, 49}}) {
        show(p.first, p.second);
        EXPECT_TRUE(lit().empty()) << p.first << "," << p.second;
        EXPECT_EQ(state().visible, 0);
    }
    show(100, 50);
    EXPECT_EQ(*lit().begin(), Pixel(10, 20));
    // The window's right and bottom edges play no part.
    clear_screen();
    show(600, 400);
    EXPECT_TRUE(s.pixel(510, 370));
}

// Hidden rather than written outside the frame buffer: a negative origin
// that puts the tip left of or above the screen, and at divisor 2 an offset
// past the filled part of the ZoomTable.
TEST_F(Cursor, HiddenOffTheScreenAndPastTheZoomTable) {
    for (const Pixel& o : {Pixel{-3, 0}, Pixel{0, -1}, Pixel{-32768, 0}}) {
        origin(o.first, o.second);
        show(0, 0);
        EXPECT_TRUE(lit().empty()) << o.first << "," << o.second;
        EXPECT_EQ(state().visible, 0);
    }
    zoom(2);
    window(0, 0, 2000, 2000);
    origin(-100, -300);
    show(1279, 1279);  // the last filled word, 639, on both axes
    EXPECT_EQ(*lit().begin(), Pixel(539, 339));
    for (const Pixel& p : {Pixel{1280, 1279}, Pixel{1279, 1280}}) {
        show(p.first, p.second);
        EXPECT_TRUE(lit().empty()) << p.first << "," << p.second;
    }
}

TEST_F(Cursor, TakingAwayWritesBackTheSavedBytes) {
    // Two shows leave one arrow.
    show(40, 40);
    show(200, 300);
    const std::vector<uint8_t> fb = s.frame_buffer();
    EXPECT_EQ(fb, with_arrow(std::vector<uint8_t>(38400, 0), 200, 300, 15));
    // The saved bytes go back whatever was drawn meanwhile.
    fill_rect(190, 290, 230, 330);
    hide();
    EXPECT_EQ(picture(196, 299, 16, 2), "################\n"
                                        "####........####\n");
    // A show argument whose low byte is 0 hides.
    clear_screen();
    show(50, 50);
    s.call("update_cursor", {0x0100, 50, 50});
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(state().visible, 0);
}

TEST_F(Cursor, CrosshairTogglesTwoBars) {
    kind(1, 10);
    fill_rect(95, 95, 105, 105);
    const std::vector<uint8_t> before = s.frame_buffer();
    show(100, 100);
    // Both bars toggled, up to x_max in the window (the centre twice).
    auto with_cross = [&](int x, int y, int x_max) {
        std::vector<uint8_t> fb = before;
        auto toggle = [&](int px, int py) { fb[static_cast<size_t>(py * 80 + px / 8)] ^= static_cast<uint8_t>(0x80 >> (px % 8)); };
        for (int d = -10; d <= 10; ++d) {
            toggle(x, y + d);
            if (x + d <= x_max) toggle(x + d, y);
        }
        return fb;
    };
    EXPECT_EQ(s.frame_buffer(), with_cross(100, 100, 639));
    EXPECT_TRUE(s.pixel(100, 100));  // toggled twice
    // Elsewhere: the first place is as it was; the bars are cut to the window.
    window(0, 0, 300, 300);
    show(295, 200);
    EXPECT_EQ(s.frame_buffer(), with_cross(295, 200, 300));
    hide();
    EXPECT_EQ(s.frame_buffer(), before);

    // Half-size 0 changes nothing, yet counts as shown; a negative one too.
    for (int half : {0, -4}) {
        kind(2, half);
        show(100, 100);
        EXPECT_EQ(s.frame_buffer(), before);
        EXPECT_EQ(state().visible, 1);
        hide();
        EXPECT_EQ(s.frame_buffer(), before);
    }
    // Inverting ignores the write mode.
    kind(1, 3);
    write_mode(mcga::WriteMode::Xor);
    show(50, 50);
    write_mode(mcga::WriteMode::Or);
    hide();
    EXPECT_EQ(s.frame_buffer(), before);
}

TEST_F(Cursor, SetKindHidesAndSaveStateLeavesTheCursorAlone) {
    show(60, 60);
    kind(1, 5);  // takes the arrow away
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(state().visible, 0);
    show(60, 60);
    EXPECT_EQ(lit().size(), 20u);  // two bars of 11, the centre toggled back
    s.call("save_state", {});
    kind(0, 10);  // takes the crosshair away
    EXPECT_TRUE(lit().empty());
    s.call("restore_state", {});
    EXPECT_EQ(state().kind, 0);
    EXPECT_EQ(state().half_size, 10);
    show(60, 60);
    EXPECT_EQ(s.frame_buffer(), with_arrow(std::vector<uint8_t>(38400, 0), 60, 60, 15));
    // The kind is the low byte: 0x100 is the arrow.
    kind(0x100, 7);
    EXPECT_EQ(state().kind, 0);
}


}  // namespace
