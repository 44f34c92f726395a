// The `.calls` script format: what a line turns into, and the one error
// line each kind of fault gives.
#include <gtest/gtest.h>

#include <sstream>

#include "lib/script/script_parser.h"

namespace {

using host::CallScript;
using host::ScriptArg;
using host::ScriptStep;

const std::filesystem::path kData = std::filesystem::path(MCGA_SOURCE_DIR) / "tests" / "data";

// Every entry counts as built, so that the format can be checked for all
// parameter kinds whatever the driver has so far.
host::ParseOptions all_entries() {
    host::ParseOptions o;
    o.available = [](uint8_t) { return true; };
    return o;
}

CallScript parse(const std::string& text, const host::ParseOptions& o = all_entries()) {
    return host::parse_script(text, "t.calls", kData, o);
}

std::string error_of(const std::string& text, const host::ParseOptions& o = all_entries()) {
    try {
        parse(text, o);
    } catch (const host::ScriptError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ScriptParser, NumbersAsSignedOrUnsigned16BitWords) {
    struct Case { const char* text; uint16_t word; };
    const Case cases[] = {{"0", 0},           {"-1", 0xFFFF},     {"+7", 7},          {"65535", 0xFFFF},
                          {"-32768", 0x8000}, {"0x0", 0},         {"0xA55a", 0xA55A}, {"0XFFFF", 0xFFFF},
                          {"00012", 12},      {"32767", 0x7FFF}};
    for (const Case& c : cases) {
        const CallScript s = parse(std::string("set_colour ") + c.text);
        ASSERT_EQ(s.steps.size(), 1u) << c.text;
        ASSERT_EQ(s.steps[0].args.size(), 1u) << c.text;
        EXPECT_EQ(s.steps[0].args[0].kind, ScriptArg::Kind::Word) << c.text;
        EXPECT_EQ(s.steps[0].args[0].word, c.word) << c.text;
    }
}

TEST(ScriptParser, CommentsBlankLinesAndLineNumbers) {
    const CallScript s = parse(
        "# heading\n"
        "\n"
        "move_to 1 2   # a comment after a call\n"
        "\t  \n"
        "text \"a # is text\" 3 4#close comment\n"
        "install 0xA55B\r\n"
        "snapshot out/first.png\n");
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[0].line, 3);
    EXPECT_EQ(s.steps[0].entry, 30);
    EXPECT_EQ(s.steps[0].args[1].word, 2);
    EXPECT_EQ(s.steps[1].line, 5);
    EXPECT_EQ(s.steps[1].args[2].word, 4);
    EXPECT_EQ(s.blobs.at(s.steps[1].args[0].blob), (std::vector<uint8_t>{11, 'a', ' ', '#', ' ', 'i', 's', ' ', 't', 'e', 'x', 't'}));
    EXPECT_EQ(s.steps[2].op, ScriptStep::Op::Install);
    EXPECT_EQ(s.steps[2].magic, 0xA55B);
    EXPECT_EQ(s.steps[2].line, 6);
    EXPECT_EQ(s.steps[3].op, ScriptStep::Op::Snapshot);
    EXPECT_EQ(s.steps[3].path, "out/first.png");
}

// Each literal laid out as the parameter it is passed for takes it.
TEST(ScriptParser, DataLiteralsInHostLayout) {
    using B = std::vector<uint8_t>;
    struct Case { const char* line; B bytes; };
    const Case cases[] = {
        {"text \"Hi\" 0 0", B{2, 'H', 'i'}},                                   // length-prefixed
        {"text \"\" 0 0", B{0}},
        {"text_cstr 10 \"Hi\" 0 0", B{'H', 'i', 0}},                           // NUL-terminated
        {"text \"\\\\\\\"\\n\\r\\x7f\\xA0\" 0 0", B{6, '\\', '"', '\n', '\r', 0x7F, 0xA0}},
        {"stroke_text_cstr 80 hex:00FF 0 0 1", B{0x00, 0xFF}},                 // exactly these bytes
        {"text hex:0141 0 0", B{0x01, 'A'}},
        {"pixel_list 3 words:100,-2,0x8000,65535", B{100, 0, 0xFE, 0xFF, 0x00, 0x80, 0xFF, 0xFF}},
        {"draw_image pbm:arrow_p1.pbm 3 2 0 0 1 1 0", B{0xC0, 0x40, 0x60, 0xC0, 0xFF, 0xC0}},
        {"draw_image pbm:arrow_p4.pbm 3 2 0 0 1 1 0", B{0xC0, 0x40, 0x60, 0xC0, 0xFF, 0xC0}},  // padding bits cleared
        {"draw_image pbm:\"arrow_p1.pbm\" 3 2 0 0 1 1 0", B{0xC0, 0x40, 0x60, 0xC0, 0xFF, 0xC0}},   // a quoted path
        {"draw_image pbm:\"arrow\\x5Fp4.pbm\"\t3 2 0 0 1 1 0", B{0xC0, 0x40, 0x60, 0xC0, 0xFF, 0xC0}},  // with escapes
    };
    for (const Case& c : cases) {
        const CallScript s = parse(c.line);
        ASSERT_EQ(s.steps.size(), 1u) << c.line;
        const ScriptArg* data = nullptr;
        for (const ScriptArg& a : s.steps[0].args)
            if (a.kind == ScriptArg::Kind::Data) data = &a;
        ASSERT_NE(data, nullptr) << c.line;
        EXPECT_EQ(s.blobs.at(data->blob), c.bytes) << c.line;
    }
}

TEST(ScriptParser, OutParametersAreLeftOutOfTheScriptButKeptInTheCall) {
    const CallScript s = parse("enter_graphics 4\ncapture_rows 10 2\nget_screen_extent");
    ASSERT_EQ(s.steps.size(), 3u);
    const auto& eg = s.steps[0].args;
    ASSERT_EQ(eg.size(), 3u);
    EXPECT_EQ(eg[0].kind, ScriptArg::Kind::Out);
    EXPECT_EQ(eg[0].param, mcga::ParamKind::OutWord);
    EXPECT_EQ(eg[1].kind, ScriptArg::Kind::Word);
    EXPECT_EQ(eg[1].word, 4);
    EXPECT_EQ(eg[2].param, mcga::ParamKind::OutByte);
    const auto& cr = s.steps[1].args;
    ASSERT_EQ(cr.size(), 3u);
    EXPECT_EQ(cr[2].kind, ScriptArg::Kind::Out);
    EXPECT_EQ(cr[2].param, mcga::ParamKind::OutCapture);
    EXPECT_EQ(s.steps[2].args.size(), 2u);
}

TEST(ScriptParser, ErrorsNameFileLineAndFault) {
    struct Case { std::string text; std::string error; };
    const Case cases[] = {
        {"move_to 1 2\n\nfrobnicate 1", "t.calls:3: unknown entry frobnicate"},
        {"line 1 2 3", "t.calls:1: line takes 4 arguments, got 3"},
        {"set_colour 1 2", "t.calls:1: set_colour takes 1 argument, got 2"},
        {"save_state 0", "t.calls:1: save_state takes 0 arguments, got 1"},
        {"enter_graphics 1 0 0", "t.calls:1: enter_graphics takes 1 argument, got 3"},  // out-parameters are not written
        {"move_to 65536 0", "t.calls:1: x 65536 does not fit in 16 bits"},
        {"move_to 0 -32769", "t.calls:1: y -32769 does not fit in 16 bits"},
        {"move_to 0x1FFFF 0", "t.calls:1: x 0x1FFFF does not fit in 16 bits"},
        {"move_to 12a 0", "t.calls:1: x needs a number, not 12a"},
        {"move_to -0x10 0", "t.calls:1: x needs a number, not -0x10"},
        {"move_to \"1\" 0", "t.calls:1: x needs a number, not a string"},
        {"text 5 0 0", "t.calls:1: string (string) needs a data literal (\"...\", hex:, words: or pbm:), not 5"},
        {"text \"abc 0 0", "t.calls:1: string not closed"},
        {"text \"a\\q\" 0 0", "t.calls:1: unknown escape \\q in string"},
        {"text \"\\x4\" 0 0", "t.calls:1: \\x needs two hexadecimal digits"},
        {"text \"a\"b 0 0", "t.calls:1: string followed by other text"},
        {"text hex:0 0 0", "t.calls:1: hex: literal for string (string) has an odd number of digits"},
        {"text hex:0G 0 0", "t.calls:1: hex: literal for string (string) has a character that is not a hexadecimal digit"},
        {"pixel_list 1 words:1,,2", "t.calls:1: word is missing"},
        {"pixel_list 1 words:70000", "t.calls:1: word 70000 does not fit in 16 bits"},
        {"text \"" + std::string(256, 'x') + "\" 0 0", "t.calls:1: string for string (string) is longer than 255 characters"},
        {"draw_image pbm:missing.pbm 1 1 0 0 1 1 0", "t.calls:1: cannot open " + (kData / "missing.pbm").string()},
        {"draw_image pbm:bad.pbm 1 1 0 0 1 1 0", "t.calls:1: bad.pbm: PBM image data is short"},
        // Paths are shown whole, however long; script text is cut short.
        {"draw_image pbm:" + std::string(200, 'p') + ".pbm 1 1 0 0 1 1 0",
         "t.calls:1: cannot open " + (kData / (std::string(200, 'p') + ".pbm")).string()},
        {"draw_image pbm:\"missing file.pbm\" 1 1 0 0 1 1 0", "t.calls:1: cannot open " + (kData / "missing file.pbm").string()},
        {"draw_image pbm:\"\\n.pbm\" 1 1 0 0 1 1 0", "t.calls:1: cannot open " + (kData / "\\x0A.pbm").string()},
        {"draw_image pbm:\"bad.pbm\" 1 1 0 0 1 1 0", "t.calls:1: bad.pbm: PBM image data is short"},
        {"draw_image pbm:\"\" 1 1 0 0 1 1 0", "t.calls:1: pbm: literal for image (image) names no file"},
        {"draw_image pbm:\"a.pbm 1 1 0 0 1 1 0", "t.calls:1: string not closed"},
        {"draw_image pbm:\"a.pbm\"1 1 1 0 0 1 1 0", "t.calls:1: string followed by other text"},
        {"text hex:\"41\" 0 0", "t.calls:1: '\"' inside hex:"},
        {"text " + std::string(100, 'w') + "\"x\" 0 0", "t.calls:1: '\"' inside " + std::string(40, 'w') + "... (100 characters)"},
        {"install", "t.calls:1: install takes one argument, the host magic"},
        {"install 0x10000", "t.calls:1: host magic 0x10000 does not fit in 16 bits"},
        {"snapshot a.png b.png", "t.calls:1: snapshot takes one argument, the PNG file to write"},
        {"\"text\" 1", "t.calls:1: a line starts with an entry name, not a string"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(ScriptParser, EntriesThatAreNotBuiltAreRefusedAtTheirLine) {
    host::ParseOptions only_state;
    only_state.available = [](uint8_t e) { return e == 30; };
    EXPECT_EQ(error_of("move_to 1 1\n# next\nline 0 0 1 1", only_state), "t.calls:3: entry line is not available yet");
}

// Each line's data are laid out when its call is made, so the limit is one
// line's: its literals word-aligned, or an install line's RequestBlock.
TEST(ScriptParser, OneLinesDataMustFitWhatACallMayHave) {
    host::ParseOptions small = all_entries();
    small.max_data_bytes = 10;
    EXPECT_NO_THROW(parse("text \"abc\" 0 0\ntext \"abc\" 0 0\ninstall 1\ntext \"123456789\" 0 0", small));
    EXPECT_EQ(error_of("text \"abc\" 0 0\n# long\ntext \"1234567890\" 0 0", small),
              "t.calls:3: the data of text take 12 bytes of host memory, more than the 10 one call may have");
    small.max_data_bytes = 9;
    EXPECT_EQ(error_of("text \"abc\" 0 0\ninstall 1", small),
              "t.calls:2: the data of install take 10 bytes of host memory, more than the 9 one call may have");
    // Thousands of lines whose data add up to far more than the segment.
    std::string many;
    for (int i = 0; i < 4000; ++i) many += "text \"label " + std::to_string(i) + " " + std::string(50, 'x') + "\" 0 0\n";
    EXPECT_EQ(parse(many).steps.size(), 4000u);
}

// The parser hands out one step at a time: a fault further down is found
// when its line is reached, after the steps before it.
TEST(ScriptParser, StepsComeOneAtATime) {
    std::istringstream in("move_to 1 2\ntext \"ab\" 3 4\n\nline 1 2\nget_colour\n");
    host::ScriptParser parser(in, "t.calls", kData, all_entries());
    host::StepData d;
    ASSERT_TRUE(parser.next(d));
    EXPECT_EQ(d.step.line, 1);
    EXPECT_EQ(d.step.args[1].word, 2);
    EXPECT_EQ(d.blob_count, 0u);
    ASSERT_TRUE(parser.next(d));
    EXPECT_EQ(d.step.line, 2);
    ASSERT_EQ(d.blob_count, 1u);
    EXPECT_EQ(d.blob(d.step.args[0].blob), (std::vector<uint8_t>{2, 'a', 'b'}));
    EXPECT_EQ(d.data_bytes(), 4u);
    try {
        parser.next(d);
        FAIL() << "no error";
    } catch (const host::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), "t.calls:4: line takes 4 arguments, got 2");
    }
}

TEST(ScriptParser, MissingScriptFile) {
    try {
        host::parse_script_file((kData / "no-such.calls").string());
        FAIL() << "no error";
    } catch (const host::ScriptError& e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_EQ(std::string(e.what()), (kData / "no-such.calls").string() + ": cannot open the script file");
    }
}

TEST(ScriptParser, PbmHeaderFaults) {
    auto fault = [](const std::string& text) -> std::string {
        try {
            host::parse_pbm(std::vector<uint8_t>(text.begin(), text.end()));
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(no error)";
    };
    EXPECT_EQ(fault("P2\n1 1\n0\n"), "not a P1 or P4 PBM image");
    EXPECT_EQ(fault("P1\n# no size\n"), "PBM header has no width");
    EXPECT_EQ(fault("P1 0 1\n"), "PBM width out of range");
    EXPECT_EQ(fault("P1 2 1 1 2\n"), "PBM pixel is neither 0 nor 1");
    EXPECT_EQ(fault("P4 9 2\n\xFF\xFF\xFF"), "PBM image data is short");
    const std::string p1 = "P1 9 1 101000001";
    const host::Bitmap bm = host::parse_pbm(std::vector<uint8_t>(p1.begin(), p1.end()));
    EXPECT_EQ(bm.width, 9);
    EXPECT_EQ(bm.height, 1);
    EXPECT_EQ(bm.rows, (std::vector<uint8_t>{0xA0, 0x80}));
}

TEST(ScriptParser, EscapedTextReadsBackAsTheSameString) {
    const std::string raw = std::string("a\\b\"c\r\n\x01\xFF", 9);
    const std::string escaped = host::escape_text(raw);
    EXPECT_EQ(escaped, "a\\\\b\\\"c\\r\\n\\x01\\xFF");
    const CallScript s = parse("text_cstr 20 \"" + escaped + "\" 0 0");
    std::vector<uint8_t> expect(raw.begin(), raw.end());
    expect.push_back(0);
    EXPECT_EQ(s.blobs.at(0), expect);
}

}  // namespace
