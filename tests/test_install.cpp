// The install handshake and the fixed entry table.
#include <gtest/gtest.h>

#include <cstring>

#include "image/banner.h"
#include "image/entry_table.h"
#include "image/image_size.h"
#include "dual_session.h"
#include "lib/engine/host.h"

namespace {

struct MagicCase {
    uint16_t magic;
    bool info_written;
    bool resized_and_printed;
};

class InstallMagic : public ::testing::TestWithParam<MagicCase> {};

TEST_P(InstallMagic, WritesPrintsAndResizesByMagic) {
    const MagicCase c = GetParam();
    test::DualSession s;
    const auto blocks_before = s.machine().blocks();
    const host::InstallOutcome out = s.install(c.magic, 0x1234);

    EXPECT_EQ(out.ax, mcga::kResidentParagraphs);
    EXPECT_EQ(out.request[0], 13);
    EXPECT_EQ(out.request[1], 0x0073);
    EXPECT_EQ(out.request[2], s.machine().load_segment());
    EXPECT_EQ(out.request[3], c.magic);  // host_magic is only read
    EXPECT_EQ(out.request[4], c.info_written ? 2 : 0x1234);

    const std::string banner(mcga::kBanner, mcga::kBanner + 79);  // up to the '$'
    EXPECT_EQ(out.printed, c.resized_and_printed ? banner : "");

    // The driver's block is the one at the load segment; install resizes it
    // to the resident size or leaves it as the host allocated it.
    auto driver_block = [&](const std::vector<pcmodel::MemoryBlock>& chain) {
        for (const auto& b : chain)
            if (b.mcb + 1 == s.machine().load_segment()) return b.size;
        return uint16_t{0};
    };
    EXPECT_EQ(driver_block(s.machine().blocks()),
              c.resized_and_printed ? mcga::kResidentParagraphs : driver_block(blocks_before));
}

INSTANTIATE_TEST_SUITE_P(Magics, InstallMagic,
                         ::testing::Values(MagicCase{0xA55A, true, false}, MagicCase{0xA55B, true, true},
                                           MagicCase{0x0000, false, true}, MagicCase{0xA55C, false, true},
                                           MagicCase{0x5AA5, false, true}));

TEST(Install, ResidentSizeFromCodeAndDataSizes) {
    // A code part of 0x313 paragraphs and 0x13D0 data bytes: 0x452 paragraphs.
    EXPECT_EQ(mcga::resident_paragraphs(0x313, 0x13D0), 0x452);
    EXPECT_EQ(mcga::resident_paragraphs(0x100, 0x000F), 0x102);  // data bytes are truncated
}

TEST(Install, RepeatedInstallRepeatsTheSteps) {
    test::DualSession s;
    const auto first = s.install(0xA55B);
    const auto second = s.install(0xA55B);
    EXPECT_EQ(first.ax, second.ax);
    EXPECT_EQ(second.printed, first.printed);
    EXPECT_EQ(std::vector<uint16_t>(first.request, first.request + 5),
              std::vector<uint16_t>(second.request, second.request + 5));
}

TEST(EntryTable, NamesAndWordCountsOfTheHostInterface) {
    // Spot checks that pin the host interface: numbers, names, words.
    struct Row { uint8_t n; const char* name; uint8_t words; };
    const Row rows[] = {{0, "enter_graphics", 5}, {6, "get_screen_extent", 4}, {17, "thick_arc", 8},
                        {18, "reserved_entry", 3}, {27, "pixel_list", 3},       {32, "draw_image", 9},
                        {35, "stroke_text_cstr", 6}, {46, "set_xor_mode", 0},   {48, "set_xor_mode", 0},
                        {51, "capture_rows", 4}};
    for (const Row& r : rows) {
        EXPECT_STREQ(mcga::kEntryTable[r.n].name, r.name) << int(r.n);
        EXPECT_EQ(mcga::kEntryTable[r.n].words, r.words) << r.name;
    }
    EXPECT_EQ(host::find_entry("line")->number, 28);
    EXPECT_EQ(host::find_entry("no_such_entry"), nullptr);
}

TEST(EntryTable, ReservedEntryChangesNothing) {
    test::DualSession s;
    s.install();
    s.call("set_clip_window", {10, 20, 30, 40});
    s.call("move_to", {5, 6});
    const mcga::DriverState before = s.machine().driver().state;
    const auto fb_before = s.frame_buffer();
    EXPECT_EQ(s.call(18, {1, 2, 3}).ax, 0);
    const mcga::DriverState& after = s.machine().driver().state;
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    EXPECT_EQ(fb_before, s.frame_buffer());
}

}  // namespace
