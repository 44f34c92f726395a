// mcga640 record and replay as a user runs them: a script recorded with
// the recording image and its log replayed to PNG, frame buffer and SVG,
// the same screen as `run` writes; usage faults exit with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class LogCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mcga640-logcli-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int run(const std::string& args) {
        const std::string cmd = "cd '" + dir_.string() + "' && '" MCGA640_CLI "' " + args + " >out 2>err";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string file(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir_;
};

TEST_F(LogCli, RecordThenReplayWritesTheScreenOfTheScript) {
    const std::string demo = std::string(MCGA_SOURCE_DIR) + "/examples/demo.calls";
    ASSERT_EQ(run("run '" + demo + "' --png run.png --fb run.fb"), 0) << file("err");
    ASSERT_EQ(run("record '" + demo + "' MCGA640.LOG --engine emulator"), 0) << file("err");
    ASSERT_EQ(run("replay MCGA640.LOG --png replay.png --fb replay.fb --svg drawing.svg"), 0) << file("err");
    EXPECT_EQ(file("replay.fb"), file("run.fb"));
    EXPECT_EQ(file("replay.png"), file("run.png"));
    EXPECT_EQ(file("drawing.svg").rfind("<?xml", 0), 0u);
    EXPECT_NE(file("drawing.svg").find("</svg>"), std::string::npos);
}

TEST_F(LogCli, UsageFaults) {
    const std::string demo = std::string(MCGA_SOURCE_DIR) + "/examples/demo.calls";
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {{"replay", "replay needs a log"},
                          {"record '" + demo + "'", "record needs a log file to write"},
                          {"record '" + demo + "' x.log --engine native", "record runs under dosbox or in the emulator"},
                          {"replay x.log --at -1", "--at needs a call number"},
                          {"replay x.log --at 3x", "--at needs a call number"}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_NE(file("err").find(c.message), std::string::npos) << c.args << ": " << file("err");
    }
    EXPECT_EQ(run("replay missing.log"), 1);
    EXPECT_NE(file("err").find("cannot read missing.log"), std::string::npos) << file("err");
}

}  // namespace
