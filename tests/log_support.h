// Helpers of the recording and replay tests: scripts from the examples and
// the test data, a generated one that fills the log buffer several times,
// and a run of a script with the recording image in the emulator that hands
// back the log it wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emu/emulator_engine.h"
#include "lib/log/call_log.h"
#include "lib/log/replay.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"
#include "record/log_format.h"

namespace test {

namespace fs = std::filesystem;

inline host::CallScript source_script(const std::string& relative) {
    return host::parse_script_file((fs::path(MCGA_SOURCE_DIR) / relative).string());
}

inline host::CallScript script_text(const std::string& text, const std::string& name = "test.calls") {
    return host::parse_script(text, name, (fs::path(MCGA_SOURCE_DIR) / "tests" / "data").string());
}

// Far more than a log buffer of records between two flushes: text, stroke
// text, XOR lines and rectangles at two divisors, the memory taken and given
// back on the way.
inline host::CallScript busy_script() {
    std::string s = "enter_graphics 3\nset_clip_window 0 0 639 479\n";
    for (int i = 0; i < 200; ++i) {
        const int x = (i * 37) % 560, y = (i * 53) % 440;
        s += "text \"row " + std::to_string(i) + " of the busy log\" " + std::to_string(x) + " " + std::to_string(y) + "\n";
        s += "line " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(639 - x) + " " +
             std::to_string(479 - y) + "\n";
        if (i % 10 == 0) s += "set_xor_mode\nfill_rect 300 200 " + std::to_string(340 + i) + " 260\nset_or_mode\n";
        if (i == 20) s += "release_memory\nacquire_memory 3\nset_zoom 3\nstroke_text_cstr 40 \"zoomed strokes\" 30 900 2\nset_zoom 1\n";
    }
    return script_text(s, "busy.calls");
}

struct Recording {
    std::vector<uint8_t> log;
    host::RunOutcome outcome;
    std::vector<std::pair<uint16_t, uint16_t>> blocks;  // the driver's DOS blocks at the end
};

// Runs `script` with the recording image in the emulator; `setup` may limit
// the PC model's disk first. With `leave`, graphics mode is left at the end
// as a host does when it exits.
inline Recording record_on_emulator(const host::CallScript& script, bool leave = true,
                                    const std::function<void(pcmodel::Machine&)>& setup = {}) {
    auto engine = std::make_unique<host::EmulatorEngine>(host::record_image_path());
    host::EmulatorEngine* emulator = engine.get();
    host::Session session(std::move(engine));
    if (setup) setup(session.machine());
    Recording r;
    r.outcome = host::run_script(script, session);
    if (leave && session.machine().video_mode() == 0x11) session.call(1, {});
    if (const auto* f = session.machine().file(mcga::call_log::kLogFileName)) r.log = *f;
    r.blocks = emulator->driver_blocks();
    return r;
}

// A log of the script's calls made without running them: the words and
// data a recording would hold (results and out-parameters left zero), for
// tests of what reads logs.
inline host::CallLog log_of(const host::CallScript& script) {
    host::CallLog log;
    log.format_version = mcga::call_log::kFormatVersion;
    log.interface_version = 13;
    for (const host::ScriptStep& step : script.steps) {
        if (step.op != host::ScriptStep::Op::Call) continue;
        host::LogRecord r;
        r.entry = step.entry;
        for (const host::ScriptArg& arg : step.args) {
            if (arg.kind == host::ScriptArg::Kind::Word) {
                r.words.push_back(arg.word);
                continue;
            }
            r.words.insert(r.words.end(), {0, 0});
            if (arg.kind == host::ScriptArg::Kind::Data) r.inputs.push_back(script.blobs.at(arg.blob));
            else r.outs.emplace_back(host::out_param_bytes(arg.param), 0);
        }
        log.records.push_back(std::move(r));
    }
    return log;
}

// Install lines with their resident size blanked: the recording image is
// larger than the plain one and says so.
inline std::vector<std::string> sizeless(std::vector<std::string> lines) {
    for (std::string& l : lines)
        if (l.rfind("install ax=", 0) == 0) l = "install ax=*" + l.substr(l.find(' ', 11));
    return lines;
}

// Result lines without those of install lines, which a log does not hold.
inline std::vector<std::string> call_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("install ", 0) != 0) out.push_back(l);
    return out;
}

}  // namespace test
