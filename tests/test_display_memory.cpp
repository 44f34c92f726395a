// The driver's two DOS blocks: ZoomTable sizes and initial contents, high
// placement through a placeholder, repeated acquisition, release, and the
// status byte when memory runs short.
#include "display_fixture.h"

#include <string>

namespace {

using display_test::DisplayHost;
using display_test::Fixture;
using mcga::FarPtr;
using pcmodel::MemoryBlock;

using DisplayMemory = Fixture;

std::string hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

TEST_F(DisplayMemory, ZoomTableSizeAndContentsByMaxZoom) {
    struct Case { uint16_t max_zoom; uint16_t paragraphs; };  // 0: no table
    const Case cases[] = {{1, 0}, {2, 161}, {0, 0x1001}, {60, 4801}, {102, 8161}, {103, 0x1001}, {0xFFFF, 0x1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE("max_zoom " + std::to_string(c.max_zoom));
        EXPECT_EQ(acquire(c.max_zoom), 0);
        const FarPtr sb = scratch();
        ASSERT_NE(sb.seg, 0);
        EXPECT_EQ(sb.off, 0);
        EXPECT_EQ(buffer_segment_word(), sb.seg);
        const auto taken = taken_blocks();
        ASSERT_EQ(taken.size(), c.paragraphs ? 2u : 1u);
        if (c.paragraphs) {
            const MemoryBlock zt = zoom_table();
            EXPECT_EQ(zt.size, c.paragraphs);
            // Word i holds i over the whole block, past 64 KiB included.
            const uint16_t seg = zoom_table_segment();
            uint32_t wrong = 0;
            for (uint32_t i = 0; i < 8u * c.paragraphs; ++i) wrong += word_at(seg, i) != static_cast<uint16_t>(i);
            EXPECT_EQ(wrong, 0u);
        }
        for (const MemoryBlock& b : taken)
            if (b.mcb + 1 == sb.seg) {
                EXPECT_EQ(b.size, 0x400);
            }
        release();
        EXPECT_TRUE(taken_blocks().empty());
        EXPECT_EQ(scratch().seg, 0);
    }
}

TEST_F(DisplayMemory, BlocksArePlacedHighAndThePlaceholderIsFreed) {
    const MemoryBlock free0 = top_free();
    ASSERT_EQ(free0.owner, 0);
    const uint16_t L = free0.size;
    const size_t log_start = m().dos_log().size();
    ASSERT_EQ(acquire(2), 0);

    // Each block: probe, placeholder of L - S - 2 at the bottom of the free
    // block, the block just above it, the placeholder freed.
    const uint16_t bottom = static_cast<uint16_t>(free0.mcb + 1);
    const uint16_t zt = static_cast<uint16_t>(bottom + (L - 161 - 2) + 1);
    const uint16_t L2 = static_cast<uint16_t>(L - 161 - 2);
    const uint16_t sb = static_cast<uint16_t>(bottom + (L2 - 0x400 - 2) + 1);
    const std::vector<std::string> expected = {
        "48h FF00 -> error 8, largest " + hex4(L),
        "48h " + hex4(L - 161 - 2) + " -> " + hex4(bottom),
        "48h 00A1 -> " + hex4(zt),
        "49h " + hex4(bottom),
        "48h FF00 -> error 8, largest " + hex4(L2),
        "48h " + hex4(L2 - 0x400 - 2) + " -> " + hex4(bottom),
        "48h 0400 -> " + hex4(zt - 0x401 - 1),
        "49h " + hex4(bottom),
    };
    const std::vector<std::string> log(m().dos_log().begin() + static_cast<long>(log_start), m().dos_log().end());
    EXPECT_EQ(log, expected);
    EXPECT_EQ(sb, zt - 0x402);
    EXPECT_EQ(scratch().seg, sb);
    EXPECT_EQ(zoom_table_segment(), zt);
    // The table ends one paragraph below the top: the free rest above it
    // keeps its control block. The placeholder's paragraphs are free again.
    EXPECT_EQ(zt + 161 + 1, pcmodel::kArenaEnd);
    const auto chain = m().blocks();
    for (const MemoryBlock& b : chain)
        if (b.mcb == free0.mcb) {
            EXPECT_EQ(b.owner, 0);
        }
    EXPECT_EQ(taken_blocks().size(), 2u);
}

TEST_F(DisplayMemory, SecondAcquireTakesNothingNew) {
    ASSERT_EQ(acquire(2), 0);
    const uint16_t sb = scratch().seg;
    const auto blocks = m().blocks();
    const size_t log_size = m().dos_log().size();
    // The existing table stays, whatever max_zoom says now.
    EXPECT_EQ(acquire(60), 0);
    EXPECT_EQ(buffer_segment_word(), sb);
    EXPECT_EQ(m().dos_log().size(), log_size);
    EXPECT_EQ(m().blocks().size(), blocks.size());
    EXPECT_EQ(zoom_table().size, 161);
}

TEST_F(DisplayMemory, ScreenExtentAndScratchPointerAtAnyTime) {
    EXPECT_EQ(scratch().seg, 0);
    EXPECT_EQ(scratch().off, 0);
    std::vector<uint16_t> w;
    host::push_far(w, max_x);
    host::push_far(w, max_y);
    s.call("get_screen_extent", w);
    EXPECT_EQ(m().read16(max_x), 639);
    EXPECT_EQ(m().read16(max_y), 479);
    ASSERT_EQ(acquire(1), 0);
    EXPECT_NE(scratch().seg, 0);
    release();
    EXPECT_EQ(scratch().seg, 0);
    EXPECT_EQ(scratch().off, 0);
}

// acquire_memory with the free memory cut down before the call.
TEST(DisplayMemoryShortage, AcquireReportsTheFailingStep) {
    struct Case {
        const char* name;
        int limit;         // largest free block, -1: arena trashed
        uint16_t max_zoom;
        uint8_t status;
        bool table, buffer;
        bool or_mode;      // the write mode was reset
    };
    const Case cases[] = {
        {"nothing free", 0, 2, 8, false, false, false},
        {"table only", 0x200, 2, 8, true, false, true},
        {"buffer would fit, table not", 0x500, 60, 8, false, false, false},
        {"exactly the buffer and two", 0x402, 1, 0, false, true, true},
        {"one paragraph short", 0x401, 1, 8, false, false, true},
        {"both with nothing to spare", 161 + 2 + 0x402, 2, 0, true, true, true},
        {"arena trashed", -1, 1, 7, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayHost f;
        if (c.limit >= 0) f.limit_free_memory(static_cast<uint16_t>(c.limit));
        else f.trash_arena();
        f.s.call("set_xor_mode", {});
        EXPECT_EQ(f.acquire(c.max_zoom), c.status);
        EXPECT_EQ(f.scratch().seg != 0, c.buffer);
        // buffer_segment is written only when there is a buffer.
        EXPECT_EQ(f.buffer_segment_word(), c.buffer ? f.scratch().seg : 0xEEEE);
        if (c.limit >= 0) {
            EXPECT_EQ(f.taken_blocks().size(), size_t{c.table} + size_t{c.buffer});
        }
        EXPECT_EQ(f.m().driver().state.write_mode, c.or_mode ? mcga::WriteMode::Or : mcga::WriteMode::Xor);
    }
}

// enter_graphics keeps the first failure of its allocation steps in status,
// whether or not the display was already in graphics mode.
TEST(DisplayMemoryShortage, EnterGraphicsKeepsTheFirstFailure) {
    struct Case {
        const char* name;
        int limit;         // largest free block, -1: arena trashed before the call
        bool first_enter;  // an enter_graphics(1) before the call
        uint16_t max_zoom;
        uint8_t status;
        bool buffer;
    };
    const Case cases[] = {
        // Table fails, then the buffer step after the mode switch succeeds.
        {"table fails on first entry", 0x500, false, 60, 8, true},
        // In graphics mode already: the buffer took all there was, the table cannot be taken.
        {"table fails in graphics mode", 0x402, true, 2, 8, true},
        {"buffer fails on first entry", 0x401, false, 1, 8, false},
        // The buffer given back, and DOS refusing everything.
        {"buffer fails in graphics mode", -1, true, 1, 7, false},
        {"all taken", 0x600, false, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayHost f;
        if (c.limit >= 0) f.limit_free_memory(static_cast<uint16_t>(c.limit));
        if (c.first_enter) {
            ASSERT_EQ(f.enter(1), 0);
            if (!c.buffer) f.release();
        }
        if (c.limit < 0) f.trash_arena();
        EXPECT_EQ(f.enter(c.max_zoom), c.status);
        EXPECT_EQ(f.scratch().seg != 0, c.buffer);
        EXPECT_EQ(f.m().video_mode(), 0x11);
    }
}

TEST_F(DisplayMemory, ReleaseGivesBothBlocksBackAndKeepsTheDivisor) {
    ASSERT_EQ(acquire(8), 0);
    set_zoom(4);
    const size_t log_start = m().dos_log().size();
    const uint16_t zt = zoom_table_segment(), sb = scratch().seg;
    release();
    const std::vector<std::string> log(m().dos_log().begin() + static_cast<long>(log_start), m().dos_log().end());
    EXPECT_EQ(log, (std::vector<std::string>{"49h " + hex4(zt), "49h " + hex4(sb)}));
    EXPECT_EQ(zoom(), 4);
    EXPECT_TRUE(taken_blocks().empty());
    release();  // nothing left to free
    EXPECT_EQ(m().dos_log().size(), log_start + 2);
    // A new table is filled again by the first set_zoom, even for the old divisor.
    ASSERT_EQ(acquire(8), 0);
    set_zoom(4);
    EXPECT_EQ(table_word(7), 1);
    EXPECT_EQ(table_word(8), 2);
}

}  // namespace
