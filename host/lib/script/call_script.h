// A parsed `.calls` script: the calls in order, each with its argument
// values, and the data literals that far-pointer arguments refer to. The
// script parser produces it; the runners (native and emulator through a
// Session, DOSBox through the DOS host program's call list) consume it.
//
// Runs stream: a StepSource hands out one step at a time with its own data
// literals (the script parser reading a file line by line, a call log read
// record by record, or a whole CallScript held in memory), and the runner
// lays that step's data out in the host's data segment when the call is
// made, so neither the steps nor their data of a long run are held at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/entry_table.h"

namespace host {

struct ScriptArg {
    enum class Kind {
        Word,  // `word` is the argument word
        Data,  // far pointer to data literal `blob`, laid out as the parameter kind asks
        Out,   // far pointer to an out-parameter the runner provides (`out_kind`)
    } kind = Kind::Word;
    uint16_t word = 0;
    size_t blob = 0;
    mcga::ParamKind param = mcga::ParamKind::Word;  // the entry's parameter kind
};

struct ScriptStep {
    enum class Op {
        Call,      // entry `entry` with `args` (one per parameter, in the host's order)
        Install,   // install again with `magic`
        Snapshot,  // write the screen to `path` (relative to the working directory)
    } op = Op::Call;
    int line = 0;  // line number in the script, for messages
    uint8_t entry = 0;
    std::vector<ScriptArg> args;
    uint16_t magic = 0xA55A;
    std::string path;
};

struct CallScript {
    std::string file;                         // the script's path, for messages
    std::vector<ScriptStep> steps;
    std::vector<std::vector<uint8_t>> blobs;  // data literals, already in host layout
};

// The host's data segment as every runner lays it out: the first
// RequestBlock (10 bytes) and the out-parameter area (16 bytes) stay at its
// start; each step's own data (its literals, or the RequestBlock of an
// `install` line) is laid out after them when the step runs, word-aligned,
// and the next step reuses the space. Entries address host data only for the
// duration of one call, so no call sees another's. Under DOS the segment
// ends below the control block of the driver's load block, 0xFFF0 bytes on.
inline constexpr uint16_t kFirstRequestOffset = 0;
inline constexpr uint16_t kOutAreaOffset = 10;
inline constexpr uint16_t kOutAreaBytes = 16;
inline constexpr uint16_t kStepDataOffset = 26;
inline constexpr uint16_t kHostDataBytes = 0xFFF0;
inline constexpr size_t kStepDataBytes = kHostDataBytes - kStepDataOffset;  // 65,494

// One step as a StepSource hands it out: its Data arguments index `blobs`.
// `blob_count` of `blobs` are in use, so that a reused StepData keeps the
// vectors' storage from step to step.
struct StepData {
    ScriptStep step;
    std::vector<std::vector<uint8_t>> blobs;
    size_t blob_count = 0;

    const std::vector<uint8_t>& blob(size_t i) const { return blobs.at(i); }
    // A fresh literal for the step: cleared, storage kept.
    std::vector<uint8_t>& add_blob() {
        if (blob_count == blobs.size()) blobs.emplace_back();
        std::vector<uint8_t>& b = blobs[blob_count++];
        b.clear();
        return b;
    }
    void clear() {
        step.op = ScriptStep::Op::Call;
        step.line = 0;
        step.entry = 0;
        step.args.clear();
        step.magic = 0xA55A;
        step.path.clear();
        blob_count = 0;
    }
    // Bytes the step's own data takes in the host segment, word-aligned.
    size_t data_bytes() const {
        if (step.op == ScriptStep::Op::Install) return 10;
        size_t n = 0;
        for (size_t i = 0; i < blob_count; ++i) n += (blobs[i].size() + 1) & ~size_t{1};
        return n;
    }
};

class StepSource {
public:
    virtual ~StepSource() = default;
    // The name of the script or log, for messages.
    virtual const std::string& file() const = 0;
    // Fills `out` with the next step; false at the end. A fault of the
    // source throws (a ScriptError naming its line, or a log's record).
    virtual bool next(StepData& out) = 0;
};

// The steps of a CallScript held in memory.
class CallScriptSource final : public StepSource {
public:
    explicit CallScriptSource(const CallScript& script) : script_(script) {}
    const std::string& file() const override { return script_.file; }
    bool next(StepData& out) override {
        if (at_ >= script_.steps.size()) return false;
        out.clear();
        const ScriptStep& s = script_.steps[at_++];
        out.step.op = s.op;
        out.step.line = s.line;
        out.step.entry = s.entry;
        out.step.magic = s.magic;
        out.step.path = s.path;
        for (ScriptArg a : s.args) {
            if (a.kind == ScriptArg::Kind::Data) {
                out.add_blob() = script_.blobs.at(a.blob);
                a.blob = out.blob_count - 1;
            }
            out.step.args.push_back(a);
        }
        return true;
    }

private:
    const CallScript& script_;
    size_t at_ = 0;
};

}  // namespace host
