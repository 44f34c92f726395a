// Replaying a call log: its records as a call script, run on any engine;
// and recording one, by running a script with the recording image.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lib/engine/dosbox_runner.h"
#include "lib/log/call_log.h"
#include "lib/script/call_script.h"
#include "lib/script/script_runner.h"

namespace host {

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

}  // namespace host
