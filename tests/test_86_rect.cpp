// The rectangle entries 43-45 on MCGA640.DRV: every call runs on the native
// build and on the 8086 image (DualSession compares results, the whole
// frame buffer and all memory after each call), and the frame buffer is
// also compared with the pixel-by-pixel reference model. The screen starts
// as noise, so that clearing, ORing and toggling all show. The cases: the
// front end's rejections, cuts and mappings; every shape of a span (head
// bit, whole bytes of both parities up to a whole row, tail bit) and of a
// column (rows of every remainder of the unrolled passes, top and bottom
// rows); full-width blocks; the XOR rule; seeded random states and corners;
// and the do_* routines other families call, with their registers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw_support.h"
#include "dual_session.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"
#include "reference_model.h"
#include "state/driver_state.h"

namespace {

using test::DualSession;
using Regs = host::EmulatorEngine::Registers86;

uint16_t w(int v) { return static_cast<uint16_t>(v); }

// op: 0 fill (the write mode), 1 clear, 2 invert: the model's numbering.
const char* const kRectEntry[] = {"fill_rect", "clear_rect", "invert_rect"};

// The four writers: fill in OR mode, fill in XOR mode, clear, invert.
struct Writer {
    int op;
    bool xor_mode;
    const char* name;
};
const Writer kWriters[] = {{0, false, "fill OR"}, {0, true, "fill XOR"}, {1, false, "clear"}, {2, true, "invert"}};

struct Rect86 : ::testing::Test {
    DualSession s;
    refmodel::Model m;

    void SetUp() override {
        s.install();
        noise(86);
        window(0, 0, 639, 479);
        origin(0, 0);
    }

    void noise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (uint8_t& b : m.fb) b = static_cast<uint8_t>(rng());
        s.on_both([&](pcmodel::Machine& pc) { pc.write_bytes(host::FarPtr{0, 0xA000}, m.fb); });
    }
    void window(int x1, int y1, int x2, int y2) {
        s.call("set_clip_window", {w(x1), w(y1), w(x2), w(y2)});
        m.xmin = x1; m.ymin = y1; m.xmax = x2; m.ymax = y2;
    }
    void origin(int x, int y) {
        s.call("set_viewport_origin", {w(x), w(y)});
        m.ox = x; m.oy = y;
    }
    // Divisor n (a ZoomTable for divisors up to 200 taken first); the model
    // takes the divisor and filled words the native build ended with.
    void zoom(int n) {
        if (s.machine().driver().state.zoom_table_segment == 0) {
            drawtest::acquire_memory(s, 200);
            if (::testing::Test::HasFatalFailure()) return;
            mode(m.xor_mode);  // acquire_memory sets OR mode
        }
        s.call("set_zoom", {w(n)});
        m.zoom = s.machine().driver().state.zoom;
        m.zoom_filled = s.machine().driver().state.zoom_filled;
    }
    void mode(bool xor_mode) {
        s.call(xor_mode ? "set_xor_mode" : "set_or_mode", {});
        m.xor_mode = xor_mode;
    }
    void rect(int op, int x1, int y1, int x2, int y2) {
        s.call(kRectEntry[op], {w(x1), w(y1), w(x2), w(y2)});
        m.rect(refmodel::Model::w16(x1), refmodel::Model::w16(y1), refmodel::Model::w16(x2),
               refmodel::Model::w16(y2), op);
    }
    void draw(const Writer& wr, int x1, int y1, int x2, int y2) {
        if (m.xor_mode != wr.xor_mode) mode(wr.xor_mode);
        rect(wr.op, x1, y1, x2, y2);
    }
    // The first differing byte of the frame buffer against the model.
    std::string model_differs() const {
        const std::vector<uint8_t> fb = s.frame_buffer();
        for (size_t i = 0; i < fb.size(); ++i)
            if (fb[i] != m.fb[i])
                return "byte " + std::to_string(i) + " (row " + std::to_string(i / 80) + ") is " +
                       std::to_string(fb[i]) + ", the model has " + std::to_string(m.fb[i]);
        return "";
    }
};

// ---- the front end: rejections, cuts to the window and the screen, mapping

struct FrontEndCase {
    const char* name;
    int xmin, ymin, xmax, ymax, ox, oy, zoom;
    int x1, y1, x2, y2;
};

const FrontEndCase kFrontEnd[] = {
    {"one column", 0, 0, 639, 479, 0, 0, 1, 9, 10, 9, 12},
    {"one row", 0, 0, 639, 479, 0, 0, 1, 3, 7, 300, 7},
    {"one pixel", 0, 0, 639, 479, 0, 0, 1, 5, 2, 5, 2},
    {"span 13..15 in one byte", 0, 0, 639, 479, 0, 0, 1, 13, 4, 15, 6},
    {"span 13..16 over two bytes", 0, 0, 639, 479, 0, 0, 1, 13, 4, 16, 6},
    {"x1 = x2 + 1 draws nothing", 10, 20, 100, 200, 0, 0, 1, 21, 30, 20, 40},
    {"y1 = y2 + 1 draws nothing", 10, 20, 100, 200, 0, 0, 1, 20, 41, 30, 40},
    {"x2 = xmin - 1", 10, 20, 100, 200, 0, 0, 1, 0, 30, 9, 40},
    {"x1 = xmax + 1", 10, 20, 100, 200, 0, 0, 1, 101, 30, 300, 40},
    {"y2 = ymin - 1", 10, 20, 100, 200, 0, 0, 1, 20, 0, 30, 19},
    {"y1 = ymax + 1", 10, 20, 100, 200, 0, 0, 1, 20, 201, 30, 300},
    {"x2 = xmin: the window's leftmost column", 10, 20, 100, 200, 0, 0, 1, 0, 25, 10, 26},
    {"cut to the window on all sides", 10, 20, 100, 200, 0, 0, 1, -50, -50, 5000, 5000},
    {"window moved by the origin", 10, 20, 100, 200, 300, 250, 1, 50, 60, 4000, 4000},
    {"zoom 4: four units, one column", 0, 0, 2559, 1919, 100, 50, 4, 0, 0, 3, 9},
    {"zoom 4: wider", 0, 0, 2559, 1919, 100, 50, 4, 0, 0, 401, 9},
    {"zoom 3, window cut", 30, 60, 1949, 1499, 0, 0, 3, -100, 50, 700, 2000},
    {"off the screen on the top left", 0, 0, 3000, 3000, -500, -300, 1, 490, 290, 510, 310},
    {"off the screen on the bottom right", 0, 0, 3000, 3000, -500, -300, 1, 1130, 770, 1200, 900},
    {"covering the screen and more", 0, 0, 3000, 3000, -500, -300, 1, 0, 0, 3000, 3000},
    {"wholly left of the screen", 0, 0, 3000, 3000, -500, -300, 1, 0, 0, 400, 3000},
    {"wholly right of the screen", 0, 0, 3000, 3000, -500, -300, 1, 1200, 0, 3000, 3000},
    {"wholly above the screen", 0, 0, 3000, 3000, -500, -300, 1, 0, 0, 3000, 250},
    {"wholly below the screen", 0, 0, 3000, 3000, -500, -300, 1, 0, 800, 3000, 3000},
    {"the far corner does not wrap inside", 10000, 0, 10639, 479, 0, 0, 1, -30000, 5, 10003, 5},
    {"the widest window, clip-relative 65535", -32768, -32768, 32767, 32767, 0, 0, 1, -32768, -32768, 32767, 32767},
    {"the widest window, origin -32768", -32768, -32768, 32767, 32767, -32768, -32768, 1, -32768, -32768, 32767,
     32767},
    {"the widest window, origin 32767", -32768, -32768, 32767, 32767, 32767, 32767, 1, -32768, -32768, 32767, 32767},
    {"origin 639: the last column", 0, 0, 639, 479, 639, 479, 1, 0, 0, 100, 100},
    {"origin -1000 and the far end on the screen", -32768, 0, 32767, 479, -1000, 0, 1, -31768, 0, 32000, 5},
    {"empty window in x", 100, 0, 99, 479, 0, 0, 1, 0, 0, 639, 479},
    {"empty window in y", 0, 300, 639, 299, 0, 0, 1, 0, 0, 639, 479},
    {"zoom 200 over the widest window", -32768, -32768, 32767, 32767, 0, 0, 200, -32768, -32768, 32767, 32767},
    {"zoom 20000: quotients past the table's reach", 0, 0, 32767, 32767, 3, 4, 20000, 0, 0, 32767, 32767},
    {"zoom 32768: nothing filled, all quotients 0", -5, -5, 32767, 32767, 7, 9, -32768, 0, 0, 32767, 32767},
};

TEST_F(Rect86, FrontEndAgreesWithTheNativeBuildAndTheModel) {
    for (const FrontEndCase& c : kFrontEnd) {
        for (const Writer& wr : kWriters) {
            SCOPED_TRACE(std::string(c.name) + ", " + wr.name);
            if (c.zoom != 1) zoom(c.zoom);
            else if (m.zoom != 1) zoom(1);
            window(c.xmin, c.ymin, c.xmax, c.ymax);
            origin(c.ox, c.oy);
            draw(wr, c.x1, c.y1, c.x2, c.y2);
            ASSERT_EQ(model_differs(), "");
        }
    }
    s.expect_same_state();
}

// ---- every shape of a span and of a column

// Each rectangle a few rows high: the head at every bit of two bytes, 0 to 41
// whole bytes and 76 to 78 (both parities, up to the 39 words of a row),
// the tail at bits 0, 3, 6 and 7; the rows vary too.
TEST_F(Rect86, EverySpanShapeWithEveryWriter) {
    const int wholes[] = {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 30, 31, 32, 33, 37, 38, 39, 40, 41, 76, 77, 78};
    int y = 0, n = 0;
    for (const Writer& wr : kWriters) {
        SCOPED_TRACE(wr.name);
        for (int left = 0; left < 16; ++left)
            for (int whole : wholes)
                for (int tail_bit : {0, 3, 6, 7}) {
                    // the head byte, `whole` bytes, the tail in the byte after them
                    const int right = (left / 8 + 1 + whole) * 8 + tail_bit;
                    if (right > 639) continue;
                    const int rows = 1 + n % 5;
                    draw(wr, left, y, right, y + rows - 1);
                    y = (y + rows) % (480 - 5);
                    ++n;
                }
        ASSERT_EQ(model_differs(), "");
    }
}

// Every left pixel of two words against every right pixel from there to the
// end of the second word after the head's: spans within one word (one or
// two bytes), head and tail in neighbouring words, and one whole word
// between them, for every bit phase of both ends; the same at the screen's
// right edge.
TEST_F(Rect86, EveryWordPhaseOfHeadAndTail) {
    int y = 0, n = 0;
    for (const Writer& wr : kWriters) {
        SCOPED_TRACE(wr.name);
        for (int base : {0, 48, 592})
            for (int left = base; left < base + 32; ++left)
                for (int right = left; right <= (left | 15) + 32 && right <= 639; ++right) {
                    const int rows = 1 + n % 3;
                    draw(wr, left, y, right, y + rows - 1);
                    y = (y + rows) % (480 - 3);
                    ++n;
                }
        ASSERT_EQ(model_differs(), "");
    }
}

// Spans within one byte and single columns: every remainder of the passes
// of eight rows, from the top row and down to the bottom row.
TEST_F(Rect86, ColumnsOfEveryRowCount) {
    const int row_counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 23, 24, 25, 479, 480};
    int n = 0;
    for (const Writer& wr : kWriters) {
        SCOPED_TRACE(wr.name);
        for (int rows : row_counts)
            for (int at_bottom = 0; at_bottom < 2; ++at_bottom) {
                const int top = at_bottom ? 480 - rows : 0;
                const int byte = 8 * (n * 13 % 79), a = n % 8, b = a + (n / 8) % (8 - a);
                draw(wr, byte + b, top, byte + b, top + rows - 1);          // a single column
                draw(wr, byte + 8 + a, top, byte + 8 + b, top + rows - 1);  // within one byte
                ++n;
            }
        draw(wr, 639, 0, 639, 479);
        draw(wr, 0, 0, 0, 479);
        draw(wr, 632, 3, 639, 9);
        ASSERT_EQ(model_differs(), "");
    }
}

// Rows of the screen's width are one block; a byte or a pixel short of it
// they are rows of spans.
TEST_F(Rect86, FullWidthBlocksAndNearlyFullRows) {
    const int rects[][4] = {{0, 0, 639, 479}, {0, 0, 639, 0},   {0, 479, 639, 479}, {0, 5, 639, 9},
                            {0, 100, 631, 140}, {8, 150, 639, 190}, {1, 200, 639, 230}, {0, 240, 638, 270},
                            {-5, 300, 700, 333}, {7, 340, 632, 379}};
    for (const Writer& wr : kWriters) {
        SCOPED_TRACE(wr.name);
        for (const auto& r : rects) draw(wr, r[0], r[1], r[2], r[3]);
        ASSERT_EQ(model_differs(), "");
    }
}

// Inverting, and filling in XOR mode, twice leaves the screen as it was;
// once, it does not.
TEST_F(Rect86, TogglingTwiceRestoresTheScreen) {
    const int rects[][4] = {{0, 0, 639, 479}, {3, 5, 3, 300}, {13, 7, 16, 9}, {9, 9, 9, 9}, {100, 20, 531, 401},
                            {1, 1, 638, 478}, {16, 400, 31, 479}};
    const std::vector<uint8_t> before = s.frame_buffer();
    for (const Writer& wr : {kWriters[1], kWriters[3]}) {
        for (const auto& r : rects) {
            SCOPED_TRACE(std::string(wr.name) + " " + std::to_string(r[0]) + "," + std::to_string(r[1]));
            draw(wr, r[0], r[1], r[2], r[3]);
            EXPECT_NE(s.frame_buffer(), before);
            draw(wr, r[0], r[1], r[2], r[3]);
            EXPECT_EQ(s.frame_buffer(), before);
        }
    }
    // Clearing in XOR mode still clears, inverting in OR mode still inverts.
    mode(true);
    rect(1, 0, 0, 639, 479);
    EXPECT_EQ(s.frame_buffer(), std::vector<uint8_t>(38400, 0));
    mode(false);
    rect(2, 0, 0, 639, 479);
    EXPECT_EQ(s.frame_buffer(), std::vector<uint8_t>(38400, 0xFF));
    EXPECT_EQ(model_differs(), "");
}

// ---- seeded random states and corners

TEST_F(Rect86, SeededRandomStatesAndCorners) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        noise(seed * 7);
        for (int i = 0; i < 120; ++i) {
            if (i % 20 == 0) {
                const int z = seed % 3 == 0 ? in(1, 9) : 1;
                zoom(z);
                const int xmin = in(-2000, 2000), ymin = in(-2000, 2000);
                window(xmin, ymin, xmin + in(-5, 700 * z), ymin + in(-5, 520 * z));
                origin(in(-60, 60), in(-60, 60));
            }
            const int k = in(0, 9);
            int x1, y1, x2, y2;
            if (k == 0) {  // anything at all
                x1 = in(-32768, 32767); y1 = in(-32768, 32767); x2 = in(-32768, 32767); y2 = in(-32768, 32767);
            } else {  // around the window
                x1 = static_cast<int>(m.xmin) + in(-40, 700); y1 = static_cast<int>(m.ymin) + in(-40, 500);
                x2 = x1 + in(-3, k < 5 ? 20 : 700); y2 = y1 + in(-3, k < 5 ? 20 : 500);
            }
            const Writer& wr = kWriters[in(0, 3)];
            draw(wr, x1, y1, x2, y2);
        }
        ASSERT_EQ(model_differs(), "");
    }
}

// ---- the routines other families call

// do_clear_rect, do_fill_rect and do_invert_rect take world corners in AX,
// BX, CX, DX and do what entries 43-45 do; SI, DI and ES are theirs to
// change, BP is kept.
TEST_F(Rect86, DoRoutinesAreTheEntriesWithoutTheFrame) {
    window(-20, -10, 900, 700);
    origin(15, -4);
    mode(true);
    const char* const routine[] = {"do_fill_rect", "do_clear_rect", "do_invert_rect"};
    const int rects[][4] = {{-30, -30, 40, 50}, {100, 7, 100, 90}, {200, 300, 1000, 1000}, {5, 5, 4, 9}};
    for (int op = 0; op < 3; ++op)
        for (const auto& r : rects) {
            SCOPED_TRACE(std::string(routine[op]) + " " + std::to_string(r[0]));
            s.native().call(kRectEntry[op], {w(r[0]), w(r[1]), w(r[2]), w(r[3])});
            m.rect(r[0], r[1], r[2], r[3], op);
            Regs in;
            in.ax = w(r[0]);
            in.bx = w(r[1]);
            in.cx = w(r[2]);
            in.dx = w(r[3]);
            in.bp = 0xB0B0;
            const Regs out = s.emulator().call_near86(host::image86().symbol(routine[op]), in);
            EXPECT_EQ(out.bp, 0xB0B0);
            s.expect_same_state();
            ASSERT_EQ(model_differs(), "");
        }
}

}  // namespace
