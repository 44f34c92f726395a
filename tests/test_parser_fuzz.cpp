// A bounded run of the parser fuzzer's target inside the test suite (with
// the suite's sanitizers): every script and PBM file of the sources, and
// seeded mutations of them (bytes flipped, inserted, cut), end in a result
// or one clear message. tools/fuzz.sh --parser runs the same target under
// libFuzzer for as long as asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "../host/fuzz/parser_fuzzer.cpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<uint8_t>> seeds() {
    std::vector<std::vector<uint8_t>> out;
    for (const char* dir : {"examples", "tests/data"})
        for (const auto& e : fs::directory_iterator(fs::path(MCGA_SOURCE_DIR) / dir)) {
            std::ifstream in(e.path(), std::ios::binary);
            std::vector<uint8_t> b{static_cast<uint8_t>(e.path().extension() == ".pbm" ? 1 : 0)};
            b.insert(b.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            out.push_back(std::move(b));
        }
    return out;
}

TEST(ParserFuzz, SeedsAndTheirMutationsEndInAResultOrOneMessage) {
    const auto inputs = seeds();
    ASSERT_GE(inputs.size(), 5u);
    std::mt19937 rng(16);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    static const char kTokens[][8] = {"\"", "\\", "\\x", "#", "\n", "hex:", "words:", "pbm:", "0x", "-", ",", "\r"};
    for (const auto& seed : inputs) LLVMFuzzerTestOneInput(seed.data(), seed.size());
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> b = inputs[pick(inputs.size())];
        for (int edits = 1 + static_cast<int>(pick(4)); edits > 0 && b.size() > 1; --edits) {
            const size_t at = 1 + pick(b.size() - 1);
            switch (pick(4)) {
            case 0: b[at] = static_cast<uint8_t>(pick(256)); break;
            case 1: {
                const std::string_view t = kTokens[pick(std::size(kTokens))];
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), t.begin(), t.end());
                break;
            }
            case 2: b.resize(at); break;
            default: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
            }
        }
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
}

}  // namespace
