// The walks of lines with both ends on the screen: masks fixed per bit of an
// unrolled byte, decision and offset in one word, dashes by the phase of a
// byte's bits, runs down a column per bit position. Lines in every octant,
// from every bit of a byte, short and long, solid and dashed, drawn in XOR
// mode (a pixel written twice would vanish) over one another, must give the
// reference model's frame buffer on the native build and on each real-mode
// image MCGA640.DRV.
#include <random>

#include "draw_support.h"
#include "reference_model.h"

namespace {

using namespace drawtest;

struct LineWalks : DrawFixture {
    refmodel::Model m;

    LineWalks() {
    }

    void SetUp() override {
        DrawFixture::SetUp();
        m.xmin = 0; m.ymin = 0; m.xmax = 639; m.ymax = 479;
        write_mode(mcga::WriteMode::Xor);
        m.xor_mode = true;
    }
    void draw(bool dashed_line, int x1, int y1, int x2, int y2) {
        if (dashed_line) dashed(x1, y1, x2, y2); else line(x1, y1, x2, y2);
        m.line(x1, y1, x2, y2, dashed_line);
    }
};

// From each bit of a byte, to ends that cross 0, 1 or 2 byte boundaries and
// end on either side of one, in all eight octants and on both diagonals.
TEST_F(LineWalks, ShortLinesFromEveryBitInEveryOctant) {
    const int d[] = {-17, -16, -9, -8, -7, -3, -1, 0, 1, 2, 5, 8, 9, 15, 16, 17};
    for (bool dashed_line : {false, true})
        for (int b = 0; b < 8; ++b)
            for (int dx : d)
                for (int dy : d) draw(dashed_line, 40 + b + (dashed_line ? 80 : 0), 60 + 40 * b, 40 + b + dx + (dashed_line ? 80 : 0), 60 + 40 * b + dy);
    EXPECT_EQ(s.frame_buffer(), m.fb);
}

// Long lines anywhere on the screen, to its edges and corners included.
TEST_F(LineWalks, SeededLongLinesAcrossTheScreen) {
    std::mt19937 rng(11);
    auto px = [&](int hi) { return std::uniform_int_distribution<int>(0, hi)(rng); };
    for (int i = 0; i < 200; ++i) {
        const bool edge = i % 5 == 0;
        const int x1 = edge ? 0 : px(639), y1 = edge ? px(479) : px(479);
        const int x2 = edge ? 639 : px(639), y2 = px(479);
        draw(i % 3 == 0, x1, y1, x2, y2);
    }
    for (const auto& [x1, y1, x2, y2] : {std::array{0, 0, 639, 479}, {639, 0, 0, 479}, {0, 479, 639, 0}, {0, 0, 479, 479}})
        draw(false, x1, y1, x2, y2);
    EXPECT_EQ(s.frame_buffer(), m.fb);
}

// Walks along x that end on the top or the bottom row, at every bit of a
// byte: the decision after the last pixel may step to a row off the screen,
// so a byte's gathered pixels written after that step would land past the
// frame buffer's 38,400 bytes (or wrap to the end of its segment) instead
// of on the edge row.
TEST_F(LineWalks, LinesAlongXEndingOnTheTopAndBottomRowsWriteNothingBeyond) {
    for (bool dashed_line : {false, true})
        for (int b = 0; b < 8; ++b)
            for (int dx = 6; dx <= 23; ++dx)
                for (int dy : {1, dx / 2, dx - 1}) {
                    const int x = 8 * (4 + 8 * b + (dashed_line ? 4 : 0)) + b;
                    draw(dashed_line, x - dx, 479 - dy, x, 479);
                    draw(dashed_line, x - dx, dy, x, 0);
                    draw(dashed_line, x, 479, x - dx, 479 - dy);
                }
    draw(false, 0, 478, 639, 479);
    draw(true, 0, 1, 639, 0);
    EXPECT_EQ(s.frame_buffer(), m.fb);
    uint32_t stray = 0;
    for (uint32_t a = 0xA0000 + 38400; a < 0xB0000; ++a) stray += s.machine().read8(a);
    EXPECT_EQ(stray, 0u);
}


}  // namespace
