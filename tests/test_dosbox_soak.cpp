// Long runs and DOS's memory under DOSBox. A long random script over every
// entry gives the same lines and screens under DOSBox (DOS's own loader,
// arena and video BIOS) as natively and in the emulator; and a host that
// calls the driver after leave_graphics and release_memory, or calls those
// twice, leaves DOS's chain of memory control blocks whole after every step
// (the DOS host program walks it after every call and stops when it is not;
// the PC model's chain is walked here).
//
// MCGA_SOAK_CALLS=n makes the random script n calls long (default 400, a few
// seconds under DOSBox); MCGA_SOAK_SEED picks its seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "emu/emulator_engine.h"
#include "lib/engine/dosbox_runner.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"
#include "log_support.h"
#include "offcontract_calls.h"

namespace {

namespace fs = std::filesystem;

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void expect_same(const host::RunOutcome& want, const host::RunOutcome& got, const std::string& engine) {
    ASSERT_EQ(got.lines.size(), want.lines.size()) << engine;
    for (size_t i = 0; i < want.lines.size(); ++i) ASSERT_EQ(got.lines[i], want.lines[i]) << engine << ", line " << i;
    EXPECT_TRUE(got.frame_buffer == want.frame_buffer) << engine << ": final screens differ";
    ASSERT_EQ(got.snapshots.size(), want.snapshots.size()) << engine;
    for (size_t i = 0; i < want.snapshots.size(); ++i)
        EXPECT_TRUE(got.snapshots[i].frame_buffer == want.snapshots[i].frame_buffer) << engine << ": snapshot " << i;
}

TEST(DosboxSoak, LongRandomScriptGivesTheSameLinesAndScreens) {
    offcontract::SequenceOptions o;
    o.calls = env_int("MCGA_SOAK_CALLS", 400);
    o.off_contract_percent = 10;
    const uint32_t seed = static_cast<uint32_t>(env_int("MCGA_SOAK_SEED", 16));
    host::CallScript script = offcontract::make_sequence(seed, o);
    // A screen every hundred steps, as well as the final one.
    for (size_t at = 100; at < script.steps.size(); at += 101) {
        host::ScriptStep snap;
        snap.op = host::ScriptStep::Op::Snapshot;
        snap.path = "soak-" + std::to_string(at) + ".png";
        script.steps.insert(script.steps.begin() + static_cast<std::ptrdiff_t>(at), snap);
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(script.steps.size()) + " steps");
    const host::RunOutcome native = host::run_script(script, "native");
    ASSERT_GT(native.lines.size(), 10u);
    expect_same(native, host::run_script(script, "emulator"), "emulator");
    expect_same(native, host::run_script_in_dosbox(script), "dosbox");
}

// The PC model's chain: every block marked 'M' but the last, the last 'Z',
// and the blocks end to end up to the end of conventional memory.
std::string chain_fault(const pcmodel::Machine& m) {
    const std::vector<pcmodel::MemoryBlock> chain = m.blocks();
    if (chain.empty() || !chain.back().last) return "the chain does not reach a last block";
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i].mcb + chain[i].size + 1 != chain[i + 1].mcb) return "blocks do not follow one another";
    if (chain.back().mcb + chain.back().size + 1 != pcmodel::kArenaEnd) return "the last block does not end the arena";
    return "";
}

TEST(DosboxSoak, MemoryChainStaysWholeAfterLeavingAndReleasing) {
    const char* kScripts[] = {
        "leave_graphics\nleave_graphics\nrelease_memory\n",
        "enter_graphics 8\nleave_graphics\nleave_graphics\nrelease_memory\nrelease_memory\nget_scratch_buffer\n",
        "acquire_memory 8\nrelease_memory\nrelease_memory\nacquire_memory 0\nacquire_memory 0\nrelease_memory\n",
        "enter_graphics 8\nenter_graphics 8\nleave_graphics\nenter_graphics 60\nrelease_memory\nleave_graphics\n",
        // Entries that work in the ScratchBuffer, called once it is gone.
        "enter_graphics 2\nset_clip_window 0 0 639 479\nsave_region 0 0 100 50\nrelease_memory\nleave_graphics\n"
        "thick_arc 320 240 400 200 400 280 30 9\nwide_line 10 10 300 200 15 1\n"
        "draw_image hex:FF00FF00FF00FF00 4 2 10 10 1 1 5\nsave_region 0 0 100 50\nrestore_region\ncapture_rows 0 10\n"
        "get_scratch_buffer\n",
    };
    // Under DOSBox the host program walks DOS's chain after every call; the
    // runs go on meanwhile.
    std::vector<std::future<host::RunOutcome>> dosbox;
    for (const char* text : kScripts)
        dosbox.push_back(std::async(std::launch::async, [text] {
            return host::run_script_in_dosbox(host::parse_script(text, "chain.calls", "."));
        }));
    for (size_t i = 0; i < std::size(kScripts); ++i) {
        SCOPED_TRACE(kScripts[i]);
        const host::CallScript script = host::parse_script(kScripts[i], "chain.calls", ".");
        for (const bool image : {false, true}) {
            // After every step: the script's first k steps on a fresh driver.
            for (size_t k = 1; k <= script.steps.size(); ++k) {
                host::CallScript prefix = script;
                prefix.steps.resize(k);
                std::unique_ptr<host::Engine> engine = host::make_native_engine();
                if (image) {
                    auto e = std::make_unique<host::EmulatorEngine>();
                    e->set_instruction_limit(50'000'000);
                    engine = std::move(e);
                }
                host::Session s(std::move(engine));
                host::run_script(prefix, s);
                EXPECT_EQ(chain_fault(s.machine()), "") << (image ? "image" : "native") << ", after step " << k;
            }
        }
        expect_same(host::run_script(script, "native"), dosbox[i].get(), "dosbox");
    }
}

}  // namespace
