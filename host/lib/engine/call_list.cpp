#include "lib/engine/call_list.h"

#include "image/install.h"
#include "lib/engine/call_list_format.h"
#include "pcmodel/machine.h"

namespace host {

namespace {

// One area in host memory holds the out-parameters of every call, each
// word-aligned from its start, as the script runner lays them.
constexpr uint16_t kOutAreaBytes = 16;
constexpr uint16_t kRequestBytes = 10;
constexpr uint16_t kRequestFill = 0xEE;

uint16_t aligned(uint32_t n) { return static_cast<uint16_t>((n + 1) & ~1u); }

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The host data segment as a Session fills it: each piece word-aligned after the last.
class HostData {
public:
    HostData(const CallScript& script) : script_(script) {}
    uint16_t reserve(uint32_t n, uint8_t fill, int line) {
        if (bytes_.size() + n > callhost::kMaxDataBytes)
            throw RunError(script_.file, line, "host data does not fit in its segment");
        const uint16_t at = static_cast<uint16_t>(bytes_.size());
        bytes_.resize(bytes_.size() + n, fill);
        bytes_.resize(aligned(bytes_.size()), 0);
        return at;
    }
    uint16_t request(uint16_t magic, int line) {
        const uint16_t at = reserve(kRequestBytes, kRequestFill, line);
        set16(at + mcga::kRequestHostMagic, magic);
        set16(at + mcga::kRequestInfoWord, 0);
        return at;
    }
    void set16(size_t at, uint16_t v) {
        bytes_[at] = static_cast<uint8_t>(v);
        bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    const CallScript& script_;
    std::vector<uint8_t> bytes_;
};

}  // namespace

CallListLayout model_layout() { return {pcmodel::kLoadSegment, image_load_paragraphs(), pcmodel::kHostDataSegment}; }

std::vector<uint8_t> encode_call_list(const CallScript& script, const CallListLayout& layout) {
    HostData data(script);
    const uint16_t first_request = data.request(mcga::kQuietHostMagic, 0);
    std::vector<uint16_t> blob_at;
    for (const auto& blob : script.blobs) {
        const uint16_t at = data.reserve(blob.size(), 0, 0);
        std::copy(blob.begin(), blob.end(), data.bytes().begin() + at);
        blob_at.push_back(at);
    }
    const uint16_t out_area = data.reserve(kOutAreaBytes, 0, 0);

    std::vector<uint8_t> steps;
    steps.push_back(callhost::kStepInstall);
    put16(steps, first_request);
    for (const ScriptStep& step : script.steps) {
        switch (step.op) {
            case ScriptStep::Op::Install:
                steps.push_back(callhost::kStepInstall);
                put16(steps, data.request(step.magic, step.line));
                break;
            case ScriptStep::Op::Snapshot:
                steps.push_back(callhost::kStepSnapshot);
                break;
            case ScriptStep::Op::Call: {
                if (step.entry >= mcga::kEntryCount)
                    throw RunError(script.file, step.line, "no entry " + std::to_string(step.entry));
                const mcga::EntrySpec& entry = mcga::kEntryTable[step.entry];
                std::vector<uint16_t> words;
                uint16_t segment_mask = 0;
                uint16_t out_used = 0;
                auto far = [&](uint16_t off) {
                    segment_mask = static_cast<uint16_t>(segment_mask | (1u << words.size()));
                    words.push_back(layout.data_segment);
                    words.push_back(off);
                };
                for (const ScriptArg& arg : step.args) {
                    switch (arg.kind) {
                        case ScriptArg::Kind::Word: words.push_back(arg.word); break;
                        case ScriptArg::Kind::Data: far(blob_at.at(arg.blob)); break;
                        case ScriptArg::Kind::Out:
                            far(static_cast<uint16_t>(out_area + out_used));
                            out_used = static_cast<uint16_t>(out_used + aligned(out_param_bytes(arg.param)));
                            break;
                    }
                }
                if (words.size() != entry.words || words.size() > callhost::kMaxCallWords)
                    throw RunError(script.file, step.line,
                                   std::string(entry.name) + " takes " + std::to_string(entry.words) + " argument words");
                if (out_used > kOutAreaBytes)
                    throw RunError(script.file, step.line, "out-parameters beyond their area");
                steps.push_back(callhost::kStepCall);
                steps.push_back(step.entry);
                steps.push_back(static_cast<uint8_t>(words.size()));
                put16(steps, segment_mask);
                for (uint16_t w : words) put16(steps, w);
                put16(steps, out_area);
                steps.push_back(static_cast<uint8_t>(out_used));
                break;
            }
        }
    }
    steps.push_back(callhost::kStepEnd);

    std::vector<uint8_t> file(callhost::kCallListMagic, callhost::kCallListMagic + 4);
    put16(file, layout.load_segment);
    put16(file, layout.load_paragraphs);
    put16(file, layout.data_segment);
    put16(file, static_cast<uint16_t>(data.bytes().size()));
    file.insert(file.end(), data.bytes().begin(), data.bytes().end());
    file.insert(file.end(), steps.begin(), steps.end());
    return file;
}

namespace {

class RecordReader {
public:
    explicit RecordReader(const std::vector<uint8_t>& b) : b_(b) {}
    uint8_t get8() {
        need(1);
        return b_[at_++];
    }
    uint16_t get16() {
        need(2);
        const uint16_t v = static_cast<uint16_t>(b_[at_] | (b_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    std::vector<uint8_t> bytes(size_t n) {
        need(n);
        std::vector<uint8_t> v(b_.begin() + static_cast<std::ptrdiff_t>(at_), b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return v;
    }
    // The next record's tag; the host program's failure report ends the file.
    uint8_t tag(uint8_t expected, const char* what) {
        const uint8_t t = get8();
        if (t == callhost::kRecordError) {
            const uint8_t n = get8();
            const std::vector<uint8_t> m = bytes(n);
            throw ResultsError(std::string(m.begin(), m.end()));
        }
        if (t != expected) throw ResultsError(std::string("the results file holds no ") + what + " where one belongs");
        return t;
    }

private:
    void need(size_t n) {
        if (at_ + n > b_.size()) throw ResultsError("the results file ends early: the host program did not finish");
    }
    const std::vector<uint8_t>& b_;
    size_t at_ = 0;
};

StepRecord read_install(RecordReader& in) {
    StepRecord r;
    r.op = ScriptStep::Op::Install;
    in.tag(callhost::kRecordInstall, "install record");
    r.install.ax = in.get16();
    for (uint16_t& w : r.install.request) w = in.get16();
    const std::vector<uint8_t> printed = in.bytes(in.get16());
    r.install.printed.assign(printed.begin(), printed.end());
    return r;
}

}  // namespace

CallListResults decode_results(const CallScript& script, const std::vector<uint8_t>& results) {
    RecordReader in(results);
    CallListResults out;
    out.first_install = read_install(in);
    for (const ScriptStep& step : script.steps) {
        StepRecord r;
        r.op = step.op;
        switch (step.op) {
            case ScriptStep::Op::Install: r = read_install(in); break;
            case ScriptStep::Op::Snapshot:
                in.tag(callhost::kRecordSnapshot, "snapshot");
                r.frame_buffer = in.bytes(callhost::kFrameBufferBytes);
                break;
            case ScriptStep::Op::Call: {
                in.tag(callhost::kRecordCall, "call record");
                r.result.ax = in.get16();
                r.result.dx = in.get16();
                const std::vector<uint8_t> area = in.bytes(in.get8());
                // Each out-parameter from its word-aligned place in the area.
                size_t at = 0;
                for (const ScriptArg& arg : step.args) {
                    if (arg.kind != ScriptArg::Kind::Out) continue;
                    const uint16_t n = out_param_bytes(arg.param);
                    if (at + n > area.size()) throw ResultsError("a call record holds fewer out-parameter bytes than the call has");
                    r.out.insert(r.out.end(), area.begin() + static_cast<std::ptrdiff_t>(at), area.begin() + static_cast<std::ptrdiff_t>(at + n));
                    at += aligned(n);
                }
                break;
            }
        }
        out.steps.push_back(std::move(r));
    }
    in.tag(callhost::kRecordFinal, "final screen");
    out.frame_buffer = in.bytes(callhost::kFrameBufferBytes);
    in.tag(callhost::kRecordEnd, "end mark");
    return out;
}

RunOutcome run_outcome(const CallScript& script, const CallListResults& results) {
    RunOutcome outcome;
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const ScriptStep& step = script.steps[i];
        const StepRecord& r = results.steps.at(i);
        switch (step.op) {
            case ScriptStep::Op::Install: outcome.lines.push_back(install_line(r.install)); break;
            case ScriptStep::Op::Snapshot: outcome.snapshots.push_back(Snapshot{step.path, r.frame_buffer}); break;
            case ScriptStep::Op::Call:
                if (std::string line = call_line(mcga::kEntryTable[step.entry], r.result, r.out); !line.empty())
                    outcome.lines.push_back(std::move(line));
                break;
        }
    }
    outcome.frame_buffer = results.frame_buffer;
    return outcome;
}

}  // namespace host
