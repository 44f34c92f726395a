// The PC model's DOS memory arena: first-fit placement, the refusal that
// reports the largest free block, free and resize with their errors.
#include <gtest/gtest.h>

#include "pcmodel/machine.h"

namespace {

using pcmodel::Machine;

uint16_t largest_free(Machine& m) {
    const auto r = m.dos_alloc(0xFF00);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, pcmodel::kErrNoMemory);
    return r.largest;
}

TEST(DosArena, FreshLayout) {
    Machine m(0x200);
    const auto chain = m.blocks();
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].mcb + 1, pcmodel::kLoadSegment);
    EXPECT_EQ(chain[1].size, 0x200);
    EXPECT_TRUE(chain[2].last);
    EXPECT_EQ(chain[2].owner, 0);
    EXPECT_EQ(chain[2].mcb + 1 + chain[2].size, pcmodel::kArenaEnd);
    EXPECT_EQ(largest_free(m), chain[2].size);
}

TEST(DosArena, FirstFitAndHighPlacementWithPlaceholder) {
    Machine m(0x200);
    const uint16_t L = largest_free(m);
    const uint16_t free_start = pcmodel::kLoadSegment + 0x200 + 1;
    // First fit: the first request lands at the bottom of free memory.
    const auto a = m.dos_alloc(0x10);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.value, free_start);
    ASSERT_TRUE(m.dos_free(a.value).ok);
    // The placeholder takes all but S + 2 paragraphs; the block then lands
    // just below the end of free memory, and freeing the placeholder leaves
    // the hole below it.
    const uint16_t S = 0x400;
    const auto placeholder = m.dos_alloc(static_cast<uint16_t>(L - S - 2));
    ASSERT_TRUE(placeholder.ok);
    const auto block = m.dos_alloc(S);
    ASSERT_TRUE(block.ok);
    EXPECT_EQ(block.value, placeholder.value + (L - S - 2) + 1);
    EXPECT_GT(block.value, placeholder.value);
    ASSERT_TRUE(m.dos_free(placeholder.value).ok);
    EXPECT_EQ(largest_free(m), L - S - 2);
    // A freed block is found again by the next first-fit request.
    const auto again = m.dos_alloc(0x20);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.value, free_start);
}

TEST(DosArena, RefusalReportsLargestAfterCoalescing) {
    Machine m(0x200);
    const auto a = m.dos_alloc(0x100);
    const auto b = m.dos_alloc(0x100);
    const auto c = m.dos_alloc(0x100);
    ASSERT_TRUE(a.ok && b.ok && c.ok);
    m.limit_free_memory(0x10);
    EXPECT_EQ(largest_free(m), 0x10);
    ASSERT_TRUE(m.dos_free(a.value).ok);
    ASSERT_TRUE(m.dos_free(b.value).ok);
    // Two adjacent free blocks count as one of 0x100 + 1 + 0x100.
    EXPECT_EQ(largest_free(m), 0x201);
    const auto big = m.dos_alloc(0x201);
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.value, a.value);
}

TEST(DosArena, LimitFreeMemoryShrinksTheLargestBlock) {
    Machine m(0x200);
    m.limit_free_memory(0x300);
    EXPECT_EQ(largest_free(m), 0x300);
    EXPECT_FALSE(m.dos_alloc(0x301).ok);
    EXPECT_TRUE(m.dos_alloc(0x300).ok);
    EXPECT_EQ(largest_free(m), 0);
}

TEST(DosArena, ResizeAndErrors) {
    Machine m(0x200);
    const uint16_t load = pcmodel::kLoadSegment;
    // Growing into the free block after it, and shrinking back.
    EXPECT_TRUE(m.dos_resize(load, 0x210).ok);
    EXPECT_EQ(m.blocks()[1].size, 0x210);
    EXPECT_TRUE(m.dos_resize(load, 0x180).ok);
    EXPECT_EQ(m.blocks()[1].size, 0x180);
    // Growing past all free memory fails with the largest possible size.
    const uint16_t free_after = m.blocks()[2].size;
    const auto r = m.dos_resize(load, 0xF000);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, pcmodel::kErrNoMemory);
    EXPECT_EQ(r.largest, 0x180 + 1 + free_after);
    EXPECT_EQ(m.blocks()[1].size, 0x180);
    // Not a block: error 9, for free and resize alike.
    EXPECT_EQ(m.dos_free(0x5555).value, pcmodel::kErrBadBlock);
    EXPECT_FALSE(m.dos_free(0x5555).ok);
    EXPECT_EQ(m.dos_resize(0x5555, 1).value, pcmodel::kErrBadBlock);
}

}  // namespace
