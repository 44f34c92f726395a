#include "lib/log/call_log.h"

#include <sstream>
#include <stdexcept>

#include "image/install.h"
#include "lib/script/script_runner.h"
#include "record/log_format.h"

namespace host {

namespace {

namespace cl = mcga::call_log;

// A reading position that reports the first byte it could not get.
struct Cursor {
    std::istream& in;
    size_t& at;
    bool get8(uint8_t& v) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) return false;
        v = static_cast<uint8_t>(c);
        ++at;
        return true;
    }
    bool get16(uint16_t& v) {
        uint8_t lo, hi;
        if (!get8(lo) || !get8(hi)) return false;
        v = static_cast<uint16_t>(lo | (hi << 8));
        return true;
    }
    bool get_block(std::vector<uint8_t>& v) {
        uint16_t n;
        if (!get16(n)) return false;
        v.resize(n);
        in.read(reinterpret_cast<char*>(v.data()), n);
        at += static_cast<size_t>(in.gcount());
        return static_cast<size_t>(in.gcount()) == n;
    }
    bool at_end() { return in.peek() == std::char_traits<char>::eof(); }
};

struct BadRecord {
    std::string message;
};

void read_record(Cursor& c, LogRecord& r) {
    r.offset = c.at;
    r.inputs.clear();
    r.outs.clear();
    uint8_t tag, n;
    if (!c.get8(tag)) throw BadRecord{"is cut short"};
    if (tag != cl::kRecordTag) throw BadRecord{"does not start with 'R' (byte " + std::to_string(tag) + "): the log is corrupt"};
    if (!c.get8(r.entry) || !c.get8(n)) throw BadRecord{"is cut short in its head"};
    if (r.entry >= mcga::kEntryCount) throw BadRecord{"names entry " + std::to_string(r.entry) + ", which does not exist"};
    const mcga::EntrySpec& e = mcga::kEntryTable[r.entry];
    if (n != e.words)
        throw BadRecord{"has " + std::to_string(n) + " argument words, " + e.name + " takes " + std::to_string(e.words)};
    r.words.resize(n);
    for (uint16_t& w : r.words)
        if (!c.get16(w)) throw BadRecord{"(" + std::string(e.name) + ") is cut short in its argument words"};
    for (uint8_t p = 0; p < e.param_count; ++p) {
        if (!mcga::is_far(e.params[p].kind) || mcga::is_out(e.params[p].kind)) continue;
        r.inputs.emplace_back();
        if (!c.get_block(r.inputs.back()))
            throw BadRecord{"(" + std::string(e.name) + ") is cut short in the data of " + e.params[p].name};
    }
    if (!c.get16(r.result.ax) || !c.get16(r.result.dx))
        throw BadRecord{"(" + std::string(e.name) + ") is cut short in its result"};
    for (uint8_t p = 0; p < e.param_count; ++p) {
        if (!mcga::is_out(e.params[p].kind)) continue;
        r.outs.emplace_back();
        if (!c.get_block(r.outs.back()))
            throw BadRecord{"(" + std::string(e.name) + ") is cut short in its out-parameter " + e.params[p].name};
        if (r.outs.back().size() != out_param_bytes(e.params[p].kind))
            throw BadRecord{"(" + std::string(e.name) + ") has " + std::to_string(r.outs.back().size()) +
                            " bytes for out-parameter " + e.params[p].name + ": the log is corrupt"};
    }
}

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put_block(std::vector<uint8_t>& b, const std::vector<uint8_t>& v) {
    if (v.size() > 0xFFFF) throw std::invalid_argument("a log block holds at most 65535 bytes");
    put16(b, static_cast<uint16_t>(v.size()));
    b.insert(b.end(), v.begin(), v.end());
}

}  // namespace

CallLogReader::CallLogReader(std::istream& in) : in_(in) {
    char head[cl::kHeaderBytes];
    in_.read(head, cl::kHeaderBytes);
    at_ = static_cast<size_t>(in_.gcount());
    if (at_ < cl::kHeaderBytes || head[0] != cl::kMagic[0] || head[1] != cl::kMagic[1] || head[2] != cl::kMagic[2] ||
        head[3] != cl::kMagic[3]) {
        error_ = "not a call log: it does not start with MCLG";
        return;
    }
    auto word = [&](int i) { return static_cast<uint16_t>(static_cast<uint8_t>(head[i]) | (static_cast<uint8_t>(head[i + 1]) << 8)); };
    format_version_ = word(4);
    interface_version_ = word(6);
    if (format_version_ != cl::kFormatVersion) {
        error_ = "log format version " + std::to_string(format_version_) + " is not " +
                 std::to_string(cl::kFormatVersion) + ", the one this program reads";
    } else if (interface_version_ != mcga::kInterfaceVersion) {
        error_ = "the log was made with interface version " + std::to_string(interface_version_) +
                 ", this driver has " + std::to_string(mcga::kInterfaceVersion);
    }
}

bool CallLogReader::next(LogRecord& r) {
    if (!error_.empty()) return false;
    Cursor c{in_, at_};
    if (c.at_end()) return false;
    const size_t start = at_;
    try {
        read_record(c, r);
    } catch (const BadRecord& b) {
        error_ = "record " + std::to_string(records_ + 1) + " (at byte " + std::to_string(start) + ") " + b.message;
        return false;
    }
    ++records_;
    return true;
}

CallLog read_call_log(const std::vector<uint8_t>& bytes) {
    CallLog log;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    CallLogReader reader(in);
    log.format_version = reader.format_version();
    log.interface_version = reader.interface_version();
    LogRecord r;
    while (reader.next(r)) log.records.push_back(r);
    log.error = reader.error();
    return log;
}

std::vector<uint8_t> encode_call_log(const std::vector<LogRecord>& records) {
    std::vector<uint8_t> b(cl::kMagic, cl::kMagic + 4);
    put16(b, cl::kFormatVersion);
    put16(b, mcga::kInterfaceVersion);
    for (const LogRecord& r : records) {
        b.push_back(cl::kRecordTag);
        b.push_back(r.entry);
        b.push_back(static_cast<uint8_t>(r.words.size()));
        for (uint16_t w : r.words) put16(b, w);
        for (const auto& in : r.inputs) put_block(b, in);
        put16(b, r.result.ax);
        put16(b, r.result.dx);
        for (const auto& out : r.outs) put_block(b, out);
    }
    return b;
}

}  // namespace host
