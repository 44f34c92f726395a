// The recording image against logs the C++ recorder wrote. tests/reference_logs/
// holds the logs of example scripts as the C++ driver, compiled for real
// mode with its recorder, wrote them in the emulator before the image became
// 8086 code; the 8086 recorder must write them again byte for byte (header,
// records, argument words, the bytes far pointers point at, results and
// out-parameters).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lib/log/replay.h"
#include "lib/script/script_parser.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RecordReferenceLogs, TheExamplesAreLoggedAsTheCppRecorderLoggedThem) {
    const fs::path examples = fs::path(MCGA_SOURCE_DIR) / "examples";
    const fs::path logs = fs::path(MCGA_SOURCE_DIR) / "tests" / "reference_logs";
    for (const char* name : {"demo", "shapes", "wide", "arcs_cursor", "fonts", "images"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> want = slurp(logs / (std::string(name) + ".log"));
        ASSERT_GT(want.size(), 500u);
        const host::CallScript script = host::parse_script_file((examples / (std::string(name) + ".calls")).string());
        const std::vector<uint8_t> got = host::record_script(script, "emulator");
        ASSERT_EQ(got.size(), want.size());
        const auto at = std::mismatch(want.begin(), want.end(), got.begin());
        EXPECT_TRUE(at.first == want.end()) << "first difference at byte " << (at.first - want.begin());
    }
}

}  // namespace
