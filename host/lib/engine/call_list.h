// The call list that the DOS host program CALLHOST.COM replays, written from
// a stream of script steps, and its results file read back (formats in
// lib/engine/call_list_format.h).
//
// The writer lays each step's host data out as the script runner does on a
// Session (the first RequestBlock and the out-parameter area at the start of
// the segment, each step's own data after them, reused by the next step), so
// a run under DOS sees the same far pointers as a run in the PC model. Both
// directions stream: a step is written when it is parsed, a result is handed
// on when it is read.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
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

// Writes a call list to `out` step by step: the header and the first
// install at once, each add() as it comes, finish() the end mark.
class CallListWriter {
public:
    CallListWriter(std::ostream& out, std::string file, const CallListLayout& layout = model_layout());
    // Throws RunError for a step that no host could run: an unknown entry, a
    // wrong number of argument words, data beyond what a call may have.
    void add(const StepData& step);
    void finish();
    // Steps added so far (the first install not counted).
    size_t steps() const { return steps_; }

private:
    void data(uint16_t at, const std::vector<uint8_t>& bytes);
    void put8(uint8_t v) { out_.put(static_cast<char>(v)); }
    void put16(uint16_t v);

    std::ostream& out_;
    std::string file_;
    CallListLayout layout_;
    size_t steps_ = 0;
    std::vector<uint8_t> bytes_;
};

// The whole call list of `script` at once.
std::vector<uint8_t> encode_call_list(const CallScript& script, const CallListLayout& layout = model_layout());

// The host program's own report of a failure (its 'X' record), or a results
// file that is cut short or does not fit the call list.
class ResultsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads RESULTS.BIN record by record and hands each result line, snapshot
// and the final screen to `sink` as the script runner would; `steps` is the
// number of steps the call list held.
void read_results(std::istream& in, size_t steps, RunSink& sink);
// The same for a whole results file, as a RunOutcome.
RunOutcome decode_results(const std::vector<uint8_t>& results, size_t steps);

}  // namespace host
