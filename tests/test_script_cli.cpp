// The mcga640 command: exit status, stdout and stderr, and the files it
// writes or, on a failure, does not leave behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "lib/output/png.h"

namespace {

namespace fs = std::filesystem;

using clitest::Result;

class Cli : public clitest::CliFolder {
protected:
    Cli() : CliFolder("mcga640-cli-") {}

    std::vector<uint8_t> bytes(const std::string& name) {
        const std::string s = slurp(dir_ / name);
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    std::set<std::string> files() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("std", 0) != 0) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(Cli, RunWritesResultsScreenAndSnapshots) {
    write("ok.calls",
          "# state only\n"
          "set_colour 0\n"
          "get_colour\n"
          "snapshot first.png\n"
          "get_colour\n");
    const Result r = run("run ok.calls --png screen.png --fb screen.fb");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "get_colour al=0\nget_colour al=0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files(), (std::set<std::string>{"ok.calls", "first.png", "screen.png", "screen.fb"}));
    const std::vector<uint8_t> fb = bytes("screen.fb");
    ASSERT_EQ(fb.size(), 38400u);
    EXPECT_EQ(host::decode_png(bytes("screen.png")), fb);
    EXPECT_EQ(host::decode_png(bytes("first.png")), fb);

    // --paper: the same screen, black ink on white.
    const Result p = run("run --paper --png=paper.png ok.calls");
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(host::decode_png(bytes("paper.png"), true), fb);
    std::vector<uint8_t> inverted = fb;
    for (uint8_t& b : inverted) b = static_cast<uint8_t>(~b);
    EXPECT_EQ(host::decode_png(bytes("paper.png")), inverted);
}

// Snapshots are written when their line is reached; a path written again
// and again is one file with the last screen, and a fault at the end leaves
// none of them.
TEST_F(Cli, SnapshotsOfOnePathKeepTheLastScreen) {
    std::string script = "enter_graphics 1\nset_clip_window 0 0 639 479\n";
    for (int i = 1; i <= 200; ++i) {
        script += "fill_rect 0 0 " + std::to_string(i * 3) + " " + std::to_string(i) + "\nsnapshot step.png\n";
        if (i == 100) script += "snapshot mid.png\n";
    }
    write("many.calls", script);
    const Result r = run("run many.calls --fb screen.fb");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(), (std::set<std::string>{"many.calls", "mid.png", "step.png", "screen.fb"}));
    const std::vector<uint8_t> fb = bytes("screen.fb");
    EXPECT_EQ(host::decode_png(bytes("step.png")), fb);
    const std::vector<uint8_t> mid = host::decode_png(bytes("mid.png"));
    EXPECT_NE(mid, fb);
    EXPECT_NE(mid, std::vector<uint8_t>(38400, 0));

    fs::remove(dir_ / "step.png");
    fs::remove(dir_ / "mid.png");
    fs::remove(dir_ / "screen.fb");
    write("late.calls", script + "get_colour 1\n");
    EXPECT_EQ(run("run late.calls --fb screen.fb").status, 2);
    EXPECT_EQ(files(), (std::set<std::string>{"many.calls", "late.calls"}));
}

TEST_F(Cli, ScriptFromStdin) {
    write("in.calls", "set_colour 0\nget_colour\n");
    const Result r = run("run - < in.calls");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "get_colour al=0\n");
    write("bad.calls", "get_colour\nget_colour 1\n");
    const Result bad = run("run - --fb screen.fb < bad.calls");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "<stdin>:2: get_colour takes 0 arguments, got 1\n");
    EXPECT_EQ(files(), (std::set<std::string>{"in.calls", "bad.calls"}));
}

TEST_F(Cli, ScriptErrorIsOneLineAndWritesNothing) {
    write("bad.calls",
          "get_colour\n"
          "snapshot early.png\n"
          "move_to 1 70000\n"
          "get_colour\n");
    const Result r = run("run bad.calls --png screen.png --fb screen.fb");
    EXPECT_EQ(r.status, 2);
    // The script runs as it is read: the line of the call before the fault
    // is out, the snapshot before it is not left behind.
    EXPECT_EQ(r.out, "get_colour al=15\n");
    EXPECT_EQ(r.err, "bad.calls:3: y 70000 does not fit in 16 bits\n");
    EXPECT_EQ(files(), std::set<std::string>{"bad.calls"});

    // An older screen.png is left as it was.
    write("screen.png", "old");
    EXPECT_EQ(run("run bad.calls --png screen.png").status, 2);
    EXPECT_EQ(slurp(dir_ / "screen.png"), "old");
}

TEST_F(Cli, OutputThatCannotBeWrittenFailsWithNothingLeft) {
    write("ok.calls", "snapshot first.png\nget_colour\n");
    const Result r = run("run ok.calls --fb screen.fb --png no-such-dir/screen.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write no-such-dir/screen.png"), std::string::npos) << r.err;
    EXPECT_EQ(files(), std::set<std::string>{"ok.calls"});

    // A directory where the last file should go: found before any file is
    // put in place, so the snapshot is not left behind either.
    fs::create_directory(dir_ / "screen.png");
    const Result d = run("run ok.calls --fb screen.fb --png screen.png");
    EXPECT_EQ(d.status, 1);
    EXPECT_NE(d.err.find("cannot write screen.png"), std::string::npos) << d.err;
    EXPECT_EQ(files(), (std::set<std::string>{"ok.calls", "screen.png"}));
    EXPECT_TRUE(fs::is_directory(dir_ / "screen.png"));
}

TEST_F(Cli, UsageErrors) {
    write("ok.calls", "get_colour\n");
    struct Case { const char* args; const char* first_line; };
    const Case cases[] = {
        {"", "mcga640: no command"},
        {"draw", "mcga640: unknown command draw"},
        {"run", "mcga640: run needs a script"},
        {"run ok.calls other.calls", "mcga640: run takes one script, got another: other.calls"},
        {"run ok.calls --png", "mcga640: --png needs a value"},
        {"run ok.calls --colour", "mcga640: unknown option --colour"},
        {"run ok.calls --engine warp", "mcga640: unknown engine warp (engines: native"},
        {"run missing.calls", "missing.calls: cannot open the script file"},
        {"entries 3", "mcga640: entries takes no arguments"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.rfind(c.first_line, 0), 0u) << c.args << "\n" << r.err;
    }
    EXPECT_EQ(files(), std::set<std::string>{"ok.calls"});
}

TEST_F(Cli, HelpVersionAndEntries) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: mcga640 run SCRIPT", 0), 0u);
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("mcga640 ", 0), 0u);
    EXPECT_NE(version.out.find("PS/2 MCGA Graphics Adapter 640x480 B&W"), std::string::npos);

    const Result entries = run("entries");
    EXPECT_EQ(entries.status, 0);
    std::vector<std::string> lines;
    std::istringstream in(entries.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0].rfind(" 0 enter_graphics         5 buffer_segment:out-word max_zoom status:out-byte", 0), 0u);
    EXPECT_EQ(lines[30].rfind("30 move_to                2 x y", 0), 0u);
    EXPECT_EQ(lines[37].rfind("37 text                   4 string:lstring x y", 0), 0u);
    EXPECT_EQ(lines[51].rfind("51 capture_rows           4 first_row row_count descriptor:out-descriptor", 0), 0u);
}

}  // namespace
