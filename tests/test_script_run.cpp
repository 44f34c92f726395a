// Scripts run through the driver: result lines, out-parameters, data handed
// to entries, snapshots, and the screen as PNG.
#include <gtest/gtest.h>

#include <map>

#include "image/banner.h"
#include "image/image_size.h"
#include "lib/output/png.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

namespace {

using host::CallScript;
using host::FarPtr;
using host::RunOutcome;

host::ParseOptions all_entries() {
    host::ParseOptions o;
    o.available = [](uint8_t) { return true; };
    return o;
}

CallScript parse(const std::string& text, const host::ParseOptions& o = {}) {
    return host::parse_script(text, "t.calls", std::filesystem::path(MCGA_SOURCE_DIR) / "tests" / "data", o);
}

// The native engine, with a few entries answered here as a driver would:
// enough to check what the runner passes and prints for every result kind
// and out-parameter kind. It records each call's argument words and what
// lay at its far pointers when the call came.
class ReportingEngine final : public host::Engine {
public:
    ReportingEngine() : inner_(host::make_native_engine()) {}
    const char* name() const override { return "reporting"; }
    pcmodel::Machine& machine() override { return inner_->machine(); }
    uint16_t install(FarPtr request) override { return inner_->install(request); }
    host::CallResult call(uint8_t entry, const std::vector<uint16_t>& words) override {
        calls.push_back({entry, words});
        pcmodel::Machine& m = machine();
        auto far = [&](size_t i) { return FarPtr{words.at(i + 1), words.at(i)}; };
        switch (entry) {
            case 0:  // enter_graphics(buffer_segment, max_zoom, status)
                seen.push_back(m.read16(far(0)));
                seen.push_back(m.read8(pcmodel::linear(far(3))));
                m.write16(far(0), 0x9C00);
                m.write8(pcmodel::linear(far(3)), 8);
                return {0, 0x1234};
            case 4: return {0x0010, 0x9C00};       // get_scratch_buffer
            case 6:                                // get_screen_extent(max_x, max_y)
                m.write16(far(0), 639);
                m.write16(far(2), 479);
                return {0x5555, 0x5555};
            case 9: return {0xFFFE, 0};            // get_zoom
            case 37: {                             // text(string, x, y): what the string pointer holds
                const uint8_t n = m.read8(pcmodel::linear(far(0)));
                texts.push_back(m.read_bytes(far(0), n + 1u));
                return {};
            }
            case 51:                               // capture_rows(first, count, descriptor)
                seen.push_back(m.read16(far(2)));
                m.write16(far(2), 0);
                m.write16(mcga::far_add(far(2), 2), 0x9C00);
                m.write16(mcga::far_add(far(2), 4), 80);
                return {};
            default: return inner_->call(entry, words);
        }
    }
    std::vector<std::pair<uint8_t, std::vector<uint16_t>>> calls;
    std::vector<uint16_t> seen;  // out-parameter contents before the entry wrote them
    std::vector<std::vector<uint8_t>> texts;

private:
    std::unique_ptr<host::Engine> inner_;
};

TEST(ScriptRun, ResultLinesForEveryResultAndOutParameterKind) {
    auto engine = std::make_unique<ReportingEngine>();
    ReportingEngine& e = *engine;
    host::Session session(std::move(engine));
    const RunOutcome out = host::run_script(parse(
        "enter_graphics 4\n"
        "set_colour 0\n"          // reports nothing
        "get_colour\n"            // AL
        "get_zoom\n"              // AX
        "get_scratch_buffer\n"    // DX:AX
        "get_screen_extent\n"     // out-words only; AX not reported
        "capture_rows 470 20\n"
        "enter_graphics 1\n",     // out-parameters start from zero again
        all_entries()), session);
    const std::vector<std::string> expect = {
        "enter_graphics ax=0 buffer_segment=39936 status=8",
        "get_colour al=0",
        "get_zoom ax=65534",
        "get_scratch_buffer ax=16 dx=39936",
        "get_screen_extent max_x=639 max_y=479",
        "capture_rows descriptor_offset=0 descriptor_segment=39936 descriptor_bytes_per_row=80",
        "enter_graphics ax=0 buffer_segment=39936 status=8",
    };
    EXPECT_EQ(out.lines, expect);
    EXPECT_EQ(e.seen, (std::vector<uint16_t>{0, 0, 0, 0, 0}));
    // Words in the host's order: far pointers segment first.
    ASSERT_EQ(e.calls.at(0).second.size(), 5u);
    EXPECT_EQ(e.calls[0].second[0], pcmodel::kHostDataSegment);
    EXPECT_EQ(e.calls[0].second[2], 4);
    EXPECT_EQ(e.calls[0].second[3], pcmodel::kHostDataSegment);
    EXPECT_NE(e.calls[0].second[1], e.calls[0].second[4]);  // two out-parameters, two places
    ASSERT_EQ(e.calls.at(6).second.size(), 4u);
    EXPECT_EQ(e.calls[6].second[0], 470);
    EXPECT_EQ(e.calls[6].second[1], 20);
}

TEST(ScriptRun, DataLiteralsReachTheEntryThroughTheirFarPointers) {
    auto engine = std::make_unique<ReportingEngine>();
    ReportingEngine& e = *engine;
    host::Session session(std::move(engine));
    host::run_script(parse("text \"one\" 0 0\ntext \"\\x80two\" 5 5\ntext \"one\" 1 1\n", all_entries()), session);
    using B = std::vector<uint8_t>;
    EXPECT_EQ(e.texts, (std::vector<B>{B{3, 'o', 'n', 'e'}, B{4, 0x80, 't', 'w', 'o'}, B{3, 'o', 'n', 'e'}}));
}

TEST(ScriptRun, InstallLineShowsTheRequestBlockAndThePrintedText) {
    const RunOutcome out = host::run_script(parse("install 0xA55A\ninstall 0xA55B\ninstall 7\n"));
    ASSERT_EQ(out.lines.size(), 3u);
    const std::string fixed = "install ax=" + std::to_string(mcga::kResidentParagraphs) +
                              " interface_version=13 entry_table_offset=115 entry_table_segment=" +
                              std::to_string(pcmodel::kLoadSegment);
    std::string banner = host::escape_text(std::string(mcga::kBanner, 79));
    EXPECT_EQ(out.lines[0], fixed + " host_magic=42330 info_word=2 printed=\"\"");
    EXPECT_EQ(out.lines[1], fixed + " host_magic=42331 info_word=2 printed=\"" + banner + "\"");
    EXPECT_EQ(out.lines[2], fixed + " host_magic=7 info_word=0 printed=\"" + banner + "\"");  // info_word not written
    EXPECT_NE(banner.find("\\r\\n"), std::string::npos);
}

TEST(ScriptRun, StateCallsRunInOrderOnTheInstalledDriver) {
    host::Session session;
    const RunOutcome out = host::run_script(parse(
        "set_clip_window -10 -20 300 0x100\n"
        "set_viewport_origin 4 5\n"
        "move_to 100 -100\n"
        "move_rel -1 1\n"
        "save_state\n"
        "set_colour 0\n"
        "get_colour\n"
        "restore_state\n"
        "get_colour\n"), session);
    EXPECT_EQ(out.lines, (std::vector<std::string>{"get_colour al=0", "get_colour al=15"}));
    const mcga::DriverState& st = session.machine().driver().state;
    EXPECT_EQ(st.clip_xmin, -10);
    EXPECT_EQ(st.clip_ymin, -20);
    EXPECT_EQ(st.clip_xmax, 300);
    EXPECT_EQ(st.clip_ymax, 256);
    EXPECT_EQ(st.origin_x, 4);
    EXPECT_EQ(st.origin_y, 5);
    EXPECT_EQ(st.current_x, 99);
    EXPECT_EQ(st.current_y, -99);
}

TEST(ScriptRun, SnapshotsKeepTheScreenOfTheirLine) {
    // A fake engine that sets one more frame-buffer byte on every
    // reserved_entry call, so each snapshot differs from the next.
    class Painting final : public host::Engine {
    public:
        Painting() : inner_(host::make_native_engine()) {}
        const char* name() const override { return "painting"; }
        pcmodel::Machine& machine() override { return inner_->machine(); }
        uint16_t install(FarPtr r) override { return inner_->install(r); }
        host::CallResult call(uint8_t entry, const std::vector<uint16_t>& words) override {
            if (entry == 18) machine().write8(0xA0000 + words[0], 0xFF);
            return inner_->call(entry, words);
        }

    private:
        std::unique_ptr<host::Engine> inner_;
    };
    host::Session session(std::make_unique<Painting>());
    const RunOutcome out = host::run_script(
        parse("snapshot a.png\nreserved_entry 0 0 0\nsnapshot b.png\nreserved_entry 79 0 0\n"), session);
    ASSERT_EQ(out.snapshots.size(), 2u);
    EXPECT_EQ(out.snapshots[0].path, "a.png");
    EXPECT_EQ(out.snapshots[0].frame_buffer, std::vector<uint8_t>(38400, 0));
    EXPECT_EQ(out.snapshots[1].path, "b.png");
    std::vector<uint8_t> b(38400, 0);
    b[0] = 0xFF;
    EXPECT_EQ(out.snapshots[1].frame_buffer, b);
    b[79] = 0xFF;
    EXPECT_EQ(out.frame_buffer, b);
}

// Each call's data are laid out when it is made, over the last call's: one
// call may have all of the segment that calls share, and any number of such
// calls run one after the other, on every Session engine.
TEST(ScriptRun, TheMostDataOneCallMayHaveFitsTheSegmentAgainAndAgain) {
    const size_t most = host::ParseOptions{}.max_data_bytes;
    EXPECT_EQ(most, host::kStepDataBytes);
    auto image_line = [](size_t literal_bytes, int fill) {
        std::string hex;
        hex.reserve(2 * literal_bytes);
        for (size_t i = 0; i < literal_bytes; ++i) hex += (i % 80 == static_cast<size_t>(fill % 80)) ? "FF" : "00";
        return "draw_image hex:" + hex + " " + std::to_string(literal_bytes / 80) + " 80 0 0 1 1 0\n";
    };
    std::string text = "enter_graphics 1\nset_clip_window 0 0 639 479\ninstall 0xA55A\n";
    for (int i = 0; i < 4; ++i) text += "move_to " + std::to_string(i) + " 0\n" + image_line(most / 80 * 80, i);
    const CallScript script = parse(text, all_entries());
    const RunOutcome native = host::run_script(script, "native");
    EXPECT_EQ(native.lines.size(), 2u);
    const RunOutcome emulated = host::run_script(script, "emulator");
    EXPECT_EQ(emulated.lines, native.lines);
    EXPECT_TRUE(emulated.frame_buffer == native.frame_buffer);
    EXPECT_NE(native.frame_buffer, std::vector<uint8_t>(38400, 0));
    EXPECT_NO_THROW(parse(image_line(most, 0), all_entries()));
    EXPECT_THROW(parse(image_line(most + 1, 0), all_entries()), host::ScriptError);
}

TEST(ScriptRun, EnginesByName) {
    EXPECT_TRUE(host::is_run_engine("native"));
    EXPECT_FALSE(host::is_run_engine("no-such-engine"));
    EXPECT_THROW(host::run_script(parse("get_colour"), "no-such-engine"), std::invalid_argument);

    // A batch engine gets the script's steps and hands its results to the sink.
    host::register_batch_runner("test-batch", [](host::StepSource& steps, host::RunSink& sink) {
        host::StepData d;
        size_t n = 0;
        while (steps.next(d)) ++n;
        sink.line(std::to_string(n) + " steps");
        sink.final_screen(std::vector<uint8_t>(38400, 0xAA));
    });
    EXPECT_TRUE(host::is_run_engine("test-batch"));
    const RunOutcome out = host::run_script(parse("get_colour\nget_colour"), "test-batch");
    EXPECT_EQ(out.lines, std::vector<std::string>{"2 steps"});
    EXPECT_EQ(out.frame_buffer, std::vector<uint8_t>(38400, 0xAA));
}

// --- PNG

std::vector<uint8_t> test_pattern() {
    std::vector<uint8_t> fb(38400, 0);
    for (int y = 0; y < 480; ++y) fb[y * 80 + (y * 7) % 80] = static_cast<uint8_t>(0x80 >> (y % 8));
    fb[0] = 0x81;           // both edge pixels of the first byte
    fb[38399] = 0x01;       // the bottom-right pixel
    for (int x = 0; x < 80; ++x) fb[240 * 80 + x] = 0xFF;  // a full row
    return fb;
}

TEST(Png, OneBitGreyThatDecodesToTheSameScreen) {
    const std::vector<uint8_t> fb = test_pattern();
    const std::vector<uint8_t> png = host::encode_png(fb);
    ASSERT_GT(png.size(), 33u);
    // IHDR: 640 x 480, bit depth 1, colour type 0 (grey).
    EXPECT_EQ(std::vector<uint8_t>(png.begin() + 12, png.begin() + 16), (std::vector<uint8_t>{'I', 'H', 'D', 'R'}));
    EXPECT_EQ((png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]), 640);
    EXPECT_EQ((png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]), 480);
    EXPECT_EQ(png[24], 1);
    EXPECT_EQ(png[25], 0);
    EXPECT_EQ(host::decode_png(png), fb);
}

TEST(Png, PaperIsBlackInkOnWhite) {
    const std::vector<uint8_t> fb = test_pattern();
    const std::vector<uint8_t> paper = host::encode_png(fb, true);
    EXPECT_EQ(host::decode_png(paper, true), fb);
    std::vector<uint8_t> light = fb;  // read as light pixels: everything but the ink
    for (uint8_t& b : light) b = static_cast<uint8_t>(~b);
    EXPECT_EQ(host::decode_png(paper), light);
}

TEST(Png, RefusesWhatIsNotAScreen) {
    EXPECT_THROW(host::encode_png(std::vector<uint8_t>(100)), host::PngError);
    EXPECT_THROW(host::decode_png(std::vector<uint8_t>{1, 2, 3}), host::PngError);
}

}  // namespace
