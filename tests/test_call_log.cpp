// Reading call logs: a log cut short or corrupt fails with a message that
// names the record, and the calls before it are still replayed with --at.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "log_support.h"

namespace {

constexpr const char* kScript =
    "enter_graphics 2\n"
    "set_clip_window 0 0 639 479\n"
    "line 10 10 200 120\n"
    "text \"cut here\" 40 200\n"
    "fill_rect 300 300 360 340\n"
    "get_screen_extent\n"
    "stroke_text_cstr 20 \"strokes\" 100 400 3\n"
    "leave_graphics\n";

struct Damage {
    const char* name;
    size_t record;         // the record it damages, from 1
    const char* message;   // part of the error
    void (*apply)(std::vector<uint8_t>& log, size_t at);  // `at`: where that record starts
};

const Damage kDamages[] = {
    {"cut in the head", 3, "record 3 (at byte", [](std::vector<uint8_t>& l, size_t at) { l.resize(at + 2); }},
    {"cut in the words", 3, "cut short in its argument words", [](std::vector<uint8_t>& l, size_t at) { l.resize(at + 5); }},
    {"cut in the string", 4, "cut short in the data of string", [](std::vector<uint8_t>& l, size_t at) { l.resize(at + 12); }},
    {"cut in the result", 5, "cut short in its result", [](std::vector<uint8_t>& l, size_t at) { l.resize(at + 12); }},
    {"cut in an out-parameter", 6, "cut short in its out-parameter max_x", [](std::vector<uint8_t>& l, size_t at) { l.resize(at + 16); }},
    {"no tag", 5, "does not start with 'R'", [](std::vector<uint8_t>& l, size_t at) { l[at] = 'Q'; }},
    {"unknown entry", 2, "names entry 99", [](std::vector<uint8_t>& l, size_t at) { l[at + 1] = 99; }},
    {"wrong word count", 7, "has 5 argument words, stroke_text_cstr takes 6", [](std::vector<uint8_t>& l, size_t at) { l[at + 2] = 5; }},
};

std::vector<uint8_t> recorded() { return test::record_on_emulator(test::script_text(kScript)).log; }

TEST(CallLog, DamagedRecordIsNamedAndTheRecordsBeforeItAreKept) {
    const std::vector<uint8_t> good = recorded();
    const host::CallLog whole = host::read_call_log(good);
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.records.size(), 8u);
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> bad = good;
        const size_t at = whole.records[d.record - 1].offset;
        d.apply(bad, at);
        const host::CallLog log = host::read_call_log(bad);
        EXPECT_NE(log.error.find("record " + std::to_string(d.record) + " (at byte " + std::to_string(at) + ")"),
                  std::string::npos) << log.error;
        EXPECT_NE(log.error.find(d.message), std::string::npos) << log.error;
        ASSERT_EQ(log.records.size(), d.record - 1);
        for (size_t i = 0; i < log.records.size(); ++i) EXPECT_EQ(log.records[i].words, whole.records[i].words);
    }
}

TEST(CallLog, HeaderThatIsNotOursIsRefused) {
    std::vector<uint8_t> log = recorded();
    struct Case {
        size_t at;
        uint8_t value;
        const char* message;
    };
    const Case cases[] = {{0, 'X', "not a call log"}, {4, 2, "log format version 2 is not 1"},
                          {6, 12, "interface version 12, this driver has 13"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = log;
        bad[c.at] = c.value;
        const host::CallLog read = host::read_call_log(bad);
        EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
        EXPECT_TRUE(read.records.empty());
    }
    EXPECT_NE(host::read_call_log({'M', 'C'}).error.find("not a call log"), std::string::npos);
}

// The command: a cut log fails naming the record and writes nothing; --at
// before that record gives the screen of the script's first calls.
TEST(CallLog, ReplayCommandStopsAtTheDamageAndReplaysWhatCameBefore) {
    const std::vector<uint8_t> good = recorded();
    const host::CallLog whole = host::read_call_log(good);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(whole.records[5].offset + 4));
    const test::fs::path dir = test::fs::temp_directory_path() / ("mcga640-log-" + std::to_string(getpid()));
    test::fs::create_directories(dir);
    {
        std::ofstream out(dir / "cut.log", std::ios::binary);
        out.write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    }
    auto run = [&](const std::string& args) {
        const std::string cmd = "cd '" + dir.string() + "' && '" MCGA640_CLI "' replay cut.log " + args + " >out 2>err";
        const int rc = std::system(cmd.c_str());
        std::ifstream err(dir / "err");
        return std::make_pair(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1,
                              std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()));
    };
    const auto [status, err] = run("--fb all.fb");
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("cut.log: record 6 (at byte " + std::to_string(whole.records[5].offset) + ")"), std::string::npos) << err;
    EXPECT_NE(err.find("--at 5"), std::string::npos) << err;
    EXPECT_FALSE(test::fs::exists(dir / "all.fb"));

    EXPECT_EQ(run("--at 5 --fb five.fb").first, 0);
    std::ifstream in(dir / "five.fb", std::ios::binary);
    const std::vector<uint8_t> fb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    host::CallScript first_five = test::script_text(kScript);
    first_five.steps.resize(5);
    EXPECT_TRUE(fb == host::run_script(first_five, "native").frame_buffer);
    EXPECT_EQ(run("--at 6").first, 1);
    test::fs::remove_all(dir);
}

}  // namespace
