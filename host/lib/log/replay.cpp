#include "lib/log/replay.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "emu/emulator_engine.h"
#include "lib/engine/call_list.h"
#include "record/log_format.h"

#ifndef MCGA_RECORD_IMAGE
#define MCGA_RECORD_IMAGE "MCGA640R.DRV"
#endif

namespace host {

CallScript log_to_script(const CallLog& log, size_t count, const std::string& name) {
    if (count > log.records.size()) throw std::out_of_range("the log has " + std::to_string(log.records.size()) + " calls");
    CallScript script;
    script.file = name;
    std::map<std::string, size_t> shared;  // by the bytes
    for (size_t i = 0; i < count; ++i) {
        const LogRecord& r = log.records[i];
        const mcga::EntrySpec& e = mcga::kEntryTable[r.entry];
        ScriptStep step;
        step.op = ScriptStep::Op::Call;
        step.line = static_cast<int>(i + 1);
        step.entry = r.entry;
        size_t word = 0, input = 0;
        for (uint8_t p = 0; p < e.param_count; ++p) {
            ScriptArg arg;
            arg.param = e.params[p].kind;
            if (!mcga::is_far(arg.param)) {
                arg.kind = ScriptArg::Kind::Word;
                arg.word = r.words.at(word);
            } else if (mcga::is_out(arg.param)) {
                arg.kind = ScriptArg::Kind::Out;
            } else {
                arg.kind = ScriptArg::Kind::Data;
                const std::vector<uint8_t>& bytes = r.inputs.at(input++);
                const auto [it, added] = shared.emplace(std::string(bytes.begin(), bytes.end()), script.blobs.size());
                if (added) script.blobs.push_back(bytes);
                arg.blob = it->second;
            }
            word += mcga::param_words(arg.param);
            step.args.push_back(arg);
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

RunOutcome replay_log(const CallLog& log, size_t count, std::string_view engine, const std::string& name) {
    return run_script(log_to_script(log, count, name), engine);
}

std::string record_image_path() {
    if (const char* p = std::getenv("MCGA640R_DRV"); p && *p) return p;
    return MCGA_RECORD_IMAGE;
}

std::vector<uint8_t> record_script(const CallScript& script, std::string_view engine, RunOutcome* outcome) {
    const std::string image = record_image_path();
    if (engine == "emulator") {
        Session session(std::make_unique<EmulatorEngine>(image));
        RunOutcome o = run_script(script, session);
        if (outcome) *outcome = std::move(o);
        // As the DOS host program does at its end: leave graphics mode, which
        // also writes out what the log buffer holds.
        if (session.machine().video_mode() == 0x11) session.call(1, {});
        const std::vector<uint8_t>* log = session.machine().file(mcga::call_log::kLogFileName);
        return log ? *log : std::vector<uint8_t>{};
    }
    if (engine != "dosbox") throw std::invalid_argument("recording runs under dosbox or in the emulator, not " + std::string(engine));
    DosboxOptions options = default_dosbox_options();
    options.driver_image = image;
    std::vector<uint8_t> log;
    options.collect = mcga::call_log::kLogFileName;
    options.collected = &log;
    // The load block fits the recording image, at the same load segment.
    CallListLayout layout = model_layout();
    layout.load_paragraphs = static_cast<uint16_t>((parse_mz_header(read_image_file(image)).load_bytes + 15) / 16);
    const CallListResults results = [&] {
        const std::vector<uint8_t> raw = run_call_list_in_dosbox(encode_call_list(script, layout), options);
        try {
            return decode_results(script, raw);
        } catch (const ResultsError& e) {
            throw DosboxError(std::string("the DOS host program failed: ") + e.what() + " (driver image " + image + ")");
        }
    }();
    if (outcome) *outcome = run_outcome(script, results);
    return log;
}

}  // namespace host
