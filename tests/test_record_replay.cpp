// The recording image draws as the plain image does, and its log replayed
// on every engine gives the screens and results of the script run directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "log_support.h"

namespace {

using test::Recording;

// A script of the sources, or "" for the generated busy one.
host::CallScript script_named(const std::string& source) {
    return source.empty() ? test::busy_script() : test::source_script(source);
}

std::string param_name(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = *info.param ? test::fs::path(info.param).stem().string() : "busy";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Same results (install's resident size apart), snapshots and screen as
// the plain image, and a log with one record per call that the reader
// takes whole and writes back the same.
class RecordingDifferential : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingDifferential, DrawsAsThePlainImageAndLogsEveryCall) {
    const host::CallScript script = script_named(GetParam());
    const host::RunOutcome plain = host::run_script(script, "emulator");
    const Recording rec = test::record_on_emulator(script);
    EXPECT_EQ(test::sizeless(rec.outcome.lines), test::sizeless(plain.lines));
    EXPECT_TRUE(rec.outcome.frame_buffer == plain.frame_buffer);
    ASSERT_EQ(rec.outcome.snapshots.size(), plain.snapshots.size());
    for (size_t i = 0; i < plain.snapshots.size(); ++i)
        EXPECT_TRUE(rec.outcome.snapshots[i].frame_buffer == plain.snapshots[i].frame_buffer) << "snapshot " << i;

    const host::CallLog log = host::read_call_log(rec.log);
    EXPECT_EQ(log.error, "");
    size_t calls = 0;
    for (const host::ScriptStep& s : script.steps) calls += s.op == host::ScriptStep::Op::Call;
    ASSERT_GE(log.records.size(), calls);
    for (size_t i = 0, k = 0; i < script.steps.size(); ++i)
        if (script.steps[i].op == host::ScriptStep::Op::Call) {
            EXPECT_EQ(log.records[k++].entry, script.steps[i].entry);
        }
    EXPECT_TRUE(host::encode_call_log(log.records) == rec.log);
}

INSTANTIATE_TEST_SUITE_P(Scripts, RecordingDifferential,
                         ::testing::Values("examples/demo.calls", "examples/fonts.calls", "examples/shapes.calls",
                                           "examples/arcs_cursor.calls", "examples/queries.calls",
                                           "tests/data/blocks.calls", "tests/data/lines_rects.calls",
                                           "tests/data/images_regions.calls", ""),
                         param_name);

// The log buffer is one more DOS block while the others are held, below
// them, so theirs keep the plain image's segments; leave_graphics gives all
// back.
TEST(RecordingImage, LogBufferComesAndGoesWithTheOtherBlocks) {
    const host::CallScript script = test::script_text("enter_graphics 4\nline 0 0 100 100\n");
    host::Session plain("emulator");
    host::run_script(script, plain);
    auto plain_blocks = dynamic_cast<host::EmulatorEngine&>(plain.engine()).driver_blocks();
    const Recording held = test::record_on_emulator(script, false);
    ASSERT_EQ(held.blocks.size(), plain_blocks.size() + 1);
    for (const auto& b : plain_blocks) EXPECT_NE(std::find(held.blocks.begin(), held.blocks.end(), b), held.blocks.end());
    const auto buffer = held.blocks.back();
    EXPECT_EQ(buffer.second, mcga::call_log::kLogBufferParagraphs);
    for (const auto& b : plain_blocks) EXPECT_LT(buffer.first, b.first) << "the log buffer lies below the high blocks";

    EXPECT_TRUE(test::record_on_emulator(script, true).blocks.empty());
}

// A full buffer is written out at once; the rest waits for leave_graphics.
TEST(RecordingImage, FullBufferIsWrittenAndLeaveGraphicsWritesTheRest) {
    const host::CallScript script = test::busy_script();
    const Recording running = test::record_on_emulator(script, false);
    const Recording left = test::record_on_emulator(script, true);
    EXPECT_GE(running.log.size(), size_t{mcga::call_log::kLogBufferBytes});
    EXPECT_LT(running.log.size(), left.log.size());
    EXPECT_TRUE(std::equal(running.log.begin(), running.log.end(), left.log.begin())) << "what was written stays";
    EXPECT_EQ(host::read_call_log(left.log).error, "");
}

// No file, or a disk that fills up: recording stops, drawing goes on.
TEST(RecordingImage, FailingFileCallsStopRecordingNotDrawing) {
    const host::CallScript script = test::source_script("examples/demo.calls");
    const host::RunOutcome plain = host::run_script(script, "emulator");
    struct Case {
        const char* name;
        std::function<void(pcmodel::Machine&)> setup;
        size_t max_bytes;
    };
    const Case cases[] = {{"no file", [](pcmodel::Machine& m) { m.refuse_files(); }, 0},
                          {"disk full", [](pcmodel::Machine& m) { m.limit_disk(600); }, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording rec = test::record_on_emulator(script, true, c.setup);
        EXPECT_EQ(test::sizeless(rec.outcome.lines), test::sizeless(plain.lines));
        EXPECT_TRUE(rec.outcome.frame_buffer == plain.frame_buffer);
        EXPECT_TRUE(rec.blocks.empty());
        EXPECT_LE(rec.log.size(), c.max_bytes);
        if (c.max_bytes != 0) {
            // The log ends inside a record; what came before is there.
            const host::CallLog log = host::read_call_log(rec.log);
            EXPECT_NE(log.error.find("cut short"), std::string::npos) << log.error;
            EXPECT_GT(log.records.size(), 5u);
        }
    }
}

// Recorded under DOSBox (the same bytes as in the emulator), replayed
// natively and in the emulator: the results and the screen of the script
// run directly.
class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, RecordUnderDosboxReplayOnEveryEngine) {
    const host::CallScript script = script_named(GetParam());
    const host::RunOutcome direct = host::run_script(script, "native");
    host::RunOutcome dosbox_run;
    const std::vector<uint8_t> log_bytes = host::record_script(script, "dosbox", &dosbox_run);
    EXPECT_EQ(test::sizeless(dosbox_run.lines), test::sizeless(direct.lines));
    EXPECT_TRUE(log_bytes == test::record_on_emulator(script).log) << "DOSBox and the emulator log alike";
    const host::CallLog log = host::read_call_log(log_bytes);
    ASSERT_EQ(log.error, "");
    for (const char* engine : {"native", "emulator"}) {
        SCOPED_TRACE(engine);
        const host::RunOutcome replayed = host::replay_log(log, log.records.size(), engine);
        EXPECT_EQ(replayed.lines, test::call_lines(direct.lines));
        EXPECT_TRUE(replayed.frame_buffer == direct.frame_buffer);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, RoundTrip,
                         ::testing::Values("examples/demo.calls", "examples/queries.calls",
                                           "tests/data/images_regions.calls", ""),
                         param_name);

}  // namespace
