// Bad input to `mcga640 run`, as a table: each case ends with exactly one
// line on stderr (`SCRIPT:LINE: message`, or `mcga640: message` for the
// command's own failures), exit status 2 for a fault of the script (then
// nothing on stdout but the result lines of the calls before it) or 1 for
// one of writing, and no output file left behind. Outputs that are not regular files (a FIFO, /dev/full, a standard
// output that cannot be written) are written as they stand, never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using clitest::Result;

class CliBadInput : public clitest::CliFolder {
protected:
    CliBadInput() : CliFolder("mcga640-bad-input-", true) {}

    std::set<std::string> files() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        names.erase("stdout");
        names.erase("stderr");
        return names;
    }
    // One line on stderr, starting with `first`; for a fault of the script
    // nothing on stdout (an output that fails is found after the results
    // are printed).
    void expect_one_line(const Result& r, int status, const std::string& first, const std::string& what,
                         const std::string& out = "") {
        EXPECT_EQ(r.status, status) << what << "\n" << r.err;
        if (status == 2) {
            EXPECT_EQ(r.out, out) << what;
        }
        EXPECT_EQ(r.err.rfind(first, 0), 0u) << what << "\n" << r.err.substr(0, 300);
        ASSERT_FALSE(r.err.empty()) << what;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << ": not one line";
        // Short but for the paths, which are shown whole.
        std::string rest = r.err;
        for (size_t at; (at = rest.find(dir_.string())) != std::string::npos;) rest.erase(at, dir_.string().size());
        EXPECT_LT(rest.size(), 300u) << what << ": a line too long to read";
    }
};

std::string times(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(CliBadInput, ScriptsAndDataFilesThatFail) {
    const std::string mb(1 << 20, 'A');
    write("bad.pbm", "P4 8");
    write("pixels.pbm", "P1 2 2 0 1 2 0");
    write("huge.pbm", "P4 4000 200\n" + std::string(100000, '\0'));
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* name;
        std::string script;
        std::string message;  // the start of the one line
        std::string out = "";  // the lines of the calls before the fault
    } cases[] = {
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\x00 \xFF\n", 12), "s.calls:1: unknown entry \\x7FELF\\x02\\x01\\x01\\x00"},
        {"nul in a line", std::string("get_colour\0 1\n", 14), "s.calls:1: unknown entry get_colour\\x00"},
        {"cut in a string", "get_colour\ntext \"Hel", "s.calls:2: string not closed", "get_colour al=15\n"},
        {"cut in a call", "get_colour\nline 1 2", "s.calls:2: line takes 4 arguments, got 2", "get_colour al=15\n"},
        {"cut in a literal", "text_cstr 5 hex:4 1 1", "s.calls:1: hex: literal for string (string) has an odd number"},
        {"empty word", "pixel_list 1 words:1,", "s.calls:1: word is missing"},
        {"unknown entry", "draw_everything 1 2", "s.calls:1: unknown entry draw_everything"},
        {"long name", std::string(5000, 'a') + " 1", "s.calls:1: unknown entry " + std::string(40, 'a') + "... (5000 characters)"},
        {"too few arguments", "move_to 1", "s.calls:1: move_to takes 2 arguments, got 1"},
        {"too many arguments", "set_or_mode 1", "s.calls:1: set_or_mode takes 0 arguments, got 1"},
        {"below -32768", "move_to 1 -32769", "s.calls:1: y -32769 does not fit in 16 bits"},
        {"above 0xFFFF", "move_to 0x10000 1", "s.calls:1: x 0x10000 does not fit in 16 bits"},
        {"not a number", "move_to 1e3 1", "s.calls:1: x needs a number, not 1e3"},
        {"a megabyte number", "move_to 1 " + std::string(1 << 20, '7'), "s.calls:1: y 7777777777"},
        {"a string for a number", "move_to \"1\" 2", "s.calls:1: x needs a number, not a string"},
        {"unknown escape", "text \"\\q\" 1 2", "s.calls:1: unknown escape \\q in string"},
        {"control escape", "text \"\\\x01\" 1 2", "s.calls:1: unknown escape \\\\x01 in string"},
        {"short hex escape", "text \"\\x4\" 1 2", "s.calls:1: \\x needs two hexadecimal digits"},
        {"text after a string", "text \"ab\"cd 1 2", "s.calls:1: string followed by other text"},
        {"a megabyte string", "text \"" + mb + "\" 1 2", "s.calls:1: string for string (string) is longer than 255"},
        {"a megabyte literal", "text_cstr 5 hex:" + times("41", 1 << 19) + " 1 1",
         "s.calls:1: the data of text_cstr take 524288 bytes of host memory, more than the 65494 one call may have"},
        {"one call past the segment", times("text_cstr 5 hex:" + times("41", 4000) + " 1 1\n", 17) +
             "draw_image hex:" + times("00", 65495) + " 1 1 0 0 1 1 0\n",
         "s.calls:18: the data of draw_image take 65496 bytes of host memory, more than the 65494 one call may have"},
        {"missing pbm", "draw_image pbm:nope.pbm 1 1 0 0 1 1 0", "s.calls:1: cannot open"},
        {"pbm cut short", "draw_image pbm:bad.pbm 1 1 0 0 1 1 0", "s.calls:1: bad.pbm: PBM header has no height"},
        {"pbm pixel", "draw_image pbm:pixels.pbm 1 1 0 0 1 1 0", "s.calls:1: pixels.pbm: PBM pixel is neither 0 nor 1"},
        {"pbm too large", "draw_image pbm:huge.pbm 1 1 0 0 1 1 0", "s.calls:1: huge.pbm: PBM image larger than 64 KiB"},
        {"pbm a folder", "draw_image pbm:folder 1 1 0 0 1 1 0", "s.calls:1: cannot open"},
        {"not a pbm", "draw_image pbm:s.calls 1 1 0 0 1 1 0", "s.calls:1: s.calls: not a P1 or P4 PBM image"},
    };
    for (const Case& c : cases) {
        write("s.calls", c.script);
        const std::set<std::string> before = files();
        expect_one_line(run("run s.calls --png out.png --fb out.fb"), 2, c.message, c.name, c.out);
        EXPECT_EQ(files(), before) << c.name;
    }
    // The script itself: missing, or a folder.
    expect_one_line(run("run missing.calls --png out.png"), 2, "missing.calls: cannot open the script file", "missing");
    expect_one_line(run("run folder --png out.png"), 2, "folder: cannot open the script file: it is a directory", "folder");
    EXPECT_EQ(files().count("out.png"), 0u);
}

// Paths as the user gave them: long, with spaces, quoted in pbm:"...",
// with control bytes. Each message shows the whole path.
TEST_F(CliBadInput, PathsAreShownWhole) {
    const std::string dir = dir_.string();
    ASSERT_GT(dir.size(), 150u);
    ASSERT_NE(dir.find(' '), std::string::npos);
    fs::create_directory(dir_ / "My Drawings");
    write("My Drawings/bad.pbm", "P4 8");
    write(std::string("bad\x01name.calls"), "draw_image pbm:nope.pbm 1 1 0 0 1 1 0\n");
    const std::string script = "'" + dir + "/s.calls'";
    struct Case {
        const char* name;
        std::string script;  // written to s.calls; empty: none
        std::string args;
        int status;
        std::string message;  // the whole line
        std::string out = "";  // for status 2: the lines of the calls before the fault
    } cases[] = {
        {"missing pbm", "get_zoom\ndraw_image pbm:nope.pbm 1 1 0 0 1 1 0", "run " + script, 2,
         dir + "/s.calls:2: cannot open " + dir + "/nope.pbm", "get_zoom ax=1\n"},
        {"quoted pbm with a space", "draw_image pbm:\"My Drawings/nope.pbm\" 1 1 0 0 1 1 0", "run " + script, 2,
         dir + "/s.calls:1: cannot open " + dir + "/My Drawings/nope.pbm"},
        {"quoted pbm with escapes", "draw_image pbm:\"My\\x20Drawings/\\x01\\\"x\\\".pbm\" 1 1 0 0 1 1 0", "run " + script, 2,
         dir + "/s.calls:1: cannot open " + dir + "/My Drawings/\\x01\"x\".pbm"},
        {"quoted pbm that is bad", "draw_image pbm:\"My Drawings/bad.pbm\" 1 1 0 0 1 1 0", "run " + script, 2,
         dir + "/s.calls:1: My Drawings/bad.pbm: PBM header has no height"},
        {"quoted pbm that is a folder", "draw_image pbm:\"My Drawings\" 1 1 0 0 1 1 0", "run " + script, 2,
         dir + "/s.calls:1: cannot open " + dir + "/My Drawings: it is a directory"},
        {"quoted pbm naming nothing", "draw_image pbm:\"\" 1 1 0 0 1 1 0", "run s.calls", 2,
         "s.calls:1: pbm: literal for image (image) names no file"},
        {"quoted pbm not closed", "draw_image pbm:\"My Drawings/a.pbm 1 1 0 0 1 1 0", "run s.calls", 2,
         "s.calls:1: string not closed"},
        {"quoted pbm and more", "draw_image pbm:\"a.pbm\"b 1 1 0 0 1 1 0", "run s.calls", 2,
         "s.calls:1: string followed by other text"},
        {"quoted pbm, bad escape", "draw_image pbm:\"\\q.pbm\" 1 1 0 0 1 1 0", "run s.calls", 2,
         "s.calls:1: unknown escape \\q in string"},
        {"a quote in another literal", "draw_image hex:\"00\" 1 1 0 0 1 1 0", "run s.calls", 2,
         "s.calls:1: '\"' inside hex:"},
        {"missing script", "", "run '" + dir + "/missing.calls'", 2, dir + "/missing.calls: cannot open the script file"},
        {"script with a control byte in its name", "", "run '" + dir + "/bad\x01name.calls'", 2,
         dir + "/bad\\x01name.calls:1: cannot open " + dir + "/nope.pbm"},
        {"output in a missing folder", "get_zoom", "run s.calls --png '" + dir + "/no such folder/x.png'", 1,
         "mcga640: cannot write " + dir + "/no such folder/x.png"},
        {"output that is a folder", "get_zoom", "run s.calls --fb '" + dir + "/My Drawings'", 1,
         "mcga640: cannot write " + dir + "/My Drawings: it is a directory"},
        {"snapshot in a missing folder", "snapshot \"" + dir + "/no such folder/s.png\"", "run s.calls", 1,
         "mcga640: cannot write " + dir + "/no such folder/s.png"},
        {"missing log", "", "replay '" + dir + "/missing.log'", 1, "mcga640: cannot read " + dir + "/missing.log"},
        {"not a log", "get_zoom", "replay " + script, 1,
         "mcga640: " + dir + "/s.calls: not a call log: it does not start with MCLG"},
        {"record of a missing script", "", "record '" + dir + "/missing.calls' x.log --engine emulator", 2,
         dir + "/missing.calls: cannot open the script file"},
        {"record of a bad script", "get_zoom\ndraw_image pbm:nope.pbm 1 1 0 0 1 1 0",
         "record " + script + " x.log --engine emulator", 2, dir + "/s.calls:2: cannot open " + dir + "/nope.pbm",
         "get_zoom ax=1\n"},
        {"record to a missing folder", "get_zoom", "record s.calls '" + dir + "/no such folder/x.log' --engine emulator", 1,
         "mcga640: cannot write " + dir + "/no such folder/x.log"},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "s.calls");
        if (!c.script.empty()) write("s.calls", c.script);
        const std::set<std::string> before = files();
        const Result r = run(c.args);
        expect_one_line(r, c.status, c.message, c.name, c.out);
        EXPECT_EQ(r.err, c.message + "\n") << c.name;
        EXPECT_EQ(files(), before) << c.name;
    }
}

// A quoted pbm: path with blanks and escapes draws as the same image named plainly.
TEST_F(CliBadInput, QuotedPbmPathsDraw) {
    fs::create_directory(dir_ / "My Drawings");
    fs::copy_file(fs::path(MCGA_SOURCE_DIR) / "examples" / "house.pbm", dir_ / "My Drawings" / "house #1.pbm");
    fs::copy_file(fs::path(MCGA_SOURCE_DIR) / "examples" / "house.pbm", dir_ / "house.pbm");
    const std::string head = "enter_graphics 1\nset_clip_window 0 0 639 479\nmove_to 100 100\n";
    write("plain.calls", head + "draw_image pbm:house.pbm 20 3 0 0 23 19 0\n");
    write("quoted.calls", head + "draw_image pbm:\"My Drawings/house #1.pbm\" 20 3 0 0 23 19 0   # a comment\n");
    write("escaped.calls", head + "draw_image pbm:\"My\\x20Drawings/house \\x231.pbm\" 20 3 0 0 23 19 0\n");
    const Result plain = run("run plain.calls --fb plain.fb");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string want = slurp(dir_ / "plain.fb");
    ASSERT_NE(want, std::string(38400, '\0'));
    for (const char* name : {"quoted", "escaped"}) {
        const Result r = run("run '" + (dir_ / (std::string(name) + ".calls")).string() + "' --fb '" + name + ".fb'");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, plain.out) << name;
        EXPECT_TRUE(slurp(dir_ / (std::string(name) + ".fb")) == want) << name;
    }
}

// What is not bad input: an empty script, a script of a hundred thousand
// calls and a line of a megabyte that is a comment or blanks.
TEST_F(CliBadInput, LongAndEmptyScriptsRun) {
    struct Case {
        const char* name;
        std::string script;
        size_t lines;
    } cases[] = {
        {"empty", "", 0},
        {"only comments and blank lines", "# a script\n\n   \t\n# that calls nothing\n", 0},
        {"a hundred thousand calls", times("move_to 1 1\nget_zoom\n", 50000), 50000},
        {"a megabyte comment", "# " + std::string(1 << 20, 'x') + "\nget_colour\n", 1},
        {"a megabyte of blanks", std::string(1 << 20, ' ') + "get_colour" + std::string(1 << 20, '\t') + "\r\n", 1},
    };
    for (const Case& c : cases) {
        write("s.calls", c.script);
        const Result r = run("run s.calls --fb out.fb");
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.lines) << c.name;
        EXPECT_EQ(slurp(dir_ / "out.fb"), std::string(38400, '\0')) << c.name;
        fs::remove(dir_ / "out.fb");
    }
}

TEST_F(CliBadInput, OutputsThatAreNotRegularFiles) {
    write("ok.calls", "set_clip_window 0 0 639 479\nfill_rect 0 0 7 0\nget_colour\n");

    // A full device: the write fails, the device stays, no snapshot is left.
    write("snap.calls", "snapshot snap.png\nget_colour\n");
    expect_one_line(run("run snap.calls --fb /dev/full"), 1, "mcga640: cannot write /dev/full: No space left on device", "full");
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full was replaced";
    EXPECT_EQ(files(), (std::set<std::string>{"ok.calls", "snap.calls"}));

    // Standard output that cannot be written.
    const Result full_stdout = run("run ok.calls --fb out.fb", "/dev/full");
    EXPECT_EQ(full_stdout.status, 1);
    EXPECT_EQ(full_stdout.err, "mcga640: cannot write the results to standard output\n");
    EXPECT_EQ(files(), (std::set<std::string>{"ok.calls", "snap.calls"}));

    // A FIFO that no one reads fails at once; one that is read gets the bytes.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    expect_one_line(run("run ok.calls --fb fifo"), 1, "mcga640: cannot write fifo: no process reads it", "fifo, no reader");
    auto reader = std::async(std::launch::async, [&] { return slurp(fifo); });
    const Result read = run("run ok.calls --fb fifo");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "get_colour al=15\n");
    const std::string got = reader.get();
    ASSERT_EQ(got.size(), 38400u);
    EXPECT_EQ(static_cast<uint8_t>(got[0]), 0xFF);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
