// The call log of the recording image read back (format in
// driver/record/log_format.h and docs/call-log.md), and written, for tests
// and tools that make logs of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "lib/engine/host.h"

namespace host {

struct LogRecord {
    uint8_t entry = 0;
    std::vector<uint16_t> words;               // the argument words, host order
    std::vector<std::vector<uint8_t>> inputs;  // per far-pointer parameter read, in parameter order
    CallResult result;
    std::vector<std::vector<uint8_t>> outs;    // per out-parameter, in parameter order
    size_t offset = 0;                         // where the record starts in the log
};

struct CallLog {
    uint16_t format_version = 0;
    uint16_t interface_version = 0;
    std::vector<LogRecord> records;  // every record read whole, in call order
    // Empty when the whole log was read; otherwise why reading stopped,
    // naming the record (counted from 1) and its byte offset. The records
    // before it are still there.
    std::string error;
};

// Reads a call log record by record from `in`, which must outlive it, so a
// log of any length needs the memory of one record.
class CallLogReader {
public:
    explicit CallLogReader(std::istream& in);
    uint16_t format_version() const { return format_version_; }
    uint16_t interface_version() const { return interface_version_; }
    // The next record into `r`: false at the end of the log or at a record
    // that cannot be read; then error() says why (empty at a clean end),
    // naming the record (counted from 1) and its byte offset.
    bool next(LogRecord& r);
    const std::string& error() const { return error_; }
    // Records read whole so far.
    size_t records() const { return records_; }

private:
    std::istream& in_;
    size_t at_ = 0;  // bytes read
    size_t records_ = 0;
    uint16_t format_version_ = 0, interface_version_ = 0;
    std::string error_;
};

CallLog read_call_log(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> encode_call_log(const std::vector<LogRecord>& records);

}  // namespace host
