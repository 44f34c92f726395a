#include "lib/log/call_log.h"

#include <stdexcept>

#include "image/install.h"
#include "lib/script/script_runner.h"
#include "record/log_format.h"

namespace host {

namespace {

namespace cl = mcga::call_log;

// A reading position that reports the first byte it could not get.
struct Cursor {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool get8(uint8_t& v) {
        if (at + 1 > bytes.size()) return false;
        v = bytes[at++];
        return true;
    }
    bool get16(uint16_t& v) {
        if (at + 2 > bytes.size()) return false;
        v = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return true;
    }
    bool get_block(std::vector<uint8_t>& v) {
        uint16_t n;
        if (!get16(n) || at + n > bytes.size()) return false;
        v.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return true;
    }
};

struct BadRecord {
    std::string message;
};

LogRecord read_record(Cursor& c) {
    LogRecord r;
    r.offset = c.at;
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
    return r;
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

CallLog read_call_log(const std::vector<uint8_t>& bytes) {
    CallLog log;
    Cursor c{bytes};
    if (bytes.size() < cl::kHeaderBytes || bytes[0] != cl::kMagic[0] || bytes[1] != cl::kMagic[1] ||
        bytes[2] != cl::kMagic[2] || bytes[3] != cl::kMagic[3]) {
        log.error = "not a call log: it does not start with MCLG";
        return log;
    }
    c.at = 4;
    c.get16(log.format_version);
    c.get16(log.interface_version);
    if (log.format_version != cl::kFormatVersion) {
        log.error = "log format version " + std::to_string(log.format_version) + " is not " +
                    std::to_string(cl::kFormatVersion) + ", the one this program reads";
        return log;
    }
    if (log.interface_version != mcga::kInterfaceVersion) {
        log.error = "the log was made with interface version " + std::to_string(log.interface_version) +
                    ", this driver has " + std::to_string(mcga::kInterfaceVersion);
        return log;
    }
    while (c.at < bytes.size()) {
        const size_t start = c.at;
        try {
            log.records.push_back(read_record(c));
        } catch (const BadRecord& b) {
            log.error = "record " + std::to_string(log.records.size() + 1) + " (at byte " + std::to_string(start) +
                        ") " + b.message;
            break;
        }
    }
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
