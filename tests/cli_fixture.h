// A test of the mcga640 command in a folder of its own: made fresh for each
// test (named after the suite's prefix, the process and the test), removed
// afterwards; the command runs inside it with stdout and stderr caught.
// A deep folder lies more than 150 characters down, through folder names
// with spaces, as a checkout in a home folder may.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace clitest {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

class CliFolder : public ::testing::Test {
protected:
    explicit CliFolder(std::string prefix, bool deep = false) : prefix_(std::move(prefix)), deep_(deep) {}

    void SetUp() override {
        root_ = fs::temp_directory_path() / (prefix_ + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        dir_ = root_;
        for (int level = 0; deep_ && dir_.string().size() < 150; ++level)
            dir_ /= "home folder " + std::to_string(level) + ", with many levels";
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the command in the test's folder; `out` is where stdout goes
    // (read back into the result only when it is "stdout").
    Result run(const std::string& args, const std::string& out = "stdout") {
        const std::string cmd = "cd '" + dir_.string() + "' && '" MCGA640_CLI "' " + args + " >" + out + " 2>stderr";
        const int rc = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        if (out == "stdout") r.out = slurp(dir_ / "stdout");
        r.err = slurp(dir_ / "stderr");
        return r;
    }

    fs::path dir_;

private:
    std::string prefix_;
    bool deep_;
    fs::path root_;
};

}  // namespace clitest
