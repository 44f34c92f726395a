// The 8086 image MCGA640.DRV: its layout as the host loads it, and every
// entry it has against the native build (DualSession on MCGA640.DRV), with
// results, frame buffer, DOS blocks, service calls and DriverState compared
// after every call. Its internal routines (the mapping, the point
// primitive) are called with registers and compared with the C++ functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dual_session.h"
#include "emu/emulator86.h"
#include "image/banner.h"
#include "image/dispatch.h"
#include "image/entry_table.h"
#include "image/install.h"
#include "pcmodel/machine.h"
#include "raster/point.h"
#include "raster/write_mode.h"
#include "state/mapping.h"

namespace {

using test::DualSession;
using Regs = host::EmulatorEngine::Registers86;

std::string hex4(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

struct ImageBytes {
    std::vector<uint8_t> file = host::read_image_file(host::image86().path);
    uint8_t at(size_t off) const { return file.at(0x200 + off); }
    uint16_t word(size_t off) const { return static_cast<uint16_t>(at(off) | at(off + 1) << 8); }
};

TEST(Image86Layout, HeaderAndStartAsTheHostReadsThem) {
    const host::Image86& im = host::image86();
    const host::MzHeader& h = im.header;
    const ImageBytes b;
    EXPECT_EQ(h.header_paragraphs, 0x20);
    EXPECT_EQ(h.min_extra, 0);
    EXPECT_EQ(h.max_extra, 0xFFFF);
    EXPECT_EQ(h.sp, 0);
    EXPECT_EQ(h.ip, 0);
    EXPECT_EQ(h.cs, 0);
    EXPECT_EQ(h.relocation_table, 0x1C);
    EXPECT_EQ(h.load_bytes, b.file.size() - 0x200) << "the header's size is the file's";
    EXPECT_EQ(im.data_bytes % 16, 0u);
    EXPECT_GT(im.data_bytes, 0u);

    // Near jump to install at 0xDB; the description through the pointer at 3.
    EXPECT_EQ(b.at(0), 0xE9);
    EXPECT_EQ(static_cast<uint16_t>(b.word(1) + 3), mcga::kInstallOffset);
    EXPECT_EQ(b.word(5), h.ss) << "the description lies in the data part";
    const char* text = reinterpret_cast<const char*>(&b.file.at(0x200 + h.ss * 16u + b.word(3)));
    EXPECT_STREQ(text, mcga::kDescription);
    EXPECT_EQ(std::memcmp(&b.file.at(0x200 + mcga::kBannerOffset), mcga::kBanner, mcga::kBannerBytes), 0);
    // retf, then retf 2 .. retf 18 every three bytes.
    EXPECT_EQ(b.at(0x57), 0xCB);
    for (unsigned n = 1; n <= 9; ++n) {
        EXPECT_EQ(b.at(0x58 + 3 * (n - 1)), 0xCA) << n;
        EXPECT_EQ(b.word(0x59 + 3 * (n - 1)), 2 * n) << n;
    }
    EXPECT_EQ(im.table[46], im.table[48]);
}

TEST(Image86Layout, EverySegmentWordIsRelocated) {
    const host::Image86& im = host::image86();
    const ImageBytes b;
    std::vector<uint16_t> items;
    for (const host::MzHeader::Relocation& r : im.header.relocations) {
        EXPECT_EQ(r.seg, 0);
        const uint16_t v = b.word(r.off);
        EXPECT_TRUE(v == 0 || v == im.header.ss) << "item at " << hex4(r.off) << " holds " << hex4(v);
        items.push_back(r.off);
    }
    auto listed = [&](uint16_t off) { return std::find(items.begin(), items.end(), off) != items.end(); };
    EXPECT_TRUE(listed(5)) << "the description's segment word";
    // Every written entry opens with the entry frame, whose data segment
    // (mov ax, DATA) is a relocated word:
    // push bp / mov bp, sp / push si / push di / push ds / mov ax, imm16 / mov ds, ax / cld.
    const uint8_t frame[] = {0x55, 0x89, 0xE5, 0x56, 0x57, 0x1E, 0xB8};
    for (uint8_t n = 0; n < mcga::kEntryCount; ++n) {
        if (!im.implemented[n]) continue;
        const uint16_t at = im.table[n];
        SCOPED_TRACE("entry " + std::to_string(n) + " " + mcga::kEntryTable[n].name);
        for (size_t i = 0; i < sizeof frame; ++i) EXPECT_EQ(b.at(at + i), frame[i]) << "byte " << i;
        EXPECT_EQ(b.word(at + 7), im.header.ss);
        EXPECT_TRUE(listed(static_cast<uint16_t>(at + 7)));
        EXPECT_EQ(b.at(at + 9), 0x8E);
        EXPECT_EQ(b.at(at + 11), 0xFC);
    }
}

TEST(Image86Layout, TheFrameEntriesAreWrittenTheOthersReturnThroughTheirStub) {
    const host::Image86& im = host::image86();
    const uint8_t frame_entries[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 15, 16, 18, 30, 31, 46, 47, 48};
    for (uint8_t n : frame_entries) EXPECT_TRUE(im.implemented[n]) << mcga::kEntryTable[n].name;
    for (uint8_t n = 0; n < mcga::kEntryCount; ++n) {
        const unsigned words = mcga::kEntryTable[n].words;
        if (!im.implemented[n])
            EXPECT_EQ(im.table[n], words == 0 ? 0x57u : 0x58u + 3 * (words - 1)) << mcga::kEntryTable[n].name;
        else
            EXPECT_GE(im.table[n], mcga::kInstallOffset) << mcga::kEntryTable[n].name;
    }
}

// The image has every entry the table lists as built, and the emulator
// engine runs it.
TEST(Image86Layout, EveryBuiltEntryIsInTheImage) {
    const host::Image86& im = host::image86();
    for (uint8_t n = 0; n < mcga::kEntryCount; ++n)
        if (mcga::entry_available(n)) {
            EXPECT_TRUE(im.implemented[n]) << mcga::kEntryTable[n].name;
        }
    host::Session s("emulator");
    s.install();
    EXPECT_EQ(s.call("get_colour", {}).ax & 0xFF, 0x0F);
}

// ---- install

TEST(Image86Install, AgreesWithTheNativeBuildForEveryMagic) {
    const uint16_t resident = host::image86().resident_paragraphs();
    for (uint16_t magic : {uint16_t{0xA55A}, uint16_t{0xA55B}, uint16_t{0x1234}}) {
        SCOPED_TRACE("magic " + hex4(magic));
        DualSession d;
        const auto [a, b] = d.install_both(magic, 0xEEEE);
        EXPECT_TRUE(d.install_agrees(a, b));
        EXPECT_EQ(b.ax, resident);
        EXPECT_EQ(b.request[0], 13);
        EXPECT_EQ(b.request[1], 0x73);
        EXPECT_EQ(b.request[2], pcmodel::kLoadSegment);
        EXPECT_EQ(b.request[4], magic == 0x1234 ? 0xEEEE : 2);
        EXPECT_EQ(b.printed.empty(), magic == 0xA55A);
        // The 8086 image resized its block to its own resident size.
        const auto& log = d.image().machine().dos_log();
        const std::string resize = "4Ah " + hex4(pcmodel::kLoadSegment) + " " + hex4(resident);
        EXPECT_EQ(std::find(log.begin(), log.end(), resize) != log.end(), magic != 0xA55A);
        d.expect_same_state();
        // Installing again repeats the same steps.
        d.install(magic, 0xEEEE);
    }
}

TEST(Image86Install, AStubAndTheReservedEntryRemoveTheirWordsAndChangeNothing) {
    DualSession d;
    d.install();
    d.call("move_to", {5, 6});
    const uint16_t load = pcmodel::kLoadSegment;
    for (unsigned n = 0; n <= 9; ++n) {
        const std::vector<uint16_t> words(n, 0x1111);
        const uint16_t stub = static_cast<uint16_t>(n == 0 ? 0x57 : 0x58 + 3 * (n - 1));
        d.emulator().far_call(mcga::FarPtr{stub, load}, words, "stub " + std::to_string(n), n);
    }
    d.call("reserved_entry", {1, 2, 3});
    d.expect_same_state();
}

// ---- state, zoom, write mode and memory: call sequences, every call compared

struct Step {
    const char* entry;
    std::vector<int> words;  // for the three memory entries: {max_zoom}
};

void run_steps(DualSession& d, const std::vector<Step>& steps) {
    for (const Step& st : steps) {
        const mcga::EntrySpec* e = host::find_entry(st.entry);
        ASSERT_NE(e, nullptr) << st.entry;
        std::vector<uint16_t> words;
        if (e->number == 0 || e->number == 2) {
            host::push_far(words, d.reserve(2, 0xEE));
            words.push_back(static_cast<uint16_t>(st.words.at(0)));
            host::push_far(words, d.reserve(2, 0xEE));
        } else if (e->number == 6) {
            host::push_far(words, d.reserve(2, 0xEE));
            host::push_far(words, d.reserve(2, 0xEE));
        } else {
            for (int v : st.words) words.push_back(static_cast<uint16_t>(v));
        }
        d.call(e->number, words);
    }
}

struct Sequence {
    const char* name;
    uint16_t free_paragraphs;  // 0: all the memory there is
    std::vector<Step> steps;
};

const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> all = {
        {"fresh state", 0, {{"get_colour", {}}, {"get_zoom", {}}, {"restore_state", {}}, {"get_colour", {}}}},
        {"colours", 0,
         {{"set_colour", {0}}, {"get_colour", {}}, {"set_colour", {7}}, {"get_colour", {}}, {"set_colour", {0}},
          {"set_colour", {16}}, {"get_colour", {}}, {"set_colour", {255}}, {"set_colour", {0x0100}},
          {"get_colour", {}}, {"set_colour", {0x0F0F}}, {"get_colour", {}}}},
        {"positions wrap", 0,
         {{"move_to", {32767, -32768}}, {"move_rel", {1, -1}}, {"move_rel", {-2, 2}}, {"move_to", {0, 0}}}},
        {"save and restore", 0,
         {{"set_colour", {0}}, {"set_clip_window", {10, 20, 300, 400}}, {"set_viewport_origin", {5, -7}},
          {"move_to", {100, 200}}, {"save_state", {}}, {"set_clip_window", {-5, -5, 5, 5}}, {"move_rel", {9, 9}},
          {"set_colour", {3}}, {"restore_state", {}}, {"move_to", {1, 1}}, {"restore_state", {}},
          {"set_clip_window", {1, 2, 3, 4}}, {"save_state", {}}, {"restore_state", {}}}},
        {"zoom without a table", 0,
         {{"set_zoom", {4}}, {"get_zoom", {}}, {"set_zoom", {1}}, {"set_zoom", {0}}, {"get_zoom", {}}}},
        {"zoom fills and refusals", 0,
         {{"acquire_memory", {8}}, {"set_zoom", {4}}, {"set_zoom", {1}}, {"set_zoom", {4}}, {"get_zoom", {}},
          {"set_zoom", {8}}, {"set_zoom", {9}}, {"get_zoom", {}}, {"set_zoom", {0}}, {"set_zoom", {3}},
          {"release_memory", {}}, {"get_zoom", {}}, {"set_zoom", {2}}}},
        {"zoom at the table's reach", 0,
         {{"acquire_memory", {0}}, {"set_zoom", {51}}, {"set_zoom", {52}}, {"set_zoom", {100}}, {"set_zoom", {200}},
          {"set_zoom", {20000}}, {"set_zoom", {-32768}}, {"set_zoom", {-1}}, {"get_zoom", {}}}},
        {"restore refills the table", 0,
         {{"acquire_memory", {8}}, {"set_zoom", {3}}, {"save_state", {}}, {"set_zoom", {5}}, {"restore_state", {}},
          {"set_zoom", {1}}, {"save_state", {}}, {"set_zoom", {6}}, {"restore_state", {}}, {"get_zoom", {}}}},
        {"memory sizes", 0,
         {{"acquire_memory", {1}}, {"get_scratch_buffer", {}}, {"release_memory", {}}, {"acquire_memory", {2}},
          {"acquire_memory", {60}}, {"release_memory", {}}, {"acquire_memory", {103}}, {"release_memory", {}},
          {"acquire_memory", {-1}}, {"get_scratch_buffer", {}}, {"release_memory", {}}, {"get_scratch_buffer", {}}}},
        {"graphics mode", 0,
         {{"get_screen_extent", {}}, {"set_xor_mode", {}}, {"enter_graphics", {8}}, {"set_zoom", {2}},
          {"set_xor_mode", {}}, {"enter_graphics", {8}}, {"get_zoom", {}}, {"get_scratch_buffer", {}},
          {"leave_graphics", {}}, {"leave_graphics", {}}, {"enter_graphics", {1}}, {"release_memory", {}},
          {"leave_graphics", {}}}},
        {"write mode", 0,
         {{"set_xor_mode", {}}, {"set_xor_mode", {}}, {"set_or_mode", {}}, {"set_or_mode", {}}, {"acquire_memory", {8}},
          {"set_xor_mode", {}}, {"release_memory", {}}}},
        {"no memory for the scratch buffer", 0x500,
         {{"acquire_memory", {1}}, {"get_scratch_buffer", {}}, {"enter_graphics", {1}}, {"leave_graphics", {}}}},
        {"no memory for the zoom table", 0x300,
         {{"set_xor_mode", {}}, {"acquire_memory", {60}}, {"enter_graphics", {60}}, {"acquire_memory", {2}},
          {"get_scratch_buffer", {}}, {"release_memory", {}}}},
        {"hardly any memory", 0x20, {{"acquire_memory", {2}}, {"enter_graphics", {0}}, {"leave_graphics", {}}}},
    };
    return all;
}

TEST(Image86Entries, StateZoomWriteModeAndMemoryAgreeWithTheNativeBuild) {
    for (const Sequence& s : sequences()) {
        SCOPED_TRACE(s.name);
        DualSession d;
        if (s.free_paragraphs) d.on_both([&](pcmodel::Machine& m) { m.limit_free_memory(s.free_paragraphs); });
        d.install();
        run_steps(d, s.steps);
        d.expect_same_state();
    }
}

TEST(Image86Entries, CallsBeforeInstallAgreeToo) {
    DualSession d;
    d.reserve(10);
    run_steps(d, {{"get_colour", {}}, {"set_zoom", {3}}, {"acquire_memory", {4}}, {"set_zoom", {3}}, {"save_state", {}}});
    d.install(0xA55B);
    run_steps(d, {{"restore_state", {}}, {"get_zoom", {}}, {"leave_graphics", {}}});
}

// ---- internal routines, called with registers

uint16_t symbol(const char* name) { return host::image86().symbol(name); }

TEST(Image86Mapping, MapPointAgreesWithMapXAndMapY) {
    struct Setup {
        uint16_t max_zoom, zoom;
        int16_t xmin, ymin, xmax, ymax, ox, oy;
    };
    const Setup setups[] = {{1, 1, 0, 0, 639, 479, 0, 0},          {8, 4, 100, 200, 2000, 1500, 10, 20},
                            {8, 8, -3000, -2000, 2000, 1500, 0, 0}, {0, 200, 0, 0, 32000, 32000, 5, 5},
                            {0, 20000, 0, 0, 32767, 32767, 0, 0},   {2, 1, -32768, -32768, 32767, 32767, 3, 4}};
    std::mt19937 rng(86);
    for (const Setup& c : setups) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", clip from " + std::to_string(c.xmin));
        DualSession d;
        d.install();
        run_steps(d, {{"acquire_memory", {c.max_zoom}},
                      {"set_zoom", {c.zoom}},
                      {"set_clip_window", {c.xmin, c.ymin, c.xmax, c.ymax}},
                      {"set_viewport_origin", {c.ox, c.oy}}});
        ASSERT_EQ(d.native().call("get_zoom", {}).ax, c.zoom);
        std::uniform_int_distribution<int> x(c.xmin, c.xmax), y(c.ymin, c.ymax), any(-32768, 32767);
        for (int i = 0; i < 60; ++i) {
            // Mostly clipped points, now and then anything (the table index is then cut).
            const int16_t wx = static_cast<int16_t>(i % 10 == 0 ? any(rng) : x(rng));
            const int16_t wy = static_cast<int16_t>(i % 10 == 0 ? any(rng) : y(rng));
            int16_t want_x, want_y;
            {
                pcmodel::CurrentMachine current(d.machine());
                want_x = mcga::map_x(wx);
                want_y = mcga::map_y(wy);
            }
            Regs in;
            in.cx = static_cast<uint16_t>(wx);
            in.dx = static_cast<uint16_t>(wy);
            in.si = 0x5151;
            in.di = 0xD1D1;
            const Regs both = d.emulator().call_near86(symbol("map_point"), in);
            EXPECT_EQ(static_cast<int16_t>(both.cx), want_x) << wx;
            EXPECT_EQ(static_cast<int16_t>(both.dx), want_y) << wy;
            EXPECT_EQ(both.si, 0x5151);
            EXPECT_EQ(both.di, 0xD1D1);
            EXPECT_EQ(static_cast<int16_t>(d.emulator().call_near86(symbol("map_x"), in).cx), want_x) << wx;
            EXPECT_EQ(static_cast<int16_t>(d.emulator().call_near86(symbol("map_y"), in).dx), want_y) << wy;
        }
        d.expect_same_state();
    }
}

// The point primitive of each write mode against the C++ one, and the
// variant table that the write-mode entries select.
TEST(Image86WriteMode, PointVariantsAndTheTableTheModeSelects) {
    DualSession d;
    d.install();
    const uint16_t data = d.emulator().data_segment();
    auto bound = [&] {
        const uint16_t table = d.image().machine().read16(mcga::FarPtr{symbol("raster_ops"), data});
        return d.image().machine().read16(mcga::FarPtr{table, data});  // the point slot (the first)
    };
    EXPECT_EQ(bound(), symbol("point_or"));
    d.call("set_xor_mode", {});
    EXPECT_EQ(bound(), symbol("point_xor"));
    d.call(48, {});
    EXPECT_EQ(bound(), symbol("point_xor"));
    d.call("set_or_mode", {});
    EXPECT_EQ(bound(), symbol("point_or"));

    std::mt19937 rng(48);
    std::uniform_int_distribution<int> x(0, 639), y(0, 479);
    for (int i = 0; i < 120; ++i) {
        const bool xor_mode = i % 3 == 0;
        const int16_t px = static_cast<int16_t>(i < 16 ? (i % 2 ? 639 : 0) : x(rng));
        const int16_t py = static_cast<int16_t>(i < 16 ? (i / 2 % 2 ? 479 : 0) : y(rng));
        {
            pcmodel::CurrentMachine current(d.machine());
            if (xor_mode) mcga::point_raster<mcga::XorWrite>(px, py);
            else mcga::point_raster<mcga::OrWrite>(px, py);
        }
        Regs in;
        in.cx = static_cast<uint16_t>(px);
        in.dx = static_cast<uint16_t>(py);
        d.emulator().call_near86(symbol(xor_mode ? "point_xor" : "point_or"), in);
        if (i % 50 == 0) d.expect_same_state();
    }
    d.expect_same_state();
}

}  // namespace
