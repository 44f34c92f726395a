// The DOSBox engine: runs a whole call script under DOSBox, where the DOS
// host program CALLHOST.COM loads MCGA640.DRV with DOS's own loader and
// replays the script's call list against the real int 21h and int 10h.
//
// Each run gets a fresh temporary folder (mounted as C:) with the program,
// the image, the call list and a generated configuration: no display, no
// sound, a fixed 386 processor speed. DOSBox is started in its own process
// group and killed with it when it overruns the timeout, so no DOSBox is
// left behind; the folder is removed afterwards.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/engine/call_list.h"
#include "lib/script/call_script.h"

namespace host {

struct DosboxOptions {
    std::string dosbox = "dosbox";     // the program, looked up on PATH unless it has a '/'
    std::string host_program;          // CALLHOST.COM
    std::string driver_image;          // MCGA640.DRV
    std::chrono::milliseconds timeout{60000};
    bool keep_folder = false;          // leave the run's folder for a look afterwards
    // Called with DOSBox's process id once it runs (its process group id too).
    std::function<void(pid_t)> started;
    // A file the run leaves in its folder (an 8.3 name), handed back in
    // `collected` after a successful run; empty when the run made none.
    std::string collect;
    std::vector<uint8_t>* collected = nullptr;
    // Called with that file's path in the folder, before it is removed (to
    // copy a file too large to hold).
    std::function<void(const std::filesystem::path&)> collected_file;
};

// $MCGA640_DOSBOX and $MCGA640_CALLHOST when set, otherwise dosbox from
// PATH and the host program of this build; the image the emulator engine
// loads ($MCGA640_DRV or this build's); $MCGA640_DOSBOX_TIMEOUT in seconds;
// $MCGA640_KEEP_DOSBOX_FOLDER=1 keeps the folders.
DosboxOptions default_dosbox_options();

// DOSBox missing, a hang, a failed load or anything the host program
// reports: the message says which.
class DosboxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs DOSBox once in a fresh folder: `write_calls` writes the call list to
// the path it is given before DOSBox starts, `read_results` reads the host
// program's RESULTS.BIN after a run that ended well.
void run_in_dosbox(const DosboxOptions& options, const std::function<void(const std::filesystem::path&)>& write_calls,
                   const std::function<void(const std::filesystem::path&)>& read_results);

// Runs `call_list` in DOSBox and returns the host program's RESULTS.BIN.
std::vector<uint8_t> run_call_list_in_dosbox(const std::vector<uint8_t>& call_list, const DosboxOptions& options);

// The streaming run: the call list written to its file as `steps` are
// parsed, the results handed to `sink` as they are read back.
void run_steps_in_dosbox(StepSource& steps, RunSink& sink, const DosboxOptions& options = default_dosbox_options(),
                         const CallListLayout& layout = model_layout());

// Encodes `script`, runs it and decodes what it reported.
RunOutcome run_call_script_in_dosbox(const CallScript& script, const DosboxOptions& options = default_dosbox_options());
// The same as the script runner's outcome: the batch engine "dosbox" of
// run_script, registered by this module.
RunOutcome run_script_in_dosbox(const CallScript& script, const DosboxOptions& options = default_dosbox_options());

}  // namespace host
