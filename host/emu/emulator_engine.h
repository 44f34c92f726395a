// The emulator engine: runs the real-mode image MCGA640.DRV in Unicorn on
// the memory of a PC model, as a host under MS-DOS would.
//
// The image is loaded as the DOS loader does (header, load module,
// relocation by the load segment) into the block the PC model made for it;
// int 21h and int 10h are serviced by the same Machine methods the native
// platform provider calls. Every install and entry call is a far call with
// the real convention on a host stack, checked on return: SI, DI, BP, DS,
// SS and SP as before the arguments were pushed, DF clear, interrupts not
// left disabled (IF follows the PC model's interrupt flag). A write guard
// stops the call at the first write outside the frame buffer, the driver's
// DOS blocks, its data part (stack included), the host stack below the
// call's return address and the out-parameters the host declared. Any
// breach throws ConventionError.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/engine/host.h"

namespace host {

// Memory of the host program's block the engine uses for its calls (the
// host stack and the return address): linear [begin, end). Nothing of the
// native build lives there, so comparisons leave it out.
inline constexpr uint32_t kEmulatorHostAreaBegin = 0x3000;
inline constexpr uint32_t kEmulatorHostAreaEnd = 0x8000;

struct ConventionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// In strict 8086 mode: the call reached an instruction the 8086 lacks or
// runs differently. The message names its address (CS:IP) and its bytes.
struct Not8086Error : ConventionError {
    using ConventionError::ConventionError;
};

// $MCGA640_DRV when set, otherwise the image of this build.
std::string default_image_path();

// The fields of the image's MS-DOS header the loader and the tests read.
struct MzHeader {
    uint16_t last_page_bytes, pages, relocation_count, header_paragraphs;
    uint16_t min_extra, max_extra, ss, sp, checksum, ip, cs, relocation_table, overlay;
    struct Relocation {
        uint16_t off, seg;
    };
    std::vector<Relocation> relocations;
    uint32_t load_bytes;  // bytes of the load module after the header
};
MzHeader parse_mz_header(const std::vector<uint8_t>& file);
std::vector<uint8_t> read_image_file(const std::string& path);

class EmulatorEngine final : public Engine {
public:
    explicit EmulatorEngine(const std::string& image_path = default_image_path());
    // The image loaded into a block of `load_paragraphs` (at least the
    // image's own size), as a host that allocates more would load it.
    EmulatorEngine(const std::string& image_path, uint16_t load_paragraphs);
    ~EmulatorEngine() override;
    EmulatorEngine(const EmulatorEngine&) = delete;
    EmulatorEngine& operator=(const EmulatorEngine&) = delete;

    const char* name() const override { return "emulator"; }
    pcmodel::Machine& machine() override;
    uint16_t install(FarPtr request) override;
    CallResult call(uint8_t entry, const std::vector<uint16_t>& words) override;
    void expect_writes(std::vector<HostRange> ranges) override;

    // A far call to `target` with the argument words in the host's order,
    // checked as above. `words_removed` is how many of them the callee is
    // to remove (normally all).
    CallResult far_call(FarPtr target, const std::vector<uint16_t>& words, const std::string& what,
                        size_t words_removed);

    const MzHeader& header() const;
    uint16_t data_segment() const;   // segment of the data part after relocation
    uint32_t data_bytes() const;     // bytes of the data part, stack included
    // Counting the instructions of each call (off by default, it slows the
    // emulation); a `rep` iteration counts as one. The count is the same on
    // every run, a speed figure of the image that needs no clock.
    void count_instructions(bool on);
    uint64_t last_instructions() const;
    // Strict 8086 mode (on from the start, unless $MCGA640_STRICT_8086 is
    // "0" when the engine is made): a call stops with
    // Not8086Error at the first instruction the 8086 lacks (0Fh two-byte
    // opcodes, 60h-6Fh, C0h, C1h, C8h, C9h, the 386 prefixes 64h-67h, the
    // coprocessor's D8h-DFh) or runs differently: a shift or rotate by CL
    // with CL above 31, PUSH SP, a segment override on a REP string
    // instruction. Each instruction is decoded once; the check runs in a
    // per-instruction hook, about as costly as counting.
    void set_strict_8086(bool on);
    bool strict_8086() const;
    // An estimate of the 8086 clocks of each call (off by default, slow):
    // the published base clocks plus effective-address time of every
    // instruction run, jumps taken or not, REP by its repetitions, shifts by
    // CL by their count, MUL and DIV at the middle of their ranges; the
    // prefetch queue and wait states left out. With strict mode off, 386 instructions
    // are timed as their 8086 forms without the 32-bit prefixes; those with
    // no 8086 form count 8 clocks each (last_assumed_instructions).
    void count_clocks(bool on);
    uint64_t last_clocks() const;
    uint64_t last_assumed_instructions() const;
    // How long one call may run before it counts as a runaway (default
    // 60 s). One watchdog thread per engine, armed for each call, keeps it.
    void set_call_timeout(std::chrono::milliseconds limit);
    // Instead of a time, the instructions one call may run before it counts
    // as a runaway (0: no limit, the time limit holds). Deterministic; it is
    // counted in the per-instruction hook, which slows the emulation.
    void set_instruction_limit(uint64_t instructions);

    // Blocks the driver took from DOS and still holds: (segment, paragraphs).
    std::vector<std::pair<uint16_t, uint16_t>> driver_blocks() const;

    // ---- for tests of the image's routines (emu/emulator86.h)
    struct Registers86 {
        uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0;
        bool carry = false;
    };
    // Near-calls the 8086 routine at code offset `offset` with DS = the data
    // segment and DF clear, on the host stack, write guard on; returns the
    // registers and CF after its `ret`. For tests of the image's routines.
    Registers86 call_near86(uint16_t offset, const Registers86& in);

private:
    struct State;
    std::unique_ptr<State> s_;
};

std::unique_ptr<Engine> make_emulator_engine();

}  // namespace host
