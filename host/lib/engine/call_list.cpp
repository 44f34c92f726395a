#include "lib/engine/call_list.h"

#include <sstream>

#include "image/install.h"
#include "lib/engine/call_list_format.h"
#include "pcmodel/machine.h"

namespace host {

namespace {

constexpr uint16_t kRequestBytes = 10;
constexpr uint8_t kRequestFill = 0xEE;

uint16_t aligned(uint32_t n) { return static_cast<uint16_t>((n + 1) & ~1u); }

// A RequestBlock as Session::install lays it: filled, then the host magic
// and an info_word of 0.
std::vector<uint8_t> request_block(uint16_t magic) {
    std::vector<uint8_t> b(kRequestBytes, kRequestFill);
    b[mcga::kRequestHostMagic] = static_cast<uint8_t>(magic);
    b[mcga::kRequestHostMagic + 1] = static_cast<uint8_t>(magic >> 8);
    b[mcga::kRequestInfoWord] = 0;
    b[mcga::kRequestInfoWord + 1] = 0;
    return b;
}

}  // namespace

CallListLayout model_layout() { return {pcmodel::kLoadSegment, image_load_paragraphs(), pcmodel::kHostDataSegment}; }

CallListWriter::CallListWriter(std::ostream& out, std::string file, const CallListLayout& layout)
    : out_(out), file_(std::move(file)), layout_(layout) {
    out_.write(callhost::kCallListMagic, 4);
    put16(layout.load_segment);
    put16(layout.load_paragraphs);
    put16(layout.data_segment);
    put16(kHostDataBytes);
    data(kFirstRequestOffset, request_block(mcga::kQuietHostMagic));
    put8(callhost::kStepInstall);
    put16(kFirstRequestOffset);
}

void CallListWriter::put16(uint16_t v) {
    put8(static_cast<uint8_t>(v));
    put8(static_cast<uint8_t>(v >> 8));
}

void CallListWriter::data(uint16_t at, const std::vector<uint8_t>& bytes) {
    put8(callhost::kStepData);
    put16(at);
    put16(static_cast<uint16_t>(bytes.size()));
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CallListWriter::add(const StepData& d) {
    const ScriptStep& step = d.step;
    if (const size_t bytes = d.data_bytes(); bytes > kStepDataBytes)
        throw RunError(file_, step.line,
                       "the call's data take " + std::to_string(bytes) + " bytes of host memory, more than the " +
                           std::to_string(kStepDataBytes) + " one call may have");
    switch (step.op) {
        case ScriptStep::Op::Install:
            data(kStepDataOffset, request_block(step.magic));
            put8(callhost::kStepInstall);
            put16(kStepDataOffset);
            break;
        case ScriptStep::Op::Snapshot:
            if (step.path.size() > 0xFFFF) throw RunError(file_, step.line, "a snapshot's file name is longer than 65535 bytes");
            put8(callhost::kStepSnapshot);
            put16(static_cast<uint16_t>(step.path.size()));
            out_.write(step.path.data(), static_cast<std::streamsize>(step.path.size()));
            break;
        case ScriptStep::Op::Call: {
            if (step.entry >= mcga::kEntryCount) throw RunError(file_, step.line, "no entry " + std::to_string(step.entry));
            const mcga::EntrySpec& entry = mcga::kEntryTable[step.entry];
            // The step's literals one after the other from the step data offset.
            uint16_t blob_at[8];
            uint32_t at = kStepDataOffset;
            if (d.blob_count > sizeof blob_at / sizeof blob_at[0])
                throw RunError(file_, step.line, std::string(entry.name) + " has more data literals than parameters");
            for (size_t i = 0; i < d.blob_count; ++i) {
                blob_at[i] = static_cast<uint16_t>(at);
                at += aligned(static_cast<uint32_t>(d.blob(i).size()));
            }
            uint16_t words[callhost::kMaxCallWords + 2];
            size_t count = 0;
            uint16_t segment_mask = 0;
            uint16_t out_used = 0;
            bool too_many = false;
            auto push = [&](uint16_t w) {
                if (count < sizeof words / sizeof words[0]) words[count] = w;
                else too_many = true;
                ++count;
            };
            auto far = [&](uint16_t off) {
                if (count < 16) segment_mask = static_cast<uint16_t>(segment_mask | (1u << count));
                push(layout_.data_segment);
                push(off);
            };
            for (const ScriptArg& arg : step.args) {
                switch (arg.kind) {
                    case ScriptArg::Kind::Word: push(arg.word); break;
                    case ScriptArg::Kind::Data:
                        if (arg.blob >= d.blob_count) throw RunError(file_, step.line, "a far pointer to no data");
                        far(blob_at[arg.blob]);
                        break;
                    case ScriptArg::Kind::Out:
                        far(static_cast<uint16_t>(kOutAreaOffset + out_used));
                        out_used = static_cast<uint16_t>(out_used + aligned(out_param_bytes(arg.param)));
                        break;
                }
            }
            if (too_many || count != entry.words || count > callhost::kMaxCallWords)
                throw RunError(file_, step.line,
                               std::string(entry.name) + " takes " + std::to_string(entry.words) + " argument words");
            if (out_used > kOutAreaBytes) throw RunError(file_, step.line, "out-parameters beyond their area");
            for (size_t i = 0; i < d.blob_count; ++i) data(blob_at[i], d.blob(i));
            put8(callhost::kStepCall);
            put8(step.entry);
            put8(static_cast<uint8_t>(count));
            put16(segment_mask);
            for (size_t i = 0; i < count; ++i) put16(words[i]);
            put16(kOutAreaOffset);
            put8(static_cast<uint8_t>(out_used));
            break;
        }
    }
    ++steps_;
}

void CallListWriter::finish() { put8(callhost::kStepEnd); }

std::vector<uint8_t> encode_call_list(const CallScript& script, const CallListLayout& layout) {
    std::ostringstream out;
    CallListWriter writer(out, script.file, layout);
    CallScriptSource steps(script);
    StepData d;
    while (steps.next(d)) writer.add(d);
    writer.finish();
    const std::string s = out.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

namespace {

class RecordReader {
public:
    explicit RecordReader(std::istream& in) : in_(in) {}
    uint8_t get8() {
        const int c = in_.get();
        if (c == std::char_traits<char>::eof())
            throw ResultsError("the results file ends early: the host program did not finish");
        return static_cast<uint8_t>(c);
    }
    uint16_t get16() {
        const uint8_t lo = get8();
        return static_cast<uint16_t>(lo | (get8() << 8));
    }
    void bytes(size_t n, std::vector<uint8_t>& v) {
        v.resize(n);
        in_.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(n));
        if (static_cast<size_t>(in_.gcount()) != n)
            throw ResultsError("the results file ends early: the host program did not finish");
    }
    // The next record's tag; the host program's failure report ends the file.
    uint8_t tag() {
        const uint8_t t = get8();
        if (t == callhost::kRecordError) {
            std::vector<uint8_t> m;
            bytes(get8(), m);
            throw ResultsError(std::string(m.begin(), m.end()));
        }
        return t;
    }

private:
    std::istream& in_;
};

InstallOutcome read_install(RecordReader& in) {
    InstallOutcome o;
    o.ax = in.get16();
    for (uint16_t& w : o.request) w = in.get16();
    std::vector<uint8_t> printed;
    in.bytes(in.get16(), printed);
    o.printed.assign(printed.begin(), printed.end());
    return o;
}

}  // namespace

void read_results(std::istream& input, size_t steps, RunSink& sink) {
    RecordReader in(input);
    if (in.tag() != callhost::kRecordInstall) throw ResultsError("the results file does not start with the install record");
    read_install(in);
    std::vector<uint8_t> area, out, screen;
    std::string path;
    for (size_t done = 0;; ++done) {
        const uint8_t t = in.tag();
        if (t == callhost::kRecordFinal) {
            if (done != steps)
                throw ResultsError("the results file holds " + std::to_string(done) + " records for " +
                                   std::to_string(steps) + " steps");
            break;
        }
        if (done == steps) throw ResultsError("the results file holds more records than the call list steps");
        switch (t) {
            case callhost::kRecordInstall: sink.line(install_line(read_install(in))); break;
            case callhost::kRecordSnapshot: {
                in.bytes(in.get16(), area);
                path.assign(area.begin(), area.end());
                in.bytes(callhost::kFrameBufferBytes, screen);
                sink.snapshot(path, screen);
                break;
            }
            case callhost::kRecordCall: {
                const uint8_t entry = in.get8();
                if (entry >= mcga::kEntryCount) throw ResultsError("a call record names no entry");
                const mcga::EntrySpec& e = mcga::kEntryTable[entry];
                CallResult r;
                r.ax = in.get16();
                r.dx = in.get16();
                in.bytes(in.get8(), area);
                // Each out-parameter from its word-aligned place in the area.
                out.clear();
                size_t at = 0;
                for (uint8_t p = 0; p < e.param_count; ++p) {
                    if (!mcga::is_out(e.params[p].kind)) continue;
                    const uint16_t n = out_param_bytes(e.params[p].kind);
                    if (at + n > area.size()) throw ResultsError("a call record holds fewer out-parameter bytes than the call has");
                    out.insert(out.end(), area.begin() + static_cast<std::ptrdiff_t>(at),
                               area.begin() + static_cast<std::ptrdiff_t>(at + n));
                    at += aligned(n);
                }
                if (std::string line = call_line(e, r, out); !line.empty()) sink.line(line);
                break;
            }
            default: throw ResultsError("the results file holds an unknown record");
        }
    }
    in.bytes(callhost::kFrameBufferBytes, screen);
    if (in.tag() != callhost::kRecordEnd) throw ResultsError("the results file holds no end mark where one belongs");
    sink.final_screen(screen);
}

RunOutcome decode_results(const std::vector<uint8_t>& results, size_t steps) {
    std::istringstream in(std::string(results.begin(), results.end()));
    OutcomeSink sink;
    read_results(in, steps, sink);
    return std::move(sink.outcome);
}

}  // namespace host
