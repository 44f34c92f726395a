// save_region, restore_region and capture_rows on both builds: the bytes
// they copy, the cuts of arguments off the screen or beyond the buffer, when
// a saved region may still be written back, and that nothing is written
// while no ScratchBuffer is held.
#include <algorithm>
#include <functional>
#include <random>

#include "draw_support.h"

namespace {

using namespace drawtest;
using mcga::FarPtr;

struct RegionFixture : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    RegionFixture() {
    }
    std::vector<uint8_t> pattern = std::vector<uint8_t>(38400);
    FarPtr buf{};

    void SetUp() override {
        DrawFixture::SetUp();
        std::mt19937 rng(7);
        for (uint8_t& b : pattern) b = static_cast<uint8_t>(rng() | 1);  // no zero byte
        acquire();
    }
    void acquire() {
        acquire_memory(s, 1);
        buf = s.machine().driver().state.scratch_buffer;
        ASSERT_NE(buf.seg, 0);
    }
    void screen(const std::vector<uint8_t>& fb) {
        s.on_both([&](pcmodel::Machine& m) { m.write_bytes(FarPtr{0, 0xA000}, fb); });
    }
    void fill_scratch(uint8_t v) {
        s.on_both([&](pcmodel::Machine& m) { m.write_bytes(buf, std::vector<uint8_t>(16384, v)); });
    }
    std::vector<uint8_t> scratch() { return s.machine().read_bytes(buf, 16384); }
    void save(int x1, int y1, int x2, int y2) { s.call("save_region", {w(x1), w(y1), w(x2), w(y2)}); }
    void restore() { s.call("restore_region", {}); }
    // The descriptor's three words after capture_rows(first, count).
    std::vector<uint16_t> capture(int first, int count) {
        const FarPtr d = s.reserve(6, 0xEE);
        std::vector<uint16_t> words{w(first), w(count)};
        host::push_far(words, d);
        s.call("capture_rows", words);
        return {s.machine().read16(d), s.machine().read16(mcga::far_add(d, 2)), s.machine().read16(mcga::far_add(d, 4))};
    }
    // The pattern's bytes of columns 8 (bx1) .. 8 (bx2) + 7 of rows y1..y2,
    // on a blank screen.
    std::vector<uint8_t> only(int bx1, int y1, int bx2, int y2) const {
        std::vector<uint8_t> fb(38400, 0);
        for (int y = y1; y <= y2; ++y)
            for (int b = bx1; b <= bx2; ++b) fb[static_cast<size_t>(80 * y + b)] = pattern[static_cast<size_t>(80 * y + b)];
        return fb;
    }
};

using ScreenRegion = RegionFixture;

// The region widens to whole bytes and is kept row after row at the
// buffer's start; restore puts back exactly those bytes, once. Corners off
// the screen are cut to it, and a region larger than the buffer keeps the
// rows that fit (204 of full width).
TEST_F(ScreenRegion, SavedBytesGoBackOnce) {
    struct Case { int x1, y1, x2, y2; int bx1, ry1, bx2, ry2; };
    const Case cases[] = {
        {13, 5, 20, 6, 1, 5, 2, 6},           // 2 bytes in each of 2 rows
        {16, 0, 16, 0, 2, 0, 2, 0},           // one byte
        {0, 470, 639, 479, 0, 470, 79, 479},  // full width
        {0, 0, 639, 479, 0, 0, 79, 203},      // 204 full rows fill the buffer
        {100, 10, 140, 479, 12, 10, 17, 479}, // 6 x 470 bytes fit
        {-5, -3, 20, 2, 0, 0, 2, 2},          // cut at the top left
        {600, 470, 700, 500, 75, 470, 79, 479},
        {8, 0, 8, 500, 1, 0, 1, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " + std::to_string(c.x2) + "," + std::to_string(c.y2));
        screen(pattern);
        fill_scratch(0x5A);
        save(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(s.frame_buffer(), pattern);
        // The buffer: the rows one after the other, the rest untouched.
        std::vector<uint8_t> expect(16384, 0x5A);
        size_t i = 0;
        for (int y = c.ry1; y <= c.ry2; ++y)
            for (int b = c.bx1; b <= c.bx2; ++b) expect[i++] = pattern[static_cast<size_t>(80 * y + b)];
        EXPECT_EQ(scratch(), expect);
        clear_screen();
        restore();
        EXPECT_EQ(s.frame_buffer(), only(c.bx1, c.ry1, c.bx2, c.ry2));
        clear_screen();
        restore();
        EXPECT_TRUE(lit().empty());
    }
}

TEST_F(ScreenRegion, OnlyTheLastSaveCanBeRestored) {
    screen(pattern);
    save(0, 0, 15, 3);
    save(40, 20, 63, 21);
    clear_screen();
    restore();
    EXPECT_EQ(s.frame_buffer(), only(5, 20, 7, 21));
    // Corners that come reversed or miss the screen save an empty region,
    // which also replaces the one before.
    for (const auto& r : {std::vector<int>{20, 5, 13, 6}, {13, 6, 20, 5}, {640, 0, 700, 10}, {-20, -20, -1, -1}, {0, 480, 8, 490}}) {
        screen(pattern);
        save(0, 0, 15, 3);
        fill_scratch(0x5A);
        save(r[0], r[1], r[2], r[3]);
        EXPECT_EQ(scratch(), std::vector<uint8_t>(16384, 0x5A));
        clear_screen();
        restore();
        EXPECT_TRUE(lit().empty()) << r[0] << "," << r[1] << " - " << r[2] << "," << r[3];
    }
}

// A saved region is written back only while the buffer still holds it:
// drawing a turned image, capturing rows, laying a SpanTable or giving the
// buffer back (even when the same block is taken again) loses it; an upright
// image, a turned one that is cut away whole, or a band filled as a
// rectangle does not touch the buffer, and an image only mirrored top to
// bottom writes its copy at 0x2000, above a region of up to 8 KiB.
TEST_F(ScreenRegion, RestoreNeedsTheBufferToStillHoldTheRegion) {
    const FarPtr img = s.place({0xFF, 0x80, 0xFF, 0x80});
    auto image = [&](int x, int code) {
        move_to(x, 300);
        s.call("draw_image", {img.seg, img.off, w(code ? 9 : 2), 1, 0, 0, 8, 1, w(code)});
    };
    // Code 6 only: 2 rows of 2 bytes, copied to the buffer's upper half.
    auto mirrored = [&] {
        move_to(100, 300);
        s.call("draw_image", {img.seg, img.off, 2, 2, 0, 0, 8, 1, 6});
    };
    struct Case { const char* between; std::function<void()> act; bool kept; };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"an upright image", [&] { image(100, 0); }, true},
        {"a turned image outside the window", [&] { image(700, 1); }, true},
        {"a turned image", [&] { image(100, 1); }, false},
        {"a mirrored image, above the region", mirrored, true},
        {"capture_rows", [&] { capture(0, 1); }, false},
        {"capture_rows of no rows", [&] { capture(0, 0); }, true},
        {"a thick arc", [&] { s.call("thick_arc", {320, 240, 320, 90, 320, 390, 50, 9}); }, false},
        {"a slanted filled wide line", [&] { s.call("wide_line", {300, 300, 360, 330, 9, 1}); }, false},
        {"an upright filled wide line", [&] { s.call("wide_line", {300, 300, 360, 300, 9, 1}); }, true},
        {"release and acquire", [&] { s.call("release_memory", {}); acquire(); }, false},
    };
    for (const Case& c : cases) {
        screen(pattern);
        save(0, 0, 31, 1);
        c.act();
        clear_screen();
        restore();
        EXPECT_EQ(s.frame_buffer(), c.kept ? only(0, 0, 3, 1) : std::vector<uint8_t>(38400, 0)) << c.between;
    }
    // A region of more than the lower 8 KiB reaches the mirrored copy.
    screen(pattern);
    save(0, 0, 639, 102);
    mirrored();
    clear_screen();
    restore();
    EXPECT_TRUE(lit().empty());
}

// capture_rows: the descriptor holds the buffer's start and 80; the rows
// go to the buffer in frame-buffer layout, requested rows off the screen as
// zeros, and the count is cut to 0..204; the rest of the buffer is left.
TEST_F(ScreenRegion, CapturedRowsAndTheirDescriptor) {
    struct Case { int first, count; };
    const Case cases[] = {{470, 20}, {0, 1}, {-3, 5}, {500, 2}, {0, 0}, {0, -5}, {100, 204}, {0, 300}, {479, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("capture_rows " + std::to_string(c.first) + " " + std::to_string(c.count));
        screen(pattern);
        fill_scratch(0x5A);
        EXPECT_EQ(capture(c.first, c.count), (std::vector<uint16_t>{0, buf.seg, 80}));
        std::vector<uint8_t> expect(16384, 0x5A);
        for (int i = 0; i < std::clamp(c.count, 0, 204); ++i)
            for (int k = 0; k < 80; ++k) {
                const int row = c.first + i;
                expect[static_cast<size_t>(80 * i + k)] = row >= 0 && row < 480 ? pattern[static_cast<size_t>(80 * row + k)] : 0;
            }
        EXPECT_EQ(scratch(), expect);
        EXPECT_EQ(s.frame_buffer(), pattern);
    }
}

// While no ScratchBuffer is held nothing is written: not the screen, not
// low memory (where a buffer of segment 0 would lie), and the descriptor
// gets the null address.
TEST_F(ScreenRegion, NothingIsWrittenWithoutABuffer) {
    screen(pattern);
    save(0, 0, 639, 10);
    s.call("release_memory", {});
    clear_screen();
    const std::vector<uint8_t> low = s.machine().read_bytes(FarPtr{0, 0}, 16384);
    save(0, 0, 639, 10);
    restore();
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(capture(0, 10), (std::vector<uint16_t>{0, 0, 80}));
    EXPECT_EQ(s.machine().read_bytes(FarPtr{0, 0}, 16384), low);
    // The region saved before the buffer was given back is not written
    // back from a new one either.
    acquire();
    restore();
    EXPECT_TRUE(lit().empty());
}


}  // namespace
