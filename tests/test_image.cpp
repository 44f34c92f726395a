// The driver image MCGA640.DRV: its file layout and header, loading with
// relocation, install in the emulator, the far-return stubs, the calling
// convention of every built entry, and the emulator's own checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "dual_session.h"
#include "emu/emulator_engine.h"
#include "image/banner.h"
#include "image/dispatch.h"
#include "image/entry_table.h"
#include "image/image_size.h"
#include "image/image_symbols.h"
#include "lib/engine/host.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

namespace {

using mcga::FarPtr;

struct ImageFile : ::testing::Test {
    std::vector<uint8_t> file = host::read_image_file(host::default_image_path());
    host::MzHeader h = host::parse_mz_header(file);
    // A byte and a word of the load module, by offset from its start.
    uint8_t at(uint32_t off) const { return file.at(h.header_paragraphs * 16u + off); }
    uint16_t word(uint32_t off) const { return static_cast<uint16_t>(at(off) | at(off + 1) << 8); }
};

TEST_F(ImageFile, HeaderFields) {
    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[1], 'Z');
    EXPECT_EQ(h.header_paragraphs * 16, 0x200);
    EXPECT_EQ(h.ip, 0);
    EXPECT_EQ(h.cs, 0);
    EXPECT_EQ(h.ss, mcga::kImageCodeParagraphs);  // the first paragraph of the data part
    EXPECT_EQ(h.sp, 0);
    EXPECT_EQ(h.min_extra, 0);
    EXPECT_EQ(h.max_extra, 0xFFFF);
    EXPECT_EQ(file.size(), 0x200u + h.load_bytes);
    // Code paragraphs and then the data part, which the build's sizes describe.
    EXPECT_EQ(h.load_bytes, mcga::kImageCodeParagraphs * 16u + mcga::kImageDataBytes);
    EXPECT_EQ(host::image_load_paragraphs(), (h.load_bytes + 15) / 16);
    EXPECT_EQ(mcga::kResidentParagraphs, host::image_load_paragraphs() + 2);
    EXPECT_LE(h.relocation_table + 4u * h.relocation_count, 0x200u);
}

TEST_F(ImageFile, StartOfImageLayout) {
    // Near jump (E9 rel16) to the install routine at 0xDB.
    EXPECT_EQ(at(0), 0xE9);
    EXPECT_EQ(3 + word(1), mcga::kInstallOffset);
    // The banner, byte for byte.
    for (uint32_t i = 0; i < mcga::kBannerBytes; ++i)
        EXPECT_EQ(at(mcga::kBannerOffset + i), static_cast<uint8_t>(mcga::kBanner[i])) << "banner byte " << i;
    // retf, then retf 2, 4, ... 18 every 3 bytes.
    EXPECT_EQ(at(mcga::kReturnStubsOffset), 0xCB);
    for (uint16_t n = 1; n <= 9; ++n) {
        const uint32_t off = mcga::kReturnStubsOffset + 1 + 3 * (n - 1);
        EXPECT_EQ(at(off), 0xCA) << "stub " << n;
        EXPECT_EQ(word(off + 1), 2 * n) << "stub " << n;
    }
    // The EntryTable: 46 and 48 share their routine, every other entry has
    // its own, all after the install routine inside the code part.
    std::set<uint16_t> offsets;
    for (uint16_t n = 0; n < mcga::kEntryCount; ++n) {
        const uint16_t off = word(mcga::kEntryTableOffset + 2 * n);
        EXPECT_GT(off, mcga::kInstallOffset) << "entry " << n;
        EXPECT_LT(off, mcga::kImageCodeParagraphs * 16u) << "entry " << n;
        offsets.insert(off);
    }
    EXPECT_EQ(word(mcga::kEntryTableOffset + 2 * 46), word(mcga::kEntryTableOffset + 2 * 48));
    EXPECT_EQ(offsets.size(), mcga::kEntryCount - 1u);
    // The description pointer: an offset in the data part, segment word relocated.
    EXPECT_EQ(word(mcga::kDescriptionPointerOffset + 2), mcga::kImageCodeParagraphs);
    bool relocated = false;
    for (const auto& r : h.relocations) relocated |= r.seg == 0 && r.off == mcga::kDescriptionPointerOffset + 2;
    EXPECT_TRUE(relocated);
}

TEST_F(ImageFile, LoadedImageHasItsSegmentsAndDescription) {
    test::DualSession d;
    pcmodel::Machine& m = d.image().machine();
    const uint16_t load = m.load_segment();
    // Every relocated word holds the load segment or the data segment.
    ASSERT_FALSE(h.relocations.empty());
    for (const auto& r : h.relocations) {
        const uint16_t v = m.read16(FarPtr{r.off, static_cast<uint16_t>(load + r.seg)});
        EXPECT_TRUE(v == load || v == d.emulator().data_segment()) << "relocation at " << r.off << " holds " << v;
    }
    // The description through the header pointer, before any call.
    const FarPtr p{m.read16(FarPtr{mcga::kDescriptionPointerOffset, load}),
                   m.read16(FarPtr{mcga::kDescriptionPointerOffset + 2, load})};
    EXPECT_EQ(p.seg, d.emulator().data_segment());
    std::string text;
    for (uint16_t i = 0; i < 80; ++i) {
        const uint8_t c = m.read8(pcmodel::linear(mcga::far_add(p, i)));
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(text, "PS/2 MCGA Graphics Adapter 640x480 B&W");
}

struct InstallCase {
    uint16_t magic;
    bool info_written;
    bool resized_and_printed;
};

class ImageInstall : public ::testing::TestWithParam<InstallCase> {};

TEST_P(ImageInstall, ServicesAndRequestBlock) {
    const InstallCase c = GetParam();
    host::Session s("emulator");
    const host::InstallOutcome out = s.install(c.magic, 0x4321);
    const uint16_t load = s.machine().load_segment();
    EXPECT_EQ(out.ax, mcga::kResidentParagraphs);
    EXPECT_EQ(out.request[0], 13);
    EXPECT_EQ(out.request[1], 0x0073);
    EXPECT_EQ(out.request[2], load);
    EXPECT_EQ(out.request[4], c.info_written ? 2 : 0x4321);
    char resize[32], print[32];
    std::snprintf(resize, sizeof resize, "4Ah %04X %04X", load, mcga::kResidentParagraphs);
    std::snprintf(print, sizeof print, "09h %04X:%04X", load, mcga::kBannerOffset);
    const std::vector<std::string> expected =
        c.resized_and_printed ? std::vector<std::string>{resize, print} : std::vector<std::string>{};
    EXPECT_EQ(s.machine().dos_log(), expected);
    EXPECT_EQ(out.printed, c.resized_and_printed ? std::string(mcga::kBanner, 79) : "");
}

INSTANTIATE_TEST_SUITE_P(Magics, ImageInstall,
                         ::testing::Values(InstallCase{0xA55A, true, false}, InstallCase{0xA55B, true, true},
                                           InstallCase{0x1234, false, true}));

TEST(ImageReturnStubs, EachRemovesItsWords) {
    test::DualSession d;
    const uint16_t load = d.image().machine().load_segment();
    for (uint16_t n = 0; n <= 9; ++n) {
        const uint16_t off = n == 0 ? mcga::kReturnStubsOffset : static_cast<uint16_t>(0x58 + 3 * (n - 1));
        const std::vector<uint16_t> words(n, 0x7777);
        EXPECT_NO_THROW(d.emulator().far_call(FarPtr{off, load}, words, "stub " + std::to_string(n), n));
    }
    // The check sees a stub that removes one word more than the caller meant.
    EXPECT_THROW(d.emulator().far_call(FarPtr{0x5E, load}, {1, 2, 3}, "stub 3", 2), host::ConventionError);
    d.expect_same_state();
}

TEST(ImageConvention, CheckerSeesEachBreach) {
    // Tiny routines in host memory, each breaking one rule.
    struct Case {
        std::vector<uint8_t> code;
        const char* reported;
    };
    const uint16_t ds = static_cast<uint16_t>(pcmodel::kLoadSegment + mcga::kImageCodeParagraphs);
    const uint8_t lo = static_cast<uint8_t>(ds), hi = static_cast<uint8_t>(ds >> 8);
    const Case cases[] = {
        // mov ax,ds; mov ss,ax; mov sp,0x10; push ax: the driver's stack run past its base
        {{0xB8, lo, hi, 0x8E, 0xD0, 0xBC, 0x10, 0x00, 0x50, 0xCB}, "stack overflows"},
        {{0x31, 0xF6, 0xCB}, "SI"},                // xor si,si; retf
        {{0x31, 0xFF, 0xCB}, "DI"},                // xor di,di; retf
        {{0x45, 0xCB}, "BP"},                      // inc bp; retf
        {{0x16, 0x1F, 0xCB}, "DS"},                // push ss; pop ds; retf
        {{0xFD, 0xCB}, "direction flag"},          // std; retf
        {{0xFA, 0xCB}, "interrupts"},              // cli; retf
        {{0xCA, 0x02, 0x00}, "SP"},                // retf 2, with no arguments
        {{0xC6, 0x06, 0x00, 0x00, 0x00, 0xCB}, "stray write"},  // mov byte [0],0: the host's memory
        {{0xCD, 0x16, 0xCB}, "int 0016h"},         // a service the driver does not use
    };
    for (const Case& c : cases) {
        host::Session s("emulator");
        auto& e = dynamic_cast<host::EmulatorEngine&>(s.engine());
        const FarPtr code = s.place(c.code);
        try {
            e.far_call(code, {}, "breach", 0);
            ADD_FAILURE() << "not caught: " << c.reported;
        } catch (const host::ConventionError& err) {
            EXPECT_NE(std::string(err.what()).find(c.reported), std::string::npos) << err.what();
        }
    }
}

TEST(ImageGuard, CatchesStrayWritesOfTheDriver) {
    // install writes its RequestBlock; with no host memory declared writable
    // those writes are stray, and so are writes through a far pointer into
    // the image's own code.
    {
        host::Session s("emulator");
        const FarPtr rb = s.reserve(10);
        s.engine().expect_writes({});
        EXPECT_THROW(s.engine().install(rb), host::ConventionError);
    }
    {
        host::Session s("emulator");
        const FarPtr into_code{0x0100, s.machine().load_segment()};
        s.engine().expect_writes({host::HostRange{pcmodel::linear(into_code), 1}});  // not the whole block
        try {
            s.engine().install(into_code);
            ADD_FAILURE() << "a write into the image's code was not caught";
        } catch (const host::ConventionError& err) {
            EXPECT_NE(std::string(err.what()).find("stray write"), std::string::npos) << err.what();
        }
    }
    {
        // Declared, the same install is clean.
        host::Session s("emulator");
        EXPECT_NO_THROW(s.install(0xA55B));
    }
}

// Harmless arguments for any entry: word parameters 1, strings, an image,
// a point list and out-parameters in host memory.
std::vector<uint16_t> harmless_words(test::DualSession& d, const mcga::EntrySpec& e) {
    std::vector<uint16_t> words;
    for (uint8_t p = 0; p < e.param_count; ++p) {
        FarPtr ptr{};
        switch (e.params[p].kind) {
        case mcga::ParamKind::Word: words.push_back(1); continue;
        case mcga::ParamKind::LenString: ptr = d.place_lstring("Ab"); break;
        case mcga::ParamKind::CString: ptr = d.place_cstring("Ab"); break;
        case mcga::ParamKind::Image: ptr = d.place(std::vector<uint8_t>(16, 0xA5)); break;
        case mcga::ParamKind::Points: ptr = d.place_words({3, 3, 1, 1}); break;
        case mcga::ParamKind::OutByte:
        case mcga::ParamKind::OutWord:
        case mcga::ParamKind::OutCapture: ptr = d.reserve(8, 0xEE); break;
        }
        host::push_far(words, ptr);
    }
    return words;
}

TEST(ImageConvention, EveryBuiltEntryKeepsTheConvention) {
    int built = 0;
    for (const mcga::EntrySpec& e : mcga::kEntryTable) {
        if (!mcga::entry_available(e.number)) continue;
        ++built;
        SCOPED_TRACE(e.name);
        // A fresh machine in graphics mode, so entries that use the DOS
        // blocks have them.
        test::DualSession d;
        d.install();
        if (mcga::entry_available(0)) {
            const FarPtr seg = d.reserve(2), status = d.reserve(2);
            std::vector<uint16_t> w;
            host::push_far(w, seg);
            w.push_back(4);
            host::push_far(w, status);
            d.call(0, w);
        }
        d.call("set_clip_window", {0, 0, 639, 479});
        EXPECT_NO_THROW(d.call(e.number, harmless_words(d, e)));
        d.expect_same_state();
    }
    EXPECT_GT(built, 0);
}

TEST(ImageConvention, ReservedEntryOnlyRemovesItsWords) {
    test::DualSession d;
    d.install();
    d.call("set_clip_window", {1, 2, 3, 4});
    d.call("move_to", {3, 4});
    const mcga::DriverState before = d.machine().driver().state;
    for (const std::vector<uint16_t>& w : {std::vector<uint16_t>{0xFFFF, 0x8000, 7}, std::vector<uint16_t>{0, 0, 0}})
        EXPECT_NO_THROW(d.call(18, w));
    EXPECT_EQ(0, std::memcmp(&before, &d.machine().driver().state, sizeof before));
    // The image's state shows in a relative move made afterwards.
    d.call("move_rel", {0, 0});
    d.expect_same_state();
}

// Each example script, run by the script runner on the image, gives the
// native result lines, snapshots and final frame buffer.
TEST(ImageScripts, ExamplesAsOnTheNativeBuild) {
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MCGA_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".calls") continue;
        ++scripts;
        SCOPED_TRACE(entry.path().filename().string());
        const host::CallScript script = host::parse_script_file(entry.path().string());
        const host::RunOutcome native = host::run_script(script, "native");
        const host::RunOutcome image = host::run_script(script, "emulator");
        EXPECT_EQ(image.lines, native.lines);
        EXPECT_TRUE(image.frame_buffer == native.frame_buffer);
        ASSERT_EQ(image.snapshots.size(), native.snapshots.size());
        for (size_t i = 0; i < native.snapshots.size(); ++i)
            EXPECT_TRUE(image.snapshots[i].frame_buffer == native.snapshots[i].frame_buffer) << "snapshot " << i;
    }
    EXPECT_GT(scripts, 0);
}

TEST(DualSessionFixture, SeesADifferenceInEitherMachine) {
    test::DualSession d;
    d.install();
    EXPECT_EQ(d.differences(), "");
    d.image().machine().write8(0xA0000 + 80 * 5 + 2, 0x80);
    const std::string diff = d.differences();
    EXPECT_NE(diff.find("frame buffer row 5, x 16"), std::string::npos) << diff;
    d.native().machine().write8(0xA0000 + 80 * 5 + 2, 0x80);
    EXPECT_EQ(d.differences(), "");
    d.native().machine().dos_print(d.place_cstring("x$"));
    EXPECT_NE(d.differences().find("printed text"), std::string::npos);
}

TEST(DualSessionFixture, ComparesTheDriverStateOfBothBuilds) {
    test::DualSession d;
    d.install();
    d.call("move_to", {300, 200});
    EXPECT_EQ(d.differences(), "");
    // The image's current_y, changed behind the driver's back.
    const FarPtr y{static_cast<uint16_t>(mcga::kImageDriverData + offsetof(mcga::DriverState, current_y)),
                   d.emulator().data_segment()};
    EXPECT_EQ(d.image().machine().read16(y), 200);
    d.image().machine().write16(y, 201);
    EXPECT_NE(d.differences().find("DriverState differs first at current_y"), std::string::npos) << d.differences();
}

}  // namespace
