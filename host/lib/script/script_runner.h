// Runs a parsed call script on a freshly loaded driver and collects what it
// reports: one result line per call that returns or writes something, the
// screens of its `snapshot` lines and the final screen.
//
// Runs stream: steps come from a StepSource one at a time and each result
// line, snapshot and the final screen go to a RunSink as soon as they are
// known, so a run of any length needs the same memory.
//
// Engines come in two sorts. A Session engine ("native", "emulator") runs
// one call at a time and the runner drives it. A batch engine ("dosbox")
// runs the whole script at once in another program and hands the same
// results to the sink; it registers itself by name with
// register_batch_runner and builds its lines with call_line and
// install_line, so that every engine prints the same text for the same run.
//
// Result lines, values in decimal:
//   get_colour al=15
//   get_zoom ax=1
//   get_scratch_buffer ax=0 dx=40000
//   enter_graphics ax=0 buffer_segment=40000 status=0
//   get_screen_extent max_x=639 max_y=479
//   capture_rows descriptor_offset=0 descriptor_segment=40000 descriptor_bytes_per_row=80
//   install ax=1106 interface_version=13 entry_table_offset=115 entry_table_segment=8192
//           host_magic=42331 info_word=2 printed="..."        (one line)
// `ax`, `al`, `dx` by the entry's result kind, then each out-parameter by its
// name in the entry table. Out-parameters start as zero bytes. `install`
// shows the RequestBlock's five words after the call (info_word starts as 0)
// and the text printed, with the script's string escapes.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lib/script/call_script.h"
#include "lib/engine/host.h"
#include "lib/script/script_parser.h"

namespace host {

struct Snapshot {
    std::string path;                  // as written in the script
    std::vector<uint8_t> frame_buffer;  // 38,400 bytes, mode 11h layout
};

struct RunOutcome {
    std::vector<std::string> lines;
    std::vector<uint8_t> frame_buffer;  // the screen after the last line
    std::vector<Snapshot> snapshots;    // in script order
};

// A call that the engine could not run (not a fault of the script's text).
class RunError : public std::runtime_error {
public:
    RunError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(shown_path(file) + ":" + std::to_string(line) + ": " + message) {}
};

// A sink that cannot take a result (an output that cannot be written): the
// runners pass it on as it is, not as a fault of the step.
class SinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a run's results go, in step order.
class RunSink {
public:
    virtual ~RunSink() = default;
    virtual void line(const std::string& text) = 0;
    // The screen at a `snapshot` line.
    virtual void snapshot(const std::string& path, const std::vector<uint8_t>& frame_buffer) = 0;
    // The screen after the last step.
    virtual void final_screen(const std::vector<uint8_t>& frame_buffer) = 0;
};

// A sink that keeps everything, as a RunOutcome.
class OutcomeSink final : public RunSink {
public:
    void line(const std::string& text) override { outcome.lines.push_back(text); }
    void snapshot(const std::string& path, const std::vector<uint8_t>& fb) override {
        outcome.snapshots.push_back(Snapshot{path, fb});
    }
    void final_screen(const std::vector<uint8_t>& fb) override { outcome.frame_buffer = fb; }
    RunOutcome outcome;
};

using BatchRunner = std::function<void(StepSource& steps, RunSink& sink)>;
void register_batch_runner(const std::string& name, BatchRunner run);

// Every name `run_script` accepts: the Session engines, then the batch engines.
std::vector<std::string> run_engine_names();
bool is_run_engine(std::string_view name);

// Runs `script` on a fresh driver in engine `name`: install with 0xA55A,
// then each line. Throws std::invalid_argument for an unknown engine and
// RunError when a call fails.
RunOutcome run_script(const CallScript& script, std::string_view engine = "native");
// The same on `session`, which must hold a freshly loaded driver (so that a
// test can look at the machine afterwards).
RunOutcome run_script(const CallScript& script, Session& session);

// The streaming run: each step of `steps` as it comes, results to `sink`.
void run_steps(StepSource& steps, std::string_view engine, RunSink& sink);
void run_steps(StepSource& steps, Session& session, RunSink& sink);

// --- the text of result lines, for every engine

// Bytes an out-parameter of kind `kind` occupies: 1, 2 or 6.
uint16_t out_param_bytes(mcga::ParamKind kind);
// The line of a call of `entry`: its result and `out`, the out-parameters'
// bytes after the call, concatenated in parameter order. Empty when the
// entry neither returns nor writes anything.
std::string call_line(const mcga::EntrySpec& entry, CallResult result, const std::vector<uint8_t>& out);
std::string install_line(const InstallOutcome& outcome);

}  // namespace host
