// Off-contract sequences over every entry the driver has, on the native build
// and on the image: after every call the results, frame buffer, DOS blocks,
// host memory and driver state agree, the image writes nowhere it may not and
// never faults. A failing sequence names its seed and first differing call,
// is shrunk and written as a .calls script to replay with `mcga640 run`.
//
//   MCGA_FUZZ_SEED=n                 rerun seed n alone
//   MCGA_FUZZ_FIRST=a MCGA_FUZZ_COUNT=n   seeds a .. a+n-1 (tools/fuzz.sh)
//   MCGA_FUZZ_OUT=DIR                where shrunk scripts go (default: the temp folder)
// Without them the run is a bounded one for every test run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"
#include "offcontract_calls.h"

namespace {

namespace fs = std::filesystem;
using offcontract::Verdict;

uint32_t env_number(const char* name, uint32_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 0)) : fallback;
}

host::CallScript parse(const std::string& text) { return host::parse_script(text, "offcontract.calls", "."); }

constexpr uint32_t kBoundedSequences = 24;
constexpr size_t kMaxShrunk = 3;  // failures shrunk and written per run

TEST(OffContract, NativeAndImageAgreeOnEverySequence) {
    uint32_t first = env_number("MCGA_FUZZ_FIRST", 1), count = env_number("MCGA_FUZZ_COUNT", kBoundedSequences);
    if (const char* s = std::getenv("MCGA_FUZZ_SEED"); s && *s) first = env_number("MCGA_FUZZ_SEED", 1), count = 1;
    const fs::path out_dir = std::getenv("MCGA_FUZZ_OUT") ? fs::path(std::getenv("MCGA_FUZZ_OUT")) : fs::temp_directory_path();

    offcontract::SequenceOptions options;

    size_t calls = 0, failures[4] = {}, shrunk = 0;
    for (uint32_t seed = first; seed < first + count; ++seed) {
        const host::CallScript script = offcontract::make_sequence(seed, options);
        offcontract::RunSetup setup = offcontract::setup_of(seed);
        const offcontract::Outcome o = offcontract::run_compared(script, setup);
        calls += o.calls;
        if (o.verdict == Verdict::Agree) continue;
        ++failures[static_cast<int>(o.verdict)];
        std::string where = "(not shrunk: " + std::to_string(kMaxShrunk) + " written already)";
        if (shrunk < kMaxShrunk) {
            ++shrunk;
            const host::CallScript small = offcontract::shrink(
                script,
                [&](const host::CallScript& c) { return offcontract::run_compared(c, setup).verdict == o.verdict; });
            const fs::path file = out_dir / ("offcontract-" + std::to_string(seed) + ".calls");
            std::ofstream(file) << offcontract::write_calls(
                small, "seed " + std::to_string(seed) + ": " + offcontract::verdict_name(o.verdict) +
                           "\nrerun: MCGA_FUZZ_SEED=" + std::to_string(seed) +
                           " mcga640_tests --gtest_filter=OffContract.*\nreplay: mcga640 run " + file.filename().string() +
                           " --engine emulator\n" + offcontract::setup_note(setup));
            where = "shrunk to " + std::to_string(small.steps.size()) + " step(s) in " + file.string();
        }
        ADD_FAILURE() << "seed " << seed << ": " << offcontract::verdict_name(o.verdict) << " at step "
                      << o.failing_step + 1 << ", " << o.call << "\n"
                      << o.message << "\n"
                      << where << "\nrerun with MCGA_FUZZ_SEED=" << seed;
    }
    // The figures of the run, one line for tools/fuzz.sh to add up.
    std::cout << "off-contract: sequences=" << count << " calls=" << calls
              << " differences=" << failures[static_cast<int>(Verdict::Difference)]
              << " stray_writes=" << failures[static_cast<int>(Verdict::StrayWrite)]
              << " faults=" << failures[static_cast<int>(Verdict::Fault)] << std::endl;
}

// A sequence written as a script parses back to the same calls and data,
// and the script runner, laying host memory out its own way, draws the same
// screen as the compared run: a written script replays what failed.
TEST(OffContract, WrittenSequencesReplayTheSameCalls) {
    for (uint32_t seed = 1000; seed < 1006; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const host::CallScript s = offcontract::make_sequence(seed);
        const host::CallScript back = parse(offcontract::write_calls(s, "a header\nof two lines"));
        ASSERT_EQ(back.steps.size(), s.steps.size());
        EXPECT_EQ(back.blobs, s.blobs);
        for (size_t i = 0; i < s.steps.size(); ++i) {
            ASSERT_EQ(back.steps[i].op, s.steps[i].op) << "step " << i;
            // Entries 46 and 48 share a name; the script names the first.
            EXPECT_STREQ(mcga::kEntryTable[back.steps[i].entry].name, mcga::kEntryTable[s.steps[i].entry].name) << "step " << i;
            EXPECT_EQ(back.steps[i].magic, s.steps[i].magic) << "step " << i;
            ASSERT_EQ(back.steps[i].args.size(), s.steps[i].args.size()) << "step " << i;
            for (size_t k = 0; k < s.steps[i].args.size(); ++k) {
                EXPECT_EQ(back.steps[i].args[k].kind, s.steps[i].args[k].kind);
                EXPECT_EQ(back.steps[i].args[k].word, s.steps[i].args[k].word);
                EXPECT_EQ(back.steps[i].args[k].blob, s.steps[i].args[k].blob);
            }
        }
        const offcontract::Outcome o = offcontract::run_compared(s);
        ASSERT_EQ(o.verdict, Verdict::Agree) << o.message;
        EXPECT_TRUE(host::run_script(back, "native").frame_buffer == o.native_screen);
    }
}

// The shrinker on a property of real runs: the top-left pixel ends up set.
// It keeps the property and ends with a handful of steps.
TEST(OffContract, ShrinkingKeepsTheFailureInAFewSteps) {
    auto corner_set = [](const host::CallScript& s) { return (host::run_script(s, "native").frame_buffer[0] & 0x80) != 0; };
    offcontract::SequenceOptions o;
    o.off_contract_percent = 40;
    for (uint32_t seed = 1; seed < 300; ++seed) {
        const host::CallScript s = offcontract::make_sequence(seed, o);
        if (!corner_set(s)) continue;
        const host::CallScript small = offcontract::shrink(s, corner_set);
        EXPECT_TRUE(corner_set(small));
        EXPECT_LE(small.steps.size(), 4u) << offcontract::write_calls(small);
        EXPECT_LT(small.steps.size(), s.steps.size());
        EXPECT_TRUE(corner_set(parse(offcontract::write_calls(small))));
        return;
    }
    FAIL() << "no sequence of the first 300 seeds sets the top-left pixel";
}

// The runaway trap: a call that runs past its instruction budget stops and
// is reported, not waited for.
TEST(OffContract, ACallPastItsInstructionBudgetIsAFault) {
    host::Session s(host::make_emulator_engine());
    auto& emulator = static_cast<host::EmulatorEngine&>(s.engine());
    s.install();
    s.call("set_clip_window", {0, 0, 639, 479});
    emulator.set_instruction_limit(200);
    try {
        s.call("set_xor_mode", {});
        s.call("line", {0, 0, 639, 479});
        FAIL() << "a line across the screen ran within 200 instructions";
    } catch (const host::ConventionError& e) {
        EXPECT_NE(std::string(e.what()).find("line: did not return"), std::string::npos) << e.what();
    }
}

}  // namespace
