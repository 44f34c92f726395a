#include "lib/log/replay.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "emu/emulator_engine.h"
#include "lib/engine/call_list.h"
#include "lib/script/script_parser.h"
#include "record/log_format.h"

#ifndef MCGA_RECORD_IMAGE
#define MCGA_RECORD_IMAGE "MCGA640R.DRV"
#endif

namespace host {

namespace {

// A record as a step: its words, and its input blocks as literals, each
// handed to `add_blob`, which returns the literal's index.
template <class AddBlob>
void fill_step(const LogRecord& r, size_t number, ScriptStep& step, AddBlob add_blob) {
    const mcga::EntrySpec& e = mcga::kEntryTable[r.entry];
    step.op = ScriptStep::Op::Call;
    step.line = static_cast<int>(number);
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
            arg.blob = add_blob(r.inputs.at(input++));
        }
        word += mcga::param_words(arg.param);
        step.args.push_back(arg);
    }
}

// A record as the step a StepSource hands out, its literals its own.
void record_to_step(const LogRecord& r, size_t number, StepData& out) {
    out.clear();
    fill_step(r, number, out.step, [&out](const std::vector<uint8_t>& bytes) {
        out.add_blob() = bytes;
        return out.blob_count - 1;
    });
}

}  // namespace

LogSteps::LogSteps(CallLogReader& reader, std::string name, long count)
    : reader_(reader), name_(std::move(name)), count_(count) {}

bool LogSteps::next(StepData& out) {
    const size_t done = reader_.records();
    if (count_ >= 0 && done >= static_cast<size_t>(count_)) return false;
    if (!reader_.next(record_)) {
        if (!reader_.error().empty()) throw LogError(name_ + ": " + reader_.error(), done);
        if (count_ >= 0)
            throw LogError(name_ + " has " + std::to_string(done) + " calls, not " + std::to_string(count_), done);
        return false;
    }
    record_to_step(record_, done + 1, out);
    if (const size_t bytes = out.data_bytes(); bytes > kStepDataBytes)
        throw LogError(name_ + ": record " + std::to_string(done + 1) + " (at byte " + std::to_string(record_.offset) +
                           ") (" + mcga::kEntryTable[record_.entry].name + ") has " + std::to_string(bytes) +
                           " bytes of data, more than the " + std::to_string(kStepDataBytes) +
                           " one call may have in the host's data segment",
                       done);
    return true;
}

CallScript log_to_script(const CallLog& log, size_t count, const std::string& name) {
    if (count > log.records.size()) throw std::out_of_range("the log has " + std::to_string(log.records.size()) + " calls");
    CallScript script;
    script.file = name;
    std::map<std::string, size_t> shared;  // by the bytes
    for (size_t i = 0; i < count; ++i) {
        ScriptStep step;
        fill_step(log.records[i], i + 1, step, [&](const std::vector<uint8_t>& bytes) {
            const auto [it, added] = shared.emplace(std::string(bytes.begin(), bytes.end()), script.blobs.size());
            if (added) script.blobs.push_back(bytes);
            return it->second;
        });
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

namespace {

// Runs `steps` with the recording image; `take_log` gets the log the driver
// wrote: its bytes (emulator) or its file (DOSBox).
void record_with(StepSource& steps, std::string_view engine, RunSink& sink,
                 const std::function<void(const std::vector<uint8_t>*, const std::filesystem::path*)>& take_log) {
    const std::string image = record_image_path();
    if (engine == "emulator") {
        Session session(std::make_unique<EmulatorEngine>(image));
        run_steps(steps, session, sink);
        // As the DOS host program does at its end: leave graphics mode, which
        // also writes out what the log buffer holds.
        if (session.machine().video_mode() == 0x11) session.call(1, {});
        take_log(session.machine().file(mcga::call_log::kLogFileName), nullptr);
        return;
    }
    if (engine != "dosbox")
        throw std::invalid_argument("recording runs under dosbox or in the emulator, not " +
                                    std::string(engine));
    DosboxOptions options = default_dosbox_options();
    options.driver_image = image;
    options.collect = mcga::call_log::kLogFileName;
    bool taken = false;
    options.collected_file = [&](const std::filesystem::path& p) {
        taken = true;
        take_log(nullptr, &p);
    };
    // The load block fits the recording image, at the same load segment.
    CallListLayout layout = model_layout();
    layout.load_paragraphs = static_cast<uint16_t>((parse_mz_header(read_image_file(image)).load_bytes + 15) / 16);
    run_steps_in_dosbox(steps, sink, options, layout);
    if (!taken) take_log(nullptr, nullptr);
}

}  // namespace

std::vector<uint8_t> record_script(const CallScript& script, std::string_view engine, RunOutcome* outcome) {
    CallScriptSource steps(script);
    OutcomeSink sink;
    std::vector<uint8_t> log;
    record_with(steps, engine, sink, [&](const std::vector<uint8_t>* bytes, const std::filesystem::path* file) {
        if (bytes) log = *bytes;
        if (file) {
            std::ifstream in(*file, std::ios::binary);
            log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    });
    if (outcome) *outcome = std::move(sink.outcome);
    return log;
}

bool record_steps(StepSource& steps, std::string_view engine, RunSink& sink, const std::string& log_path,
                  const std::string& log_name) {
    bool wrote = false;
    record_with(steps, engine, sink, [&](const std::vector<uint8_t>* bytes, const std::filesystem::path* file) {
        if (!bytes && !file) return;
        if (bytes && bytes->empty()) return;
        std::error_code ec;
        if (file && std::filesystem::file_size(*file, ec) == 0) return;
        std::ofstream out(log_path, std::ios::binary | std::ios::trunc);
        if (bytes) {
            out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        } else {
            std::ifstream in(*file, std::ios::binary);
            out << in.rdbuf();
        }
        out.close();
        if (!out) throw std::runtime_error("cannot write " + shown_path(log_name.empty() ? log_path : log_name));
        wrote = true;
    });
    return wrote;
}

}  // namespace host
