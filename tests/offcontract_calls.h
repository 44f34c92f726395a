// Off-contract call sequences: seeded random scripts over every entry the
// driver has, with arguments inside the host's contract most of the time and
// otherwise at the edges a faulty host may pass (reversed and huge clip
// windows, origins far off the screen, coordinates at +-32767 / -32768, zero
// and negative sizes, divisors the ZoomTable does not hold, strings without
// terminator or of 0, 255 or 1000 bytes, counts beyond their limits, images
// larger than their data), memory and graphics-mode entries in any order.
//
// A sequence is a host::CallScript, so the same calls run in three ways:
// step by step on the native build and the image with every call compared
// (run_compared), through the script runner on any engine, and as a `.calls`
// text (write_calls) that `mcga640 run` replays. shrink() cuts a failing
// sequence down to a short one that still fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dual_session.h"
#include "lib/script/call_script.h"

namespace offcontract {

struct SequenceOptions {
    int calls = 60;
    // Out of 100 arguments, how many leave the host's contract.
    int off_contract_percent = 25;
    // The entries a sequence may call; empty: every entry the driver has.
    std::function<bool(uint8_t)> has_entry;
};

host::CallScript make_sequence(uint32_t seed, const SequenceOptions& options = {});

enum class Verdict {
    Agree,
    Difference,   // results, memory, state or service calls differ
    StrayWrite,   // the emulator's write guard stopped a write
    Fault,        // division, invalid opcode, runaway, stack overflow, bad return
};
const char* verdict_name(Verdict v);

struct Outcome {
    Verdict verdict = Verdict::Agree;
    size_t failing_step = 0;  // index into the script's steps
    std::string call;         // the failing call, as a script line
    std::string message;
    size_t calls = 0;         // calls made on each build
    std::vector<uint8_t> native_screen;  // the native build's screen at the end
};

// How a run sets up the machines beyond what a script says.
struct RunSetup {
    bool install_first = true;  // false: the calls come before any install
    uint16_t free_paragraphs = 0;  // not 0: DOS has at most this much free memory
};

// Runs `script` on a fresh native driver and a fresh image, both installed
// with the quiet host magic (unless the setup says otherwise) and with host
// memory laid out as the script runner lays it out; compares everything
// after every step and stops at the first that differs or faults.
Outcome run_compared(const host::CallScript& script, const RunSetup& setup = {});
// The setup of seed `seed` in the long runs: every eighth calls before
// install, every fifth runs short of memory.
RunSetup setup_of(uint32_t seed);
// What the setup needs beyond the script, as a comment for a written
// script; empty for the default setup.
std::string setup_note(const RunSetup& setup);

// A shorter script for which `fails` still holds (steps, then data literals
// taken away, then words brought towards 0), at most `budget` tries.
host::CallScript shrink(const host::CallScript& script, const std::function<bool(const host::CallScript&)>& fails,
                        int budget = 400);

// The script as `.calls` text: words as signed decimals, data literals as
// hex: bytes, out-parameters left out. Parsing it gives the same script.
std::string write_calls(const host::CallScript& script, const std::string& header_comment = "");

// One line of a step, as write_calls writes it.
std::string step_line(const host::CallScript& script, const host::ScriptStep& step);

}  // namespace offcontract
