// The call list that the DOS host program CALLHOST.COM replays, made from a
// call script, and its results file read back (formats in
// lib/engine/call_list_format.h).
//
// The encoder lays the host data out as the script runner does on a Session
// (the first RequestBlock, every data literal in script order, the
// out-parameter area, then one RequestBlock per install line), so a run
// under DOS sees the same far pointers as a run in the PC model.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/script/call_script.h"
#include "lib/engine/host.h"
#include "lib/script/script_runner.h"

namespace host {

struct CallListLayout {
    uint16_t load_segment;     // where the host program must load the image
    uint16_t load_paragraphs;  // size of the load block
    uint16_t data_segment;     // where the host data lies
};
// The PC model's layout: the image at pcmodel::kLoadSegment in a block of
// image_load_paragraphs(), the host data at pcmodel::kHostDataSegment.
CallListLayout model_layout();

// Throws RunError for a step that no host could run: an unknown entry, a
// wrong number of argument words, host data beyond its segment.
std::vector<uint8_t> encode_call_list(const CallScript& script, const CallListLayout& layout = model_layout());

// What one step reported.
struct StepRecord {
    ScriptStep::Op op = ScriptStep::Op::Call;
    InstallOutcome install;              // Install
    CallResult result;                   // Call
    std::vector<uint8_t> out;            // Call: its out-parameters' bytes, in parameter order
    std::vector<uint8_t> frame_buffer;   // Snapshot
};

struct CallListResults {
    StepRecord first_install;            // the install before the script's first line
    std::vector<StepRecord> steps;       // one per script step
    std::vector<uint8_t> frame_buffer;   // after the last step
};

// The host program's own report of a failure (its 'X' record), or a results
// file that is cut short or does not fit the script.
class ResultsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CallListResults decode_results(const CallScript& script, const std::vector<uint8_t>& results);

// The result lines, snapshots and final screen, as the script runner gives them.
RunOutcome run_outcome(const CallScript& script, const CallListResults& results);

}  // namespace host
