// Long runs: a host labels every part of a drawing, so a script or a log may
// hold far more data than the host's 64 KiB data segment. Each call's data
// are laid out when it is made, so thousands of distinct labels give one
// screen natively, in the emulator and under DOSBox, recorded and replayed;
// only a call whose own data do not fit is refused, naming its line or
// record, on every engine.
#include <gtest/gtest.h>

#include <sstream>

#include "lib/engine/dosbox_runner.h"
#include "lib/output/svg.h"
#include "log_support.h"

namespace {

// 4,000 labels of 50 to 60 characters, each different (about 250 KB of
// strings), in both write modes, with queries and a snapshot on the way so
// that lines and screens are compared too.
std::string labels_script(int count = 4000) {
    std::ostringstream s;
    s << "enter_graphics 2\nset_clip_window 0 0 639 479\n";
    for (int i = 0; i < count; ++i) {
        if (i % 500 == 250) s << "set_xor_mode\n";
        if (i % 500 == 0) s << "set_or_mode\nget_colour\n";
        if (i == count / 2) s << "snapshot half.png\n";
        std::string label = "part " + std::to_string(i) + " of the drawing, labelled ";
        while (label.size() < 50 + static_cast<size_t>(i % 11)) label += static_cast<char>('a' + (i * 7 + label.size()) % 26);
        s << "text \"" << label << "\" " << (i * 37) % 600 << " " << (i * 53) % 470 << "\n";
    }
    s << "get_screen_extent\n";
    return s.str();
}

size_t data_bytes(const host::CallScript& script) {
    size_t n = 0;
    for (const auto& b : script.blobs) n += b.size();
    return n;
}

void expect_same(const host::RunOutcome& want, const host::RunOutcome& got, const std::string& what) {
    EXPECT_EQ(got.lines, want.lines) << what;
    EXPECT_TRUE(got.frame_buffer == want.frame_buffer) << what << ": screens differ";
    ASSERT_EQ(got.snapshots.size(), want.snapshots.size()) << what;
    for (size_t i = 0; i < want.snapshots.size(); ++i)
        EXPECT_TRUE(got.snapshots[i].frame_buffer == want.snapshots[i].frame_buffer) << what << ": snapshot " << i;
}

TEST(LongRuns, ThousandsOfLabelsGiveOneScreenOnEveryEngine) {
    const host::CallScript script = test::script_text(labels_script(), "labels.calls");
    ASSERT_GT(data_bytes(script), 200000u);
    const host::RunOutcome native = host::run_script(script, "native");
    ASSERT_EQ(native.lines.size(), 10u);
    ASSERT_EQ(native.snapshots.size(), 1u);
    EXPECT_NE(native.frame_buffer, native.snapshots[0].frame_buffer);
    expect_same(native, host::run_script(script, "emulator"), "emulator");
    expect_same(native, host::run_script(script, "dosbox"), "dosbox");
}

TEST(LongRuns, ThousandsOfLabelsRecordedThenReplayed) {
    const host::CallScript script = test::script_text(labels_script(), "labels.calls");
    const host::RunOutcome native = host::run_script(script, "native");
    host::RunOutcome recorded_run;
    const std::vector<uint8_t> log = host::record_script(script, "dosbox", &recorded_run);
    EXPECT_EQ(test::sizeless(recorded_run.lines), test::sizeless(native.lines));
    EXPECT_TRUE(recorded_run.frame_buffer == native.frame_buffer);
    const host::CallLog read = host::read_call_log(log);
    ASSERT_EQ(read.error, "");
    EXPECT_GT(read.records.size(), 4000u);
    // The log read record by record, on each engine.
    for (const char* engine : {"native", "emulator", "dosbox"}) {
        std::istringstream in(std::string(log.begin(), log.end()));
        host::CallLogReader reader(in);
        host::LogSteps steps(reader, "labels.log");
        host::OutcomeSink sink;
        host::run_steps(steps, engine, sink);
        EXPECT_TRUE(sink.outcome.frame_buffer == native.frame_buffer) << engine;
        EXPECT_EQ(reader.records(), read.records.size()) << engine;
    }
    // The SVG writer lays out each record's data as it replays it too.
    const std::string svg = host::render_svg(read, read.records.size());
    EXPECT_NE(svg.rfind("</svg>"), std::string::npos);
}

// A draw_image whose image alone takes more than a call may have.
host::CallScript too_big_script(size_t image_bytes) {
    host::CallScript s = test::script_text("enter_graphics 1\nset_clip_window 0 0 639 479\n", "big.calls");
    host::ScriptStep draw;
    draw.op = host::ScriptStep::Op::Call;
    draw.entry = 32;
    draw.line = 3;
    const mcga::EntrySpec& e = mcga::kEntryTable[32];
    for (uint8_t p = 0; p < e.param_count; ++p) {
        host::ScriptArg a;
        a.param = e.params[p].kind;
        if (a.param == mcga::ParamKind::Image) {
            a.kind = host::ScriptArg::Kind::Data;
            a.blob = s.blobs.size();
        } else {
            a.word = 1;
        }
        draw.args.push_back(a);
    }
    s.blobs.push_back(std::vector<uint8_t>(image_bytes, 0x81));
    s.steps.push_back(draw);
    return s;
}

TEST(LongRuns, OneCallWhoseDataDoNotFitIsRefusedAtItsLineOnEveryEngine) {
    const host::CallScript fits = too_big_script(host::kStepDataBytes);
    const host::CallScript big = too_big_script(host::kStepDataBytes + 1);
    for (const char* engine : {"native", "emulator", "dosbox"}) {
        SCOPED_TRACE(engine);
        EXPECT_NO_THROW(host::run_script(fits, engine));
        try {
            host::run_script(big, engine);
            ADD_FAILURE() << "ran";
        } catch (const host::RunError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "big.calls:3: the call's data take 65496 bytes of host memory, more than the 65494 one call may have");
        }
    }
}

TEST(LongRuns, OneRecordWhoseDataDoNotFitIsRefusedNamingItOnEveryEngine) {
    std::vector<host::LogRecord> records(3);
    records[0].entry = 0;  // enter_graphics 1
    records[0].words = {0x1000, 10, 1, 0x1000, 12};
    records[0].outs = {{0, 0}, {0}};
    records[1].entry = 30;  // move_to 5 5
    records[1].words = {5, 5};
    records[2].entry = 32;  // draw_image of 65,535 bytes
    records[2].words = {0x1000, 26, 1, 1, 0, 0, 1, 1, 0};
    records[2].inputs = {std::vector<uint8_t>(65535, 0xFF)};
    const std::vector<uint8_t> log = host::encode_call_log(records);
    const size_t third = host::read_call_log(log).records.at(2).offset;
    for (const char* engine : {"native", "emulator", "dosbox"}) {
        SCOPED_TRACE(engine);
        std::istringstream in(std::string(log.begin(), log.end()));
        host::CallLogReader reader(in);
        host::LogSteps steps(reader, "big.log");
        host::OutcomeSink sink;
        try {
            host::run_steps(steps, engine, sink);
            ADD_FAILURE() << "ran";
        } catch (const host::LogError& e) {
            EXPECT_EQ(std::string(e.what()), "big.log: record 3 (at byte " + std::to_string(third) +
                                                 ") (draw_image) has 65536 bytes of data, more than the 65494 one "
                                                 "call may have in the host's data segment");
            EXPECT_EQ(e.records_before(), 2u);
        }
        // --at 2 stops before it.
        std::istringstream again(std::string(log.begin(), log.end()));
        host::CallLogReader first_two(again);
        host::LogSteps two(first_two, "big.log", 2);
        EXPECT_NO_THROW(host::run_steps(two, engine, sink));
    }
}

}  // namespace
