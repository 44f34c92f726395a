// Host library: a PC model with a freshly loaded driver, host data placed in
// the host's memory, install and entry calls by number or name, and the
// frame buffer read back. Engines run the calls: natively (the driver core
// linked into this process) or on the real-mode image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "image/entry_table.h"
#include "pcmodel/machine.h"

namespace host {

using mcga::FarPtr;

struct CallResult {
    uint16_t ax = 0;
    uint16_t dx = 0;
    bool operator==(const CallResult&) const = default;
};

// A stretch of real-mode memory by linear address.
struct HostRange {
    uint32_t linear = 0;
    uint32_t bytes = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual const char* name() const = 0;
    virtual pcmodel::Machine& machine() = 0;
    // Far-calls the install routine with `request`; returns AX.
    virtual uint16_t install(FarPtr request) = 0;
    // Far-calls entry `entry` with its argument words in the host's order.
    virtual CallResult call(uint8_t entry, const std::vector<uint16_t>& words) = 0;
    // The host memory that the next install or call may write besides the
    // driver's own memory: its out-parameters. Engines that check the
    // driver's writes use it; the others ignore it.
    virtual void expect_writes(std::vector<HostRange> ranges) { (void)ranges; }
};

// Paragraphs of the block a host takes to load the image.
uint16_t image_load_paragraphs();

std::unique_ptr<Engine> make_native_engine();
// "native", and the engines registered by the real-mode harness; null for
// an unknown name.
std::unique_ptr<Engine> make_engine(std::string_view name);
std::vector<std::string> engine_names();

const mcga::EntrySpec* find_entry(std::string_view name);

// The two argument words of a far pointer, in push order.
inline void push_far(std::vector<uint16_t>& words, FarPtr p) {
    words.push_back(p.seg);
    words.push_back(p.off);
}

struct InstallOutcome {
    uint16_t ax = 0;
    uint16_t request[5] = {};  // the RequestBlock words after the call
    std::string printed;       // text printed during the call
};

class Session {
public:
    explicit Session(std::unique_ptr<Engine> engine);
    explicit Session(std::string_view engine = "native");

    Engine& engine() { return *engine_; }
    pcmodel::Machine& machine() { return engine_->machine(); }

    // Host data, placed one after the other in the host's data segment.
    FarPtr place(const std::vector<uint8_t>& bytes);
    FarPtr place_lstring(std::string_view s);   // length byte, then the characters (at most 255)
    FarPtr place_cstring(std::string_view s);   // the characters, then a 0 byte
    FarPtr place_words(const std::vector<int16_t>& words);
    FarPtr reserve(uint16_t bytes, uint8_t fill = 0);
    // Bytes placed so far; rewind_data(n) places the next data at offset n
    // again, over what lay there (host data a finished call no longer needs).
    uint32_t data_used() const { return next_; }
    void rewind_data(uint32_t to) { next_ = to < next_ ? to : next_; }

    // Runs install with `host_magic`; the RequestBlock's info_word starts as
    // `info_word` so that a test can see whether it was written.
    InstallOutcome install(uint16_t host_magic = 0xA55A, uint16_t info_word = 0xEEEE);

    CallResult call(uint8_t entry, const std::vector<uint16_t>& words);
    CallResult call(std::string_view name, const std::vector<uint16_t>& words);
    // The host memory a call of `entry` with `words` may write: the
    // out-parameters its far pointers point at.
    static std::vector<HostRange> out_ranges(uint8_t entry, const std::vector<uint16_t>& words);

    std::vector<uint8_t> frame_buffer() const;
    bool pixel(int x, int y) const;

private:
    std::unique_ptr<Engine> engine_;
    uint32_t next_ = 0;  // bytes placed in the host data segment
};

}  // namespace host
