// Images, the cursor and screen regions on MCGA640.DRV against the native
// build: every call runs on both (DualSession compares results, the whole
// frame buffer, host memory, the ScratchBuffer and the DriverState, cursor
// and saved region included, after each call). Tables of edge cases of the
// image cut (every bit position, both screen edges, windows and origins at
// the ends of the 16-bit range, divisors whose overhangs pass the ZoomTable
// or that have nothing filled, sizes whose products would wrap), of the
// orientations at their limits and with a saved region in the buffer, of
// regions and captured rows off the screen and beyond the buffer, and of the
// arrow and the crosshair at the screen's edges and at saturated ends; the
// row transfer is also called with registers against its C++ routine. Each
// case also says whether it draws, which the native screen must show, so
// that no case passes by drawing nothing on both builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw_support.h"
#include "dual_session.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"
#include "raster/image_raster.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"

namespace {

using drawtest::w;
using mcga::FarPtr;
using test::DualSession;

struct Screen86 : ::testing::Test {
    DualSession s;

    void SetUp() override {
        s.install();
        window(0, 0, 639, 479);
    }
    void acquire(uint16_t max_divisor = 200) { drawtest::acquire_memory(s, max_divisor); }
    void window(int x1, int y1, int x2, int y2) { s.call("set_clip_window", {w(x1), w(y1), w(x2), w(y2)}); }
    void origin(int x, int y) { s.call("set_viewport_origin", {w(x), w(y)}); }
    void zoom(int n) { s.call("set_zoom", {w(n)}); }
    void mode(bool xor_mode) { s.call(xor_mode ? "set_xor_mode" : "set_or_mode", {}); }
    void screen(uint8_t v) {
        s.on_both([v](pcmodel::Machine& m) { m.write_bytes(FarPtr{0, 0xA000}, std::vector<uint8_t>(38400, v)); });
    }
    void noise(uint32_t seed) {
        std::mt19937 rng(seed);
        std::vector<uint8_t> fb(38400);
        for (uint8_t& b : fb) b = static_cast<uint8_t>(rng());
        s.on_both([&](pcmodel::Machine& m) { m.write_bytes(FarPtr{0, 0xA000}, fb); });
    }
    // Seeded bytes with no zero byte, so that every drawn byte shows.
    static std::vector<uint8_t> bytes_of(size_t n, uint32_t seed) {
        std::mt19937 rng(seed);
        std::vector<uint8_t> v(n);
        for (uint8_t& b : v) b = static_cast<uint8_t>(rng() | 0x11);
        return v;
    }
    void draw(FarPtr img, int rows, int bytes, int dx, int dy, int a, int b, int code) {
        s.call("draw_image", {img.seg, img.off, w(rows), w(bytes), w(dx), w(dy), w(a), w(b), w(code)});
    }
    const mcga::DriverState& state() { return s.machine().driver().state; }
};

// ---- the cut of code-0 images

struct CutCase {
    const char* name;
    int xmin, ymin, xmax, ymax, ox, oy, zoom;
    int x, y, rows, bytes;
    bool draws;
};

const CutCase kCuts[] = {
    {"bit 0, one byte", 0, 0, 639, 479, 0, 0, 1, 0, 0, 3, 1, true},
    {"bit 1", 0, 0, 639, 479, 0, 0, 1, 1, 5, 3, 2, true},
    {"bit 2", 0, 0, 639, 479, 0, 0, 1, 2, 9, 3, 3, true},
    {"bit 3, odd word count", 0, 0, 639, 479, 0, 0, 1, 11, 9, 3, 5, true},
    {"bit 4", 0, 0, 639, 479, 0, 0, 1, 100, 20, 7, 8, true},
    {"bit 5", 0, 0, 639, 479, 0, 0, 1, 13, 30, 2, 9, true},
    {"bit 6", 0, 0, 639, 479, 0, 0, 1, 70, 40, 2, 4, true},
    {"bit 7", 0, 0, 639, 479, 0, 0, 1, 7, 50, 4, 1, true},
    {"whole row on a byte boundary", 0, 0, 639, 479, 0, 0, 1, 0, 60, 2, 80, true},
    {"whole row width at bit 1: the last byte is cut", 0, 0, 639, 479, 0, 0, 1, 1, 60, 2, 80, true},
    {"79 bytes at bit 7", 0, 0, 639, 479, 0, 0, 1, 7, 70, 2, 79, true},
    {"the last byte of the screen", 0, 0, 639, 479, 0, 0, 1, 632, 479, 5, 1, true},
    {"x = -5: one byte cut", 0, 0, 639, 479, 0, 0, 1, -5, 0, 2, 3, true},
    {"x = -23: all three bytes cut", 0, 0, 639, 479, 0, 0, 1, -23, 0, 2, 3, false},
    {"x = 635: all three bytes cut", 0, 0, 639, 479, 0, 0, 1, 635, 0, 2, 3, false},
    {"x = 633: nothing fits", 0, 0, 639, 479, 0, 0, 1, 633, 0, 2, 1, false},
    {"bottom rows cut", 0, 0, 639, 479, 0, 0, 1, 0, 470, 30, 2, true},
    {"top rows cut", 0, 0, 639, 479, 0, 0, 1, 0, -7, 30, 2, true},
    {"x beyond xmax", 0, 0, 300, 479, 0, 0, 1, 301, 0, 2, 2, false},
    {"y beyond ymax", 0, 0, 639, 200, 0, 0, 1, 0, 201, 2, 2, false},
    {"ends above the window", 0, 100, 639, 479, 0, 0, 1, 0, 90, 10, 2, false},
    {"rows 0", 0, 0, 639, 479, 0, 0, 1, 0, 0, 0, 2, false},
    {"bytes -1", 0, 0, 639, 479, 0, 0, 1, 0, 0, 3, -1, false},
    {"empty window", 100, 0, 99, 479, 0, 0, 1, 100, 0, 3, 2, false},
    {"zoom 2, y = -3: two rows cut, corner at -1", 0, 0, 1279, 959, 0, 0, 2, 0, -3, 5, 2, true},
    {"zoom 3, left overhang", 30, 60, 1949, 1499, 0, 0, 3, -100, 100, 20, 30, true},
    {"zoom 3, odd corner", 30, 60, 1949, 1499, 5, 7, 3, 31, 61, 20, 30, true},
    {"zoom 200, overhang past the table", 0, 0, 32767, 32767, 0, 0, 200, -32000, 10, 5, 4100, true},
    {"zoom 7, overhangs on all sides", 100, 100, 3000, 3000, 3, 3, 7, -30000, -30000, 32767, 32767, true},
    {"zoom 20000: quotients past the table's reach", 0, 0, 32767, 32767, 3, 4, 20000, 0, 0, 5, 3, false},
    {"zoom 32768: nothing filled", -5, -5, 32767, 32767, 7, 9, -32768, -5, -5, 5, 3, false},
    {"widest window, zoom 1, pixels to the edge 65536", -32768, -32768, 32767, 32767, 0, 0, 1, -32768, -32768, 4,
     2, true},
    {"widest window, huge image over the screen", -32768, -32768, 32767, 32767, 0, 0, 1, -32768, -32768, 32767,
     32767, true},
    {"origin -32768, huge image: 32768 rows above the screen", -32768, -32768, 32767, 32767, -32768, -32768, 1,
     -32768, -32768, 32767, 32767, false},
    {"origin -32768 in x only, huge image", -32768, -32768, 32767, 32767, -32768, 0, 1, -32768, -32768, 32767,
     32767, true},
    {"origin 32767: right of the screen", -32768, -32768, 32767, 32767, 32767, 32767, 1, -32768, -32768, 200, 80,
     false},
    {"mapped left of the screen by 3 pixels", 0, 0, 639, 479, -3, 0, 1, 0, 0, 3, 4, true},
    {"mapped left of the screen by 8 pixels", 0, 0, 639, 479, -8, 0, 1, 0, 0, 3, 4, true},
    {"mapped left of the screen by 40 pixels", 0, 0, 639, 479, -40, 0, 1, 0, 0, 3, 4, false},
    {"mapped above the screen", 0, 0, 639, 479, 0, -5, 1, 0, 0, 8, 4, true},
    {"mapped below the screen", 0, 0, 639, 479, 0, 476, 1, 0, 0, 8, 4, true},
    {"mapped right of the screen", 0, 0, 639, 479, 630, 0, 1, 0, 0, 8, 4, true},
    {"origin far below", 0, 0, 639, 479, 0, 30000, 1, 0, 0, 8, 4, false},
};

TEST_F(Screen86, ImageCutsAgreeAndDrawWhereExpected) {
    acquire();
    // Host data with no zero byte up to the end of its segment, so that the
    // rows of the huge images, whose offsets wrap, have bits to show too.
    const FarPtr first = s.reserve(2);
    const FarPtr img = s.place(bytes_of(0xFFF0 - (first.off + 2), 5));
    for (const CutCase& c : kCuts)
        for (bool xor_mode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (xor_mode ? ", XOR" : ", OR"));
            mode(xor_mode);
            zoom(c.zoom);
            ASSERT_EQ(state().zoom, static_cast<uint16_t>(c.zoom));
            window(c.xmin, c.ymin, c.xmax, c.ymax);
            origin(c.ox, c.oy);
            screen(xor_mode ? 0xFF : 0);
            const std::vector<uint8_t> before = s.frame_buffer();
            s.call("move_to", {w(c.x), w(c.y)});
            draw(img, c.rows, c.bytes, 0, 0, 0, 0, 0);
            EXPECT_EQ(s.frame_buffer() != before, c.draws);
            if (HasFailure()) return;
        }
}

// Every bit position and byte count of the row transfer, over a noisy
// screen, in both modes; drawing twice in XOR mode restores the screen.
TEST_F(Screen86, RowTransferAtEveryBitPositionAndWidth) {
    const std::vector<uint8_t> data = bytes_of(80 * 6, 9);
    const FarPtr img = s.place(data);
    noise(3);
    int y = 0;
    for (int bytes : {1, 2, 3, 4, 7, 8, 39, 40, 79, 80})
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("bytes " + std::to_string(bytes) + ", bit " + std::to_string(bit));
            const int x = 8 * (bit % 3) + bit;
            mode(false);
            s.call("move_to", {w(x), w(y)});
            draw(img, 6, bytes, 0, 0, 0, 0, 0);
            mode(true);
            const std::vector<uint8_t> before = s.frame_buffer();
            draw(img, 6, bytes, 0, 0, 0, 0, 0);
            EXPECT_NE(s.frame_buffer(), before);
            draw(img, 6, bytes, 0, 0, 0, 0, 0);
            EXPECT_EQ(s.frame_buffer(), before);
            y = (y + 7) % 470;
        }
}

// The row transfer called with registers against the C++ routine, each
// write mode: seeded blocks at every bit position, strides shorter and
// longer than a row, up to the screen's right and bottom edges. BP comes
// back as it went in.
TEST_F(Screen86, RowTransferWithRegistersAgainstTheCppRoutine) {
    const FarPtr src = s.place(bytes_of(0x4000, 12));
    const uint16_t data = s.emulator().data_segment();
    auto symbol = [](const char* name) { return host::image86().symbol(name); };
    auto set = [&](const char* name, uint16_t v) {
        s.image().machine().write16(FarPtr{static_cast<uint16_t>(symbol(name)), data}, v);
    };
    std::mt19937 rng(32);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    noise(5);
    for (int i = 0; i < 160; ++i) {
        const bool xor_mode = i % 2 == 1;
        const int n = pick(1, 80), bit = n == 80 ? 0 : i % 8;
        const int last = 80 - n - (bit ? 1 : 0);  // the spill byte stays in the row
        const int x = 8 * (i % 4 == 0 ? last : pick(0, last)) + bit;
        const int rows = pick(1, 30), y = i % 5 == 0 ? 480 - rows : pick(0, 480 - rows);
        const int stride = pick(0, 3) == 0 ? pick(1, n) : pick(n, 200);
        SCOPED_TRACE("block " + std::to_string(i) + ": " + std::to_string(rows) + " x " + std::to_string(n) +
                     " at " + std::to_string(x) + "," + std::to_string(y) + ", stride " + std::to_string(stride));
        const FarPtr from{static_cast<uint16_t>(src.off + pick(0, 0x3000 - 30 * 200 / 4)), src.seg};
        {
            pcmodel::CurrentMachine current(s.machine());
            if (xor_mode)
                mcga::image_rows_raster<mcga::XorWrite>(from, w(stride), w(rows), w(n), static_cast<int16_t>(x),
                                                        static_cast<int16_t>(y));
            else
                mcga::image_rows_raster<mcga::OrWrite>(from, w(stride), w(rows), w(n), static_cast<int16_t>(x),
                                                       static_cast<int16_t>(y));
        }
        set("image_src", from.off);
        s.image().machine().write16(FarPtr{static_cast<uint16_t>(symbol("image_src") + 2), data}, from.seg);
        set("image_stride", w(stride));
        set("image_rows", w(rows));
        set("image_bytes", w(n));
        host::EmulatorEngine::Registers86 in;
        in.cx = w(x);
        in.dx = w(y);
        in.bp = 0x5A5A;
        const auto out = s.emulator().call_near86(symbol(xor_mode ? "image_rows_xor" : "image_rows_or"), in);
        EXPECT_EQ(out.bp, 0x5A5A);
        EXPECT_EQ(s.image().machine().read_bytes(FarPtr{0, 0xA000}, 38400), s.frame_buffer());
        if (HasFailure()) return;
    }
}

// Rows whose source offsets pass the end of their segment, called with
// registers against the C++ routine in each write mode at every bit
// position: such rows are read a byte at a time, rows that stay inside it
// two bytes at a time, and a block mixes both. Even and odd starts, one
// byte or many, strides shorter and longer than a row; whole frame buffers.
TEST_F(Screen86, RowTransferPastTheSegmentEndWithRegisters) {
    const FarPtr first = s.reserve(2);
    const FarPtr placed = s.place(bytes_of(0xFFFF - (first.off + 2), 31));
    const uint16_t data = s.emulator().data_segment();
    auto symbol = [](const char* name) { return host::image86().symbol(name); };
    auto set = [&](const char* name, uint16_t v, int plus = 0) {
        s.image().machine().write16(FarPtr{static_cast<uint16_t>(symbol(name) + plus), data}, v);
    };
    struct Block {
        uint16_t off;
        int bytes, stride, rows;
    };
    const Block blocks[] = {
        {0xFFC0, 16, 16, 6},  // the fifth row ends at 0xFFFF, the sixth starts at 0
        {0xFFB7, 17, 17, 6},  // odd start: the fifth row passes the end
        {0xFFF9, 9, 9, 3},    // the first row passes the end
        {0xFFFF, 1, 1, 4},    // single bytes, 0xFFFF then 0, 1, 2
        {0xFFFE, 2, 40, 5},   // the first row ends at 0xFFFF, the others inside
        {0xFF80, 80, 81, 3},  // whole rows of the screen, the second passes the end
        {0xFFF0, 30, 7, 8},   // a stride shorter than the row: rows overlap
    };
    noise(7);
    int y = 0;
    for (bool xor_mode : {false, true})
        for (const Block& b : blocks)
            for (int bit = 0; bit < 8; ++bit) {
                if (b.bytes == 80 && bit != 0) continue;  // the spill byte must stay in the row
                const int x = 8 * ((bit * 5) % (80 - b.bytes - (bit ? 1 : 0) + 1)) + bit;
                SCOPED_TRACE(std::string(xor_mode ? "XOR" : "OR") + ", offset " + std::to_string(b.off) + ", " +
                             std::to_string(b.bytes) + " bytes, bit " + std::to_string(bit));
                const FarPtr from{b.off, placed.seg};
                {
                    pcmodel::CurrentMachine current(s.machine());
                    if (xor_mode)
                        mcga::image_rows_raster<mcga::XorWrite>(from, w(b.stride), w(b.rows), w(b.bytes),
                                                                static_cast<int16_t>(x), static_cast<int16_t>(y));
                    else
                        mcga::image_rows_raster<mcga::OrWrite>(from, w(b.stride), w(b.rows), w(b.bytes),
                                                               static_cast<int16_t>(x), static_cast<int16_t>(y));
                }
                set("image_src", from.off);
                set("image_src", from.seg, 2);
                set("image_stride", w(b.stride));
                set("image_rows", w(b.rows));
                set("image_bytes", w(b.bytes));
                host::EmulatorEngine::Registers86 in;
                in.cx = w(x);
                in.dx = w(y);
                s.emulator().call_near86(symbol(xor_mode ? "image_rows_xor" : "image_rows_or"), in);
                EXPECT_EQ(s.image().machine().read_bytes(FarPtr{0, 0xA000}, 38400), s.frame_buffer());
                if (HasFailure()) return;
                y = (y + 9) % (480 - 8);
            }
}

// ---- orientations

struct OrientCase {
    const char* name;
    int a, b;
    bool draws;  // every code
};

const OrientCase kOrients[] = {
    {"one pixel", 0, 0, true},
    {"one byte wide, one row", 7, 0, true},
    {"9 x 1", 8, 0, true},
    {"1 x 9", 0, 8, true},
    {"16 x 10", 15, 9, true},
    {"13 x 21", 12, 20, true},
    {"64 x 64", 63, 63, true},
    {"(a + 9)(b + 9) = 65025", 246, 246, true},
    {"(a + 9)(b + 9) = 65536: refused", 247, 247, false},
    {"(a + 9)(b + 9) = 65462, rows of 115 bytes", 913, 62, true},
    {"source rows of 127 bytes", 1015, 53, true},
    {"source rows of 128 bytes: refused", 1016, 50, false},
    {"a < 0: refused", -1, 5, false},
};

TEST_F(Screen86, EveryOrientationAtItsLimits) {
    acquire();
    const std::vector<uint8_t> data = bytes_of(8192, 21);
    const FarPtr img = s.place(data);
    for (const OrientCase& c : kOrients)
        for (int code = 1; code < 8; ++code) {
            SCOPED_TRACE(std::string(c.name) + ", code " + std::to_string(code));
            const int rows = (code & 1) ? c.a + 1 : c.b + 1;
            const int bytes = ((code & 1) ? c.b : c.a) / 8 + 1;
            screen(0);
            s.call("move_to", {w(code * 3), w(code)});
            draw(img, rows, bytes, 0, 0, c.a, c.b, code);
            EXPECT_EQ(s.frame_buffer() != std::vector<uint8_t>(38400, 0), c.draws);
            if (HasFailure()) return;
        }
}

// A wrong drawn size, a code above 7 in the low byte or no ScratchBuffer
// draws nothing; codes are read from the low byte only.
TEST_F(Screen86, OrientationRefusalsAndTheCodesLowByte) {
    const std::vector<uint8_t> data = bytes_of(2 * 10, 4);
    const FarPtr img = s.place(data);
    draw(img, 16, 2, 10, 10, 15, 9, 3);  // no ScratchBuffer yet
    EXPECT_EQ(s.frame_buffer(), std::vector<uint8_t>(38400, 0));
    acquire();
    struct Case { int rows, bytes, a, b, code; bool draws; };
    const Case cases[] = {
        {16, 2, 15, 9, 3, true},     {16, 2, 15, 9, 0x103, true}, {16, 2, 15, 9, 1, true},
        {10, 2, 15, 9, 3, false},    {16, 1, 15, 9, 3, false},    {10, 2, 15, 9, 6, true},
        {10, 2, 15, 9, 0x0F06, true}, {10, 2, 15, 9, 8, false},   {10, 2, 15, 9, 0xFF, false},
        {16, 2, 15, 9, 5, true},     {16, 2, 15, 9, 7, true},     {10, 2, 15, 9, 4, true},
        {10, 2, 15, -1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ", " + std::to_string(c.rows) + " x " + std::to_string(c.bytes));
        screen(0);
        draw(img, c.rows, c.bytes, 1, 1, c.a, c.b, c.code);
        EXPECT_EQ(s.frame_buffer() != std::vector<uint8_t>(38400, 0), c.draws);
    }
}

// Source rows whose offsets wrap within their segment, for the upright
// transfer, the mirror copy and the turns.
TEST_F(Screen86, SourceOffsetsWrapWithinTheSegment) {
    acquire();
    // Host data fills its segment to near its end; the image starts 2 KiB
    // before the end, so its rows pass offset 0xFFFF and go on at offset 0
    // of the same segment (host data placed earlier, the same on both).
    const FarPtr first = s.reserve(2);
    const FarPtr placed = s.place(bytes_of(0xFFF0 - (first.off + 2), 8));
    const FarPtr near_end{0xF800, placed.seg};
    // 16 or 17 bytes a row from an even or odd offset: the word reads of the
    // upright transfer meet the end of the segment at an odd offset too.
    for (const auto& [off, a] : {std::pair{0xF800, 127}, std::pair{0xF801, 135}, std::pair{0xF800, 135}})
        for (int code = 0; code < 8; ++code) {
            SCOPED_TRACE("offset " + std::to_string(off) + ", a " + std::to_string(a) + ", code " + std::to_string(code));
            screen(0);
            for (int x : {16, 17}) {
                s.call("move_to", {w(x), w(3 + x)});
                const int b = 159;
                draw(FarPtr{static_cast<uint16_t>(off), near_end.seg}, (code & 1) ? a + 1 : b + 1,
                     ((code & 1) ? b : a) / 8 + 1, 0, 0, a, b, code);
            }
            EXPECT_NE(s.frame_buffer(), std::vector<uint8_t>(38400, 0));
        }
}

// The mirror alone leaves a saved region below the upper half in place; a
// larger region, or any turn, takes the buffer over.
TEST_F(Screen86, MirrorKeepsASavedRegionThatEndsBelowIt) {
    acquire();
    const std::vector<uint8_t> data = bytes_of(2 * 10, 6);
    const FarPtr img = s.place(data);
    struct Case { const char* name; int x2, y2, code; bool restores; };
    const Case cases[] = {
        {"small region, code 6", 100, 50, 6, true},
        {"8192 bytes exactly, code 6", 511, 127, 6, true},
        {"8256 bytes, code 6", 511, 128, 6, false},
        {"small region, code 4", 100, 50, 4, false},
        {"small region, code 2", 100, 50, 2, false},
        {"small region, code 0", 100, 50, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        noise(11);
        const std::vector<uint8_t> saved = s.frame_buffer();
        s.call("save_region", {0, 0, w(c.x2), w(c.y2)});
        s.call("move_to", {300, 300});
        draw(img, (c.code & 1) ? 16 : 10, 2, 0, 0, 15, 9, c.code);
        screen(0);
        s.call("restore_region", {});
        EXPECT_EQ(s.frame_buffer() != std::vector<uint8_t>(38400, 0), c.restores);
        if (c.restores) {
            EXPECT_EQ(s.frame_buffer()[80 * c.y2], saved[80 * c.y2]);
        }
    }
}

// ---- screen regions

TEST_F(Screen86, RegionsOffTheScreenAndBeyondTheBuffer) {
    acquire();
    struct Case { const char* name; int x1, y1, x2, y2; bool restores; };
    const Case cases[] = {
        {"13..20 x 5..6", 13, 5, 20, 6, true},
        {"one byte", 16, 0, 16, 0, true},
        {"the last byte", 639, 479, 639, 479, true},
        {"full width, 204 rows fit", 0, 0, 639, 479, true},
        {"one byte wide, all rows", 300, 0, 300, 479, true},
        {"corners off every side", -100, -100, 5000, 5000, true},
        {"x far negative", -32768, 10, 7, 20, true},
        {"reversed in x", 20, 5, 13, 6, false},
        {"reversed in y", 13, 6, 20, 5, false},
        {"left of the screen", -20, 0, -1, 10, false},
        {"right of the screen", 640, 0, 700, 10, false},
        {"above the screen", 0, -20, 10, -1, false},
        {"below the screen", 0, 480, 10, 500, false},
        {"extremes", -32768, -32768, 32767, 32767, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen(0xA5);
        s.call("save_region", {w(c.x1), w(c.y1), w(c.x2), w(c.y2)});
        screen(0);
        s.call("restore_region", {});
        EXPECT_EQ(s.frame_buffer() != std::vector<uint8_t>(38400, 0), c.restores);
        screen(0x3C);
        s.call("restore_region", {});  // once only
        EXPECT_EQ(s.frame_buffer(), std::vector<uint8_t>(38400, 0x3C));
    }
}

TEST_F(Screen86, CapturedRowsAtEveryEdge) {
    acquire();
    noise(17);
    struct Case { int first, count; };
    const Case cases[] = {{0, 1},      {470, 20},    {479, 1},   {479, 204}, {480, 5},    {-5, 10},
                          {-5, 5},     {-300, 204},  {0, 204},   {0, 205},   {100, 32767}, {32767, 204},
                          {-32768, 204}, {0, 0},     {10, -1},   {276, 204}, {275, 205}};
    for (const Case& c : cases) {
        SCOPED_TRACE("first " + std::to_string(c.first) + ", count " + std::to_string(c.count));
        const FarPtr d = s.reserve(6, 0xEE);
        const FarPtr buf = state().scratch_buffer;
        s.on_both([&](pcmodel::Machine& m) { m.write_bytes(buf, std::vector<uint8_t>(16384, 0x77)); });
        std::vector<uint16_t> words{w(c.first), w(c.count)};
        host::push_far(words, d);
        s.call("capture_rows", words);
        EXPECT_EQ(s.machine().read16(mcga::far_add(d, 2)), buf.seg);
        EXPECT_EQ(s.machine().read16(mcga::far_add(d, 4)), 80);
    }
    // Without a buffer only the descriptor is written: 0000:0000 and 80.
    s.call("release_memory", {});
    const FarPtr d = s.reserve(6, 0xEE);
    std::vector<uint16_t> words{0, 10};
    host::push_far(words, d);
    s.call("capture_rows", words);
    EXPECT_EQ(s.machine().read16(mcga::far_add(d, 2)), 0);
    s.call("save_region", {0, 0, 10, 10});
    s.call("restore_region", {});
}

// ---- the cursor

struct ArrowCase {
    const char* name;
    int xmin, ymin, ox, oy, zoom, x, y;
    bool shown;
};

const ArrowCase kArrows[] = {
    {"tip at 0, 0", 0, 0, 0, 0, 1, 0, 0, true},
    {"bit 1", 0, 0, 0, 0, 1, 1, 10, true},
    {"bit 7", 0, 0, 0, 0, 1, 7, 10, true},
    {"x = 632: right column 639", 0, 0, 0, 0, 1, 632, 100, true},
    {"x = 633: hidden", 0, 0, 0, 0, 1, 633, 100, false},
    {"x = 631, bit 7", 0, 0, 0, 0, 1, 631, 100, true},
    {"y = 464: 15 rows", 0, 0, 0, 0, 1, 300, 464, true},
    {"y = 470: 9 rows", 0, 0, 0, 0, 1, 301, 470, true},
    {"y = 478: one row", 0, 0, 0, 0, 1, 304, 478, true},
    {"y = 479: hidden", 0, 0, 0, 0, 1, 304, 479, false},
    {"x = xmin - 1: hidden", 50, 0, 0, 0, 1, 49, 10, false},
    {"x = xmin: tip at origin x", 50, 20, 100, 30, 1, 50, 20, true},
    {"clip-relative 32768 wraps negative: hidden", -1, 0, 0, 0, 1, 32767, 10, false},
    {"origin -32768: hidden", 0, 0, -32768, 0, 1, 32767, 10, false},
    {"origin 32767: hidden", 0, 0, 32767, 0, 1, 0, 10, false},
    {"origin -10 brings it back", 0, 0, -10, -10, 1, 20, 20, true},
    {"zoom 3", 0, 0, 0, 0, 3, 900, 600, true},
    {"zoom 3, past the filled table: hidden", 0, 0, 0, 0, 3, 32000, 10, false},
    {"zoom 32768, nothing filled: hidden", 0, 0, 0, 0, -32768, 5, 5, false},
};

TEST_F(Screen86, ArrowAtTheScreensEdges) {
    acquire();
    for (const ArrowCase& c : kArrows) {
        SCOPED_TRACE(c.name);
        zoom(c.zoom);
        window(c.xmin, c.ymin, 32767, 32767);
        origin(c.ox, c.oy);
        noise(23);
        const std::vector<uint8_t> before = s.frame_buffer();
        s.call("update_cursor", {1, w(c.x), w(c.y)});
        EXPECT_EQ(s.frame_buffer() != before, c.shown);
        EXPECT_EQ(state().cursor.visible, c.shown ? 1 : 0);
        s.call("update_cursor", {0x0100, 0, 0});  // low byte 0: hide
        EXPECT_EQ(s.frame_buffer(), before);
    }
}

struct CrossCase {
    const char* name;
    int kind, half, x, y;
    bool draws;
};

const CrossCase kCrosses[] = {
    {"half-size 10", 1, 10, 320, 240, true},
    {"half-size 0", 1, 0, 320, 240, false},
    {"half-size -5", 1, -5, 320, 240, false},
    {"half-size 1 at the corner", 0xFF, 1, 0, 0, true},
    {"half-size 32767 from the middle: ends saturate", 2, 32767, 320, 240, true},
    {"centre 32767, half-size 10: ends saturate", 1, 10, 32767, 32767, false},
    {"centre -32768, half-size 10", 1, 10, -32768, -32768, false},
    {"half-size -32768", 1, -32768, 320, 240, false},
    {"centre off the window, bars reach in", 1, 50, -20, 100, true},
    {"kind 0x100 is the arrow", 0x100, 10, 320, 240, true},
};

TEST_F(Screen86, CrosshairAndKindSwitches) {
    window(0, 0, 639, 479);
    for (const CrossCase& c : kCrosses) {
        SCOPED_TRACE(c.name);
        noise(29);
        const std::vector<uint8_t> before = s.frame_buffer();
        s.call("set_cursor_kind", {w(c.kind), w(c.half)});
        s.call("update_cursor", {1, w(c.x), w(c.y)});
        EXPECT_EQ(s.frame_buffer() != before, c.draws);
        s.call("update_cursor", {1, w(c.x + 3), w(c.y - 2)});  // moved: the first one taken away
        s.call("set_cursor_kind", {0, 10});                     // hides it
        EXPECT_EQ(s.frame_buffer(), before);
        EXPECT_EQ(state().cursor.visible, 0);
    }
}

// Seeded runs of cursor moves between drawing, kind switches, region saves
// and images, on both builds.
TEST_F(Screen86, SeededCursorRegionAndImageRuns) {
    acquire();
    const std::vector<uint8_t> data = bytes_of(64 * 8, 2);
    const FarPtr img = s.place(data);
    std::mt19937 rng(86);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    noise(31);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        switch (pick(0, 7)) {
            case 0: s.call("update_cursor", {w(pick(0, 2)), w(pick(-20, 660)), w(pick(-20, 500))}); break;
            case 1: s.call("set_cursor_kind", {w(pick(0, 2)), w(pick(-3, 40))}); break;
            case 2: s.call("save_region", {w(pick(-10, 650)), w(pick(-10, 490)), w(pick(-10, 650)), w(pick(-10, 490))}); break;
            case 3: s.call("restore_region", {}); break;
            case 4: {
                const int code = pick(0, 7), a = pick(0, 63), b = pick(0, 63);
                draw(img, (code & 1) ? a + 1 : b + 1, ((code & 1) ? b : a) / 8 + 1, 0, 0, a, b, code);
                s.call("move_to", {w(pick(-40, 660)), w(pick(-40, 500))});
                break;
            }
            case 5: mode(pick(0, 1) == 1); break;
            case 6: s.call("invert_rect", {w(pick(0, 639)), w(pick(0, 479)), w(pick(0, 639)), w(pick(0, 479))}); break;
            default: {
                const FarPtr d = s.reserve(6);
                std::vector<uint16_t> words{w(pick(-10, 490)), w(pick(1, 20))};
                host::push_far(words, d);
                s.call("capture_rows", words);
            }
        }
        if (HasFailure()) return;
    }
    s.expect_same_state();
}

}  // namespace
