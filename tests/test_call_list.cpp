// The call list CALLHOST.COM replays and the results file it writes: each
// step's host data laid out with it as the script runner lays it on a
// Session (the first RequestBlock and the out-parameter area at the start,
// every step's own data after them), the steps with their far pointers
// marked for the host program to fill in, and the records read back into
// the script runner's lines.
#include <gtest/gtest.h>

#include <initializer_list>

#include "lib/engine/call_list.h"
#include "lib/engine/call_list_format.h"

namespace {

using host::CallScript;
using host::ScriptArg;
using host::ScriptStep;
using mcga::ParamKind;

ScriptArg word(uint16_t w) { return ScriptArg{ScriptArg::Kind::Word, w, 0, ParamKind::Word}; }
ScriptArg data(size_t blob, ParamKind k) { return ScriptArg{ScriptArg::Kind::Data, 0, blob, k}; }
ScriptArg out(ParamKind k) { return ScriptArg{ScriptArg::Kind::Out, 0, 0, k}; }

ScriptStep call(uint8_t entry, std::vector<ScriptArg> args, int line) {
    ScriptStep s;
    s.op = ScriptStep::Op::Call;
    s.entry = entry;
    s.args = std::move(args);
    s.line = line;
    return s;
}

// get_colour; text "AB" 100 -3; enter_graphics 2; install 0xA55B; snapshot;
// capture_rows 0 1.
CallScript sample_script() {
    CallScript s;
    s.file = "sample.calls";
    s.blobs = {{2, 'A', 'B'}};
    s.steps.push_back(call(7, {}, 1));
    s.steps.push_back(call(37, {data(0, ParamKind::LenString), word(100), word(0xFFFD)}, 2));
    s.steps.push_back(call(0, {out(ParamKind::OutWord), word(2), out(ParamKind::OutByte)}, 3));
    ScriptStep install;
    install.op = ScriptStep::Op::Install;
    install.magic = 0xA55B;
    install.line = 4;
    s.steps.push_back(install);
    ScriptStep snap;
    snap.op = ScriptStep::Op::Snapshot;
    snap.path = "a.png";
    snap.line = 5;
    s.steps.push_back(snap);
    s.steps.push_back(call(51, {word(0), word(1), out(ParamKind::OutCapture)}, 6));
    return s;
}

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(std::initializer_list<int> v) {
        for (int x : v) b.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    Bytes& u16(std::initializer_list<int> v) {
        for (int x : v) u8({x & 0xFF, (x >> 8) & 0xFF});
        return *this;
    }
    Bytes& fill(size_t n, uint8_t v) {
        b.insert(b.end(), n, v);
        return *this;
    }
};

TEST(CallList, LaysOutEachStepsDataWithItAsTheRunnerDoes) {
    const host::CallListLayout layout{0x2000, 0x0456, 0x1000};
    Bytes want;
    want.u8({'M', 'C', 'L', '2'}).u16({0x2000, 0x0456, 0x1000, 0xFFF0});
    // 0: the first RequestBlock (quiet magic), 10: the out-parameter area,
    // 26: the data of each step in turn.
    want.u8({'D'}).u16({0, 10}).fill(6, 0xEE).u16({0xA55A, 0});
    want.u8({'I'}).u16({0});
    want.u8({'C', 7, 0}).u16({0x0000}).u16({10}).u8({0});
    want.u8({'D'}).u16({26, 3}).u8({2, 'A', 'B'});
    want.u8({'C', 37, 4}).u16({0x0001, 0x1000, 26, 100, 0xFFFD}).u16({10}).u8({0});
    // Segment words 0 and 3; the status byte sits at the next word after buffer_segment.
    want.u8({'C', 0, 5}).u16({0x0009, 0x1000, 10, 2, 0x1000, 12}).u16({10}).u8({4});
    want.u8({'D'}).u16({26, 10}).fill(6, 0xEE).u16({0xA55B, 0});
    want.u8({'I'}).u16({26});
    want.u8({'S'}).u16({5}).u8({'a', '.', 'p', 'n', 'g'});
    want.u8({'C', 51, 4}).u16({0x0004, 0, 1, 0x1000, 10}).u16({10}).u8({6});
    want.u8({'E'});
    EXPECT_EQ(host::encode_call_list(sample_script(), layout), want.b);
}

// Two literals of one call lie one after the other; the next call's data
// start at the same place again, however many calls came before.
TEST(CallList, EveryCallReusesTheStepDataArea) {
    CallScript s;
    s.file = "reuse.calls";
    s.blobs = {{3, 'a', 'b', 'c'}, {1, 'z'}};
    for (int i = 0; i < 3; ++i) s.steps.push_back(call(37, {data(i % 2, ParamKind::LenString), word(0), word(0)}, i + 1));
    const std::vector<uint8_t> list = host::encode_call_list(s, host::CallListLayout{0x2000, 0x0456, 0x1000});
    Bytes want;
    want.u8({'M', 'C', 'L', '2'}).u16({0x2000, 0x0456, 0x1000, 0xFFF0});
    want.u8({'D'}).u16({0, 10}).fill(6, 0xEE).u16({0xA55A, 0}).u8({'I'}).u16({0});
    for (int i = 0; i < 3; ++i) {
        if (i % 2 == 0) want.u8({'D'}).u16({26, 4}).u8({3, 'a', 'b', 'c'});
        else want.u8({'D'}).u16({26, 2}).u8({1, 'z'});
        want.u8({'C', 37, 4}).u16({0x0001, 0x1000, 26, 0, 0}).u16({10}).u8({0});
    }
    want.u8({'E'});
    EXPECT_EQ(list, want.b);
}

TEST(CallList, HeaderFollowsThePcModel) {
    const std::vector<uint8_t> list = host::encode_call_list(CallScript{});
    ASSERT_GE(list.size(), 12u);
    auto w = [&](size_t at) { return list[at] | (list[at + 1] << 8); };
    EXPECT_EQ(w(4), pcmodel::kLoadSegment);
    EXPECT_EQ(w(6), host::image_load_paragraphs());
    EXPECT_EQ(w(8), pcmodel::kHostDataSegment);
    EXPECT_EQ(w(10), host::kHostDataBytes);
}

TEST(CallList, RejectsStepsNoHostCouldRun) {
    struct Case {
        const char* what;
        ScriptStep step;
        std::vector<uint8_t> blob;
        const char* message;
    } cases[] = {
        {"unknown entry", call(52, {}, 7), {}, "sample.calls:7: no entry 52"},
        {"words missing", call(28, {word(1), word(2)}, 8), {}, "sample.calls:8: line takes 4 argument words"},
        {"far pointer for a word", call(8, {data(0, ParamKind::LenString)}, 9), {1}, "sample.calls:9: set_colour takes 1 argument words"},
        {"one call's data beyond the segment", call(32, {data(0, ParamKind::Image), word(1), word(1), word(0), word(0), word(1), word(1), word(0)}, 10),
         std::vector<uint8_t>(host::kStepDataBytes + 1, 1),
         "sample.calls:10: the call's data take 65496 bytes of host memory, more than the 65494 one call may have"},
    };
    for (const Case& c : cases) {
        CallScript s = sample_script();
        s.steps = {c.step};
        s.blobs = {c.blob};
        try {
            host::encode_call_list(s);
            ADD_FAILURE() << c.what << ": encoded";
        } catch (const host::RunError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // The most a call may have is encoded.
    CallScript most;
    most.file = "most.calls";
    most.blobs = {std::vector<uint8_t>(host::kStepDataBytes, 1)};
    most.steps = {call(32, {data(0, ParamKind::Image), word(1), word(1), word(0), word(0), word(1), word(1), word(0)}, 1)};
    EXPECT_NO_THROW(host::encode_call_list(most));
}

// What CALLHOST.COM would write for sample_script().
Bytes sample_results() {
    Bytes r;
    r.u8({'I'}).u16({1106, 13, 0x73, 0x2000, 0xA55A, 2, 0});
    r.u8({'C', 7}).u16({0x120F, 0x0040}).u8({0});
    r.u8({'C', 37}).u16({0x5555, 0x6666}).u8({0});
    r.u8({'C', 0}).u16({0, 0x0017}).u8({4}).u16({0x9BFE}).u8({0, 0});
    r.u8({'I'}).u16({1106, 13, 0x73, 0x2000, 0xA55B, 2, 3}).u8({'h', 'i', '$' - 2});
    r.u8({'S'}).u16({5}).u8({'a', '.', 'p', 'n', 'g'}).fill(38399, 0).u8({0x80});
    r.u8({'C', 51}).u16({0, 0}).u8({6}).u16({0, 0x9BFE, 80});
    r.u8({'F'}).u8({0xFF}).fill(38399, 0);
    r.u8({'Z'});
    return r;
}

TEST(CallListResults, GiveTheScriptRunnersLines) {
    const host::RunOutcome got = host::decode_results(sample_results().b, 6);
    // buffer_segment, then status from the next word: the pad byte is dropped.
    EXPECT_EQ(got.lines, (std::vector<std::string>{
                             "get_colour al=15",
                             "enter_graphics ax=0 buffer_segment=39934 status=0",
                             "install ax=1106 interface_version=13 entry_table_offset=115 entry_table_segment=8192 "
                             "host_magic=42331 info_word=2 printed=\"hi\\\"\"",
                             "capture_rows descriptor_offset=0 descriptor_segment=39934 descriptor_bytes_per_row=80",
                         }));
    ASSERT_EQ(got.snapshots.size(), 1u);
    EXPECT_EQ(got.snapshots[0].path, "a.png");
    std::vector<uint8_t> snap(38400, 0);
    snap.back() = 0x80;
    EXPECT_EQ(got.snapshots[0].frame_buffer, snap);
    ASSERT_EQ(got.frame_buffer.size(), 38400u);
    EXPECT_EQ(got.frame_buffer.front(), 0xFF);
}

TEST(CallListResults, ReportsTheHostProgramsFailureAndCutFiles) {
    Bytes failed;
    failed.u8({'X', 11}).b.insert(failed.b.end(), {'n', 'o', ' ', 'd', 'r', 'i', 'v', 'e', 'r', '!', '!'});
    try {
        host::decode_results(failed.b, 6);
        ADD_FAILURE() << "decoded a failure report";
    } catch (const host::ResultsError& e) {
        EXPECT_STREQ(e.what(), "no driver!!");
    }
    // Cut anywhere, even just before the end mark: never a silent result.
    const std::vector<uint8_t> full = sample_results().b;
    for (size_t keep : {size_t{0}, size_t{5}, size_t{40}, full.size() - 1}) {
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_THROW(host::decode_results(cut, 6), host::ResultsError) << keep;
    }
    // A record of a kind that does not exist, and records that do not match
    // the number of steps.
    std::vector<uint8_t> swapped = full;
    swapped[15] = 'Q';
    EXPECT_THROW(host::decode_results(swapped, 6), host::ResultsError);
    EXPECT_THROW(host::decode_results(full, 5), host::ResultsError);
    EXPECT_THROW(host::decode_results(full, 7), host::ResultsError);
}

}  // namespace
