// Replaying a call log: its records as a call script, run on any engine;
// and recording one, by running a script with the recording image.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lib/engine/dosbox_runner.h"
#include "lib/log/call_log.h"
#include "lib/script/call_script.h"
#include "lib/script/script_runner.h"

namespace host {

// A log that cannot be replayed: a record that cannot be read, one whose
// data exceed what a call may have, or fewer records than asked for.
// `records_before` records came before the fault.
class LogError : public std::runtime_error {
public:
    LogError(const std::string& message, size_t records_before)
        : std::runtime_error(message), records_before_(records_before) {}
    size_t records_before() const { return records_before_; }

private:
    size_t records_before_;
};

// The records of a log as steps, read one at a time: each a call with the
// recorded words and bytes, its line the record's number. `count` records
// (all when negative); a record that cannot be read, or that is missing
// below `count`, throws LogError "NAME: record N (at byte B) ...".
class LogSteps final : public StepSource {
public:
    LogSteps(CallLogReader& reader, std::string name, long count = -1);
    const std::string& file() const override { return name_; }
    bool next(StepData& out) override;

private:
    CallLogReader& reader_;
    std::string name_;
    long count_;
    LogRecord record_;
};

// The first `count` records of `log` as a script: one call each, with the
// recorded words and the recorded bytes as its data literals (identical ones
// shared), out-parameters provided by the runner. A step's line is its
// record's number, so a failure reads "NAME:N: ...".
CallScript log_to_script(const CallLog& log, size_t count, const std::string& name);

// Runs the first `count` records on a fresh driver in engine `engine`.
RunOutcome replay_log(const CallLog& log, size_t count, std::string_view engine = "native",
                      const std::string& name = "log");

// The recording image of this build ($MCGA640R_DRV when set).
std::string record_image_path();

// Runs `script` with the recording image and returns the log it wrote:
// under DOSBox (engine "dosbox") or in the emulator ("emulator"). The
// outcome of the run goes to `outcome` when it is not null.
std::vector<uint8_t> record_script(const CallScript& script, std::string_view engine = "dosbox",
                                   RunOutcome* outcome = nullptr);
// The streaming form: results to `sink` as they come, the log written to
// `log_path` (which is left alone when the driver wrote no log; returns
// whether it did); messages name the file `log_name` (the path when empty).
bool record_steps(StepSource& steps, std::string_view engine, RunSink& sink, const std::string& log_path,
                  const std::string& log_name = "");

}  // namespace host
