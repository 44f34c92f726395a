// The whole bytes of fills, clears and inverts go to the platform's block
// operations (aligned dword stores and a dword XOR loop on the C++ image,
// REP STOSW and unrolled word NOTs on MCGA640.DRV, memset and a plain loop
// natively). Rectangles over a screen of noise, with every
// alignment of the block's start and every remainder of its length, must
// give the reference model's frame buffer on both builds, with not a byte
// changed around them.
#include <random>

#include "draw_support.h"
#include "reference_model.h"

namespace {

using namespace drawtest;

// On the native build and on the image MCGA640.DRV.
struct RectBlocks : DrawFixture {
    refmodel::Model m;

    RectBlocks() {
    }

    void SetUp() override {
        DrawFixture::SetUp();
        std::mt19937 rng(5);
        for (uint8_t& b : m.fb) b = static_cast<uint8_t>(rng());
        s.on_both([&](pcmodel::Machine& pc) { pc.write_bytes(host::FarPtr{0, 0xA000}, m.fb); });
        m.xmin = 0; m.ymin = 0; m.xmax = 639; m.ymax = 479;
    }

    // op: 0 fill, 1 clear, 2 invert (the model's numbering).
    void rect(int op, int x1, int y1, int x2, int y2) {
        static const char* const kNames[] = {"fill_rect", "clear_rect", "invert_rect"};
        s.call(kNames[op], {w(x1), w(y1), w(x2), w(y2)});
        m.rect(x1, y1, x2, y2, op);
    }
    void mode(bool xor_mode) {
        write_mode(xor_mode ? mcga::WriteMode::Xor : mcga::WriteMode::Or);
        m.xor_mode = xor_mode;
    }
};

// Each rectangle two rows high: its left end at byte 0..3 of a dword, on a
// byte boundary or not; 0..20 whole bytes (the XOR loop takes 16 a pass);
// its right end closing a byte or not. The four writers over one another.
TEST_F(RectBlocks, EveryAlignmentAndLengthOfTheWholeBytes) {
    int y = 0;
    for (int op = 0; op < 4; ++op) {
        mode(op == 3);
        for (int byte = 0; byte < 4; ++byte)
            for (int bit : {0, 5})
                for (int whole = 0; whole <= 20; ++whole)
                    for (int right_bit : {7, 2}) {
                        const int left = 8 * byte + bit;
                        const int first_whole = bit == 0 ? left : left + 8 - bit;
                        const int right = first_whole + 8 * whole + right_bit - (right_bit == 7 ? 8 : 0);
                        if (right < left) continue;
                        rect(op == 3 ? 0 : op, left, y, right, y + 1);
                        y = (y + 2) % 478;
                    }
    }
    EXPECT_EQ(s.frame_buffer(), m.fb);
}

// Rows of the screen's width are one block together, first and last rows of
// the screen included; one byte short of the width they are not.
TEST_F(RectBlocks, FullWidthRowsAsOneBlock) {
    struct Case {
        int op;
        bool xor_mode;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {1, false, 0, 0, 639, 0},     {2, false, 0, 0, 639, 479},  {0, false, 0, 5, 639, 9},
        {0, true, 0, 470, 639, 479},  {2, true, 0, 100, 639, 101}, {1, true, 0, 200, 639, 300},
        {0, false, 0, 310, 631, 320}, {2, false, 8, 330, 639, 340}, {0, true, -5, 400, 700, 402},
    };
    for (const Case& c : cases) {
        mode(c.xor_mode);
        rect(c.op, c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_EQ(s.frame_buffer(), m.fb);
}


}  // namespace
