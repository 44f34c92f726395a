#include "lib/script/script_runner.h"

#include <algorithm>
#include <map>

#include "image/install.h"
#include "lib/script/script_parser.h"

namespace host {

namespace {

std::map<std::string, BatchRunner, std::less<>>& batch_runners() {
    static std::map<std::string, BatchRunner, std::less<>> runners;
    return runners;
}

uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

}  // namespace

void register_batch_runner(const std::string& name, BatchRunner run) { batch_runners()[name] = std::move(run); }

std::vector<std::string> run_engine_names() {
    std::vector<std::string> names = engine_names();
    for (const auto& [name, run] : batch_runners())
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

bool is_run_engine(std::string_view name) {
    const std::vector<std::string> names = run_engine_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

uint16_t out_param_bytes(mcga::ParamKind kind) {
    switch (kind) {
        case mcga::ParamKind::OutByte: return 1;
        case mcga::ParamKind::OutWord: return 2;
        case mcga::ParamKind::OutCapture: return 6;
        default: return 0;
    }
}

std::string call_line(const mcga::EntrySpec& entry, CallResult result, const std::vector<uint8_t>& out) {
    std::string line = entry.name;
    bool reported = true;
    switch (entry.result) {
        case mcga::ResultKind::None: reported = false; break;
        case mcga::ResultKind::AX: line += " ax=" + std::to_string(result.ax); break;
        case mcga::ResultKind::AL: line += " al=" + std::to_string(result.ax & 0xFF); break;
        case mcga::ResultKind::DXAX:
            line += " ax=" + std::to_string(result.ax) + " dx=" + std::to_string(result.dx);
            break;
    }
    size_t at = 0;
    for (uint8_t p = 0; p < entry.param_count; ++p) {
        const mcga::Param& param = entry.params[p];
        const std::string name = param.name;
        switch (param.kind) {
            case mcga::ParamKind::OutByte: line += " " + name + "=" + std::to_string(out.at(at)); break;
            case mcga::ParamKind::OutWord: line += " " + name + "=" + std::to_string(le16(out, at)); break;
            case mcga::ParamKind::OutCapture:
                line += " " + name + "_offset=" + std::to_string(le16(out, at)) + " " + name +
                        "_segment=" + std::to_string(le16(out, at + 2)) + " " + name +
                        "_bytes_per_row=" + std::to_string(le16(out, at + 4));
                break;
            default: continue;
        }
        reported = true;
        at += out_param_bytes(param.kind);
    }
    return reported ? line : std::string();
}

std::string install_line(const InstallOutcome& o) {
    return "install ax=" + std::to_string(o.ax) + " interface_version=" + std::to_string(o.request[0]) +
           " entry_table_offset=" + std::to_string(o.request[1]) + " entry_table_segment=" +
           std::to_string(o.request[2]) + " host_magic=" + std::to_string(o.request[3]) +
           " info_word=" + std::to_string(o.request[4]) + " printed=\"" + escape_text(o.printed) + "\"";
}

RunOutcome run_script(const CallScript& script, std::string_view engine) {
    CallScriptSource steps(script);
    OutcomeSink sink;
    run_steps(steps, engine, sink);
    return std::move(sink.outcome);
}

RunOutcome run_script(const CallScript& script, Session& session) {
    CallScriptSource steps(script);
    OutcomeSink sink;
    run_steps(steps, session, sink);
    return std::move(sink.outcome);
}

void run_steps(StepSource& steps, std::string_view engine, RunSink& sink) {
    const auto& runners = batch_runners();
    if (const auto it = runners.find(engine); it != runners.end()) return it->second(steps, sink);
    std::unique_ptr<Engine> e = make_engine(engine);
    if (!e) throw std::invalid_argument("unknown engine " + std::string(engine));
    Session session(std::move(e));
    run_steps(steps, session, sink);
}

void run_steps(StepSource& steps, Session& session, RunSink& sink) {
    session.install(mcga::kQuietHostMagic, 0);
    // The out-parameter area after the first RequestBlock; each step's own
    // data from the mark on, the next step's over it.
    const FarPtr out_area = session.reserve(kOutAreaBytes);
    const uint32_t mark = session.data_used();

    StepData d;
    std::vector<uint16_t> words;
    std::vector<uint8_t> out;
    std::vector<FarPtr> blob_at;
    while (steps.next(d)) {
        const ScriptStep& step = d.step;
        try {
            session.rewind_data(mark);
            if (const size_t bytes = d.data_bytes(); bytes > kStepDataBytes)
                throw std::length_error("the call's data take " + std::to_string(bytes) +
                                        " bytes of host memory, more than the " + std::to_string(kStepDataBytes) +
                                        " one call may have");
            switch (step.op) {
                case ScriptStep::Op::Install:
                    sink.line(install_line(session.install(step.magic, 0)));
                    break;
                case ScriptStep::Op::Snapshot:
                    sink.snapshot(step.path, session.frame_buffer());
                    break;
                case ScriptStep::Op::Call: {
                    if (step.entry >= mcga::kEntryCount) throw std::out_of_range("no entry " + std::to_string(step.entry));
                    const mcga::EntrySpec& entry = mcga::kEntryTable[step.entry];
                    blob_at.clear();
                    for (size_t i = 0; i < d.blob_count; ++i) blob_at.push_back(session.place(d.blob(i)));
                    words.clear();
                    uint16_t out_used = 0;
                    for (const ScriptArg& arg : step.args) {
                        switch (arg.kind) {
                            case ScriptArg::Kind::Word: words.push_back(arg.word); break;
                            case ScriptArg::Kind::Data: push_far(words, blob_at.at(arg.blob)); break;
                            case ScriptArg::Kind::Out:
                                push_far(words, mcga::far_add(out_area, out_used));
                                out_used = static_cast<uint16_t>(out_used + ((out_param_bytes(arg.param) + 1) & ~1));
                                break;
                        }
                    }
                    if (out_used > kOutAreaBytes) throw std::length_error("out-parameters beyond their area");
                    for (uint16_t i = 0; i < out_used; ++i)
                        session.machine().write8(pcmodel::linear(mcga::far_add(out_area, i)), 0);
                    const CallResult r = session.call(step.entry, words);
                    if (entry.result == mcga::ResultKind::None && out_used == 0) break;
                    // The out-parameters' bytes, packed as call_line reads them.
                    out.clear();
                    uint16_t at = 0;
                    for (const ScriptArg& arg : step.args) {
                        if (arg.kind != ScriptArg::Kind::Out) continue;
                        const uint16_t n = out_param_bytes(arg.param);
                        for (uint16_t i = 0; i < n; ++i)
                            out.push_back(session.machine().read8(pcmodel::linear(mcga::far_add(out_area, at + i))));
                        at = static_cast<uint16_t>(at + ((n + 1) & ~1));
                    }
                    if (std::string line = call_line(entry, r, out); !line.empty()) sink.line(line);
                    break;
                }
            }
        } catch (const RunError&) {
            throw;
        } catch (const ScriptError&) {
            throw;
        } catch (const SinkError&) {
            throw;
        } catch (const std::exception& e) {
            throw RunError(steps.file(), step.line, e.what());
        }
    }
    sink.final_screen(session.frame_buffer());
}

}  // namespace host
