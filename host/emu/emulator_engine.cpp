#include "emu/emulator_engine.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "emu/decode86.h"

#include "image/entry_table.h"
#include "image/image_size.h"

#ifndef MCGA_DEFAULT_IMAGE
#define MCGA_DEFAULT_IMAGE "MCGA640.DRV"
#endif

#if defined(__SANITIZE_ADDRESS__)
// Unicorn keeps a few allocations of its translation cache to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
#endif

namespace host {

namespace {

// The host side of a call, in the host program's block below the host data:
// the stack the arguments are pushed on, and the far return address at
// which the emulation stops.
constexpr uint16_t kHostStackSegment = 0x0400;
constexpr uint16_t kHostStackTop = 0x4000;  // linear 0x8000
constexpr FarPtr kReturnAddress{0x0000, 0x0300};
static_assert(pcmodel::linear(kReturnAddress) >= kEmulatorHostAreaBegin &&
              pcmodel::linear(kHostStackSegment, kHostStackTop) <= kEmulatorHostAreaEnd);
// Values the host holds in its registers across the call.
constexpr uint16_t kHostSi = 0x5151, kHostDi = 0xD1D1, kHostBp = 0xB0B0, kHostEs = 0x0E5E;
// Room the entry code may use on the host stack below the return address.
constexpr uint32_t kHostStackWindow = 256;
constexpr uint32_t kFlagCarry = 1u << 0, kFlagDirection = 1u << 10, kFlagInterrupt = 1u << 9;
constexpr uint64_t kCallTimeoutMicros = 60'000'000;
// Memory from the page of the driver's stack top up to the end of the
// adapter's window is served by callbacks (Unicorn's MMIO) instead of as
// RAM: Unicorn 2.0 sends every guest store to RAM through its check for
// self-modifying code (a tree allocated and freed per store), which costs
// about three times what a callback does, while a load from RAM costs
// almost nothing and one through a callback as much as a store. The calls'
// stack frames, the DOS arena and the frame buffer lie there; the image's
// code, the rest of its data and the host's memory below stay RAM, guarded
// by a write hook.
constexpr uint32_t kCallbackEnd = 0xB0000;
// The clock estimate costs an instruction the 8086 lacks (the image's 386
// instructions that have no 8086 form without their prefixes) at this.
constexpr uint16_t kAssumedClocks = 8;

// One thread for the time limit of every call of an engine. A call arms it
// with its deadline and disarms it at its end, neither waking the thread;
// the thread looks every tick and stops the emulation only while the same
// call runs past its deadline.
class Watchdog {
public:
    explicit Watchdog(uc_engine* uc) : uc_(uc) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void arm(uint64_t micros) {
        std::lock_guard<std::mutex> lock(m_);
        tick_ = std::chrono::microseconds(std::clamp<uint64_t>(micros / 8, 1000, 100'000));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        running_ = true;
        fired_ = false;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    }
    // Whether the deadline stopped the call.
    bool disarm() {
        std::lock_guard<std::mutex> lock(m_);
        running_ = false;
        return fired_;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_);
        while (!quit_) {
            cv_.wait_for(lock, tick_);
            // The lock keeps the call from ending and the next from starting
            // while the emulation is stopped.
            if (running_ && !fired_ && std::chrono::steady_clock::now() >= deadline_) {
                uc_emu_stop(uc_);
                fired_ = true;
            }
        }
    }

    uc_engine* uc_;
    std::mutex m_;
    std::condition_variable cv_;
    std::thread thread_;
    std::chrono::microseconds tick_{100'000};
    bool running_ = false, fired_ = false, quit_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

std::string hex4(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("image file too short");
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::string default_image_path() {
    if (const char* p = std::getenv("MCGA640_DRV"); p && *p) return p;
    return MCGA_DEFAULT_IMAGE;
}

std::vector<uint8_t> read_image_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the driver image " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

MzHeader parse_mz_header(const std::vector<uint8_t>& f) {
    if (f.size() < 0x1C || f[0] != 'M' || f[1] != 'Z') throw std::runtime_error("not an MS-DOS executable");
    MzHeader h{};
    h.last_page_bytes = get16(f, 0x02);
    h.pages = get16(f, 0x04);
    h.relocation_count = get16(f, 0x06);
    h.header_paragraphs = get16(f, 0x08);
    h.min_extra = get16(f, 0x0A);
    h.max_extra = get16(f, 0x0C);
    h.ss = get16(f, 0x0E);
    h.sp = get16(f, 0x10);
    h.checksum = get16(f, 0x12);
    h.ip = get16(f, 0x14);
    h.cs = get16(f, 0x16);
    h.relocation_table = get16(f, 0x18);
    h.overlay = get16(f, 0x1A);
    for (uint16_t i = 0; i < h.relocation_count; ++i)
        h.relocations.push_back({get16(f, h.relocation_table + 4u * i), get16(f, h.relocation_table + 4u * i + 2)});
    const uint32_t file_bytes = h.pages * 512u - (h.last_page_bytes ? 512u - h.last_page_bytes : 0);
    const uint32_t header_bytes = h.header_paragraphs * 16u;
    if (file_bytes > f.size() || file_bytes < header_bytes) throw std::runtime_error("bad MS-DOS header sizes");
    h.load_bytes = file_bytes - header_bytes;
    return h;
}

struct EmulatorEngine::State {
    explicit State(uint16_t image_paragraphs) : machine(image_paragraphs) {}
    pcmodel::Machine machine;
    std::vector<uint8_t> hma = std::vector<uint8_t>(0x10000, 0);  // above 1 MiB, for segment wrap with A20 on
    MzHeader header{};
    uc_engine* uc = nullptr;
    std::unique_ptr<Watchdog> watchdog;
    uc_hook hooks[4] = {};
    uc_hook per_instruction = 0;
    bool hooked = false;
    bool ran = false;  // some code has run, so some is translated
    bool counting = false, strict = false, clocking = false;
    bool not_8086 = false;  // the call stopped at an instruction the 8086 runs differently
    bool over_limit = false;  // the call ran past its instruction limit
    uint64_t instructions = 0;
    uint64_t clocks = 0, assumed = 0;
    uint32_t previous = 0xFFFFFFFF;  // address of the instruction before, for REP and jumps
    uint32_t fallthrough = 0;        // where the conditional jump just run goes when it does not jump
    uint16_t taken_extra = 0;        // and what it costs more when it does
    bool jump_pending = false;
    uint32_t callback_begin = 0;  // [callback_begin, kCallbackEnd) is served by the callbacks
    // Instructions decoded once, by linear address (index + 1 into `decoded`).
    struct Known {
        x86::Decoded as_8086;  // the bytes as they stand, for the strict check
        x86::Decoded timed;    // without 386 prefixes, for the clocks
        bool assumed;          // `timed` has no 8086 form: costed at kAssumedClocks
    };
    std::vector<uint32_t> known_at;
    std::vector<Known> known;
    uint64_t timeout_micros = kCallTimeoutMicros;
    uint64_t instruction_limit = 0;
    uint16_t data_segment = 0;
    uint32_t data_bytes = 0;
    std::vector<std::pair<uint16_t, uint16_t>> blocks;  // taken by the driver through 48h
    std::vector<HostRange> out_ranges;                  // for the next call
    HostRange host_stack{};
    std::string what;                                   // the call, for messages
    std::vector<std::string> faults;                    // found during the call

    uint16_t reg16(int id) {
        uint64_t v = 0;
        uc_reg_read(uc, id, &v);
        return static_cast<uint16_t>(v);
    }
    uint32_t reg32(int id) {
        uint64_t v = 0;
        uc_reg_read(uc, id, &v);
        return static_cast<uint32_t>(v);
    }
    void set(int id, uint64_t v) { uc_reg_write(uc, id, &v); }
    // The stack is the end of the data part, as large in every image.
    uint16_t stack_base() const {
        return static_cast<uint16_t>(data_bytes - (mcga::kImageDataBytes - mcga::kImageStackBase));
    }
    void set_carry(bool on) {
        const uint32_t f = reg32(UC_X86_REG_EFLAGS);
        set(UC_X86_REG_EFLAGS, on ? (f | kFlagCarry) : (f & ~kFlagCarry));
    }
    std::string where() { return hex4(reg16(UC_X86_REG_CS)) + ":" + hex4(reg16(UC_X86_REG_IP)); }
    void fault(const std::string& msg) {
        faults.push_back(msg);
        uc_emu_stop(uc);
    }

    bool writable(uint32_t lin, uint32_t n) const {
        auto inside = [&](uint32_t begin, uint32_t bytes) { return lin >= begin && lin + n <= begin + bytes; };
        if (inside(0xA0000, mcga::kFrameBufferBytes)) return true;
        if (inside(pcmodel::linear(data_segment, 0), data_bytes)) return true;
        if (inside(host_stack.linear, host_stack.bytes)) return true;
        for (const auto& [seg, paras] : blocks)
            if (inside(pcmodel::linear(seg, 0), paras * 16u)) return true;
        for (const HostRange& r : out_ranges)
            if (inside(r.linear, r.bytes)) return true;
        return false;
    }

    void dos(uint8_t function) {
        pcmodel::Machine& m = machine;
        const uint16_t bx = reg16(UC_X86_REG_BX), es = reg16(UC_X86_REG_ES);
        switch (function) {
        case 0x09:
            m.dos_print(FarPtr{reg16(UC_X86_REG_DX), reg16(UC_X86_REG_DS)});
            // DOS hands back the '$' that ended the string in AL.
            set(UC_X86_REG_AX, static_cast<uint16_t>((reg16(UC_X86_REG_AX) & 0xFF00) | '$'));
            return;
        case 0x48: {
            const mcga::DosResult r = m.dos_alloc(bx);
            if (r.ok) {
                blocks.emplace_back(r.value, bx);
                set(UC_X86_REG_AX, r.value);
            } else {
                set(UC_X86_REG_AX, r.value);
                set(UC_X86_REG_BX, r.largest);
            }
            set_carry(!r.ok);
            return;
        }
        case 0x49: {
            const mcga::DosResult r = m.dos_free(es);
            if (r.ok)
                for (auto it = blocks.begin(); it != blocks.end(); ++it)
                    if (it->first == es) {
                        blocks.erase(it);
                        break;
                    }
            if (!r.ok) set(UC_X86_REG_AX, r.value);
            set_carry(!r.ok);
            return;
        }
        case 0x4A: {
            const mcga::DosResult r = m.dos_resize(es, bx);
            if (r.ok) {
                for (auto& b : blocks)
                    if (b.first == es) b.second = bx;
            } else {
                set(UC_X86_REG_AX, r.value);
                set(UC_X86_REG_BX, r.largest);
            }
            set_carry(!r.ok);
            return;
        }
        case 0x3C:
        case 0x40:
        case 0x3E: {
            // The file calls of the recording image, on the PC model's disk.
            const FarPtr at{reg16(UC_X86_REG_DX), reg16(UC_X86_REG_DS)};
            const mcga::DosResult r = function == 0x3C   ? m.dos_create(at)
                                      : function == 0x40 ? m.dos_write(bx, at, reg16(UC_X86_REG_CX))
                                                         : m.dos_close(bx);
            set(UC_X86_REG_AX, r.value);
            set_carry(!r.ok);
            return;
        }
        default:
            fault(what + ": int 21h function " + hex4(function) + "h is not one the driver uses, at " + where());
        }
    }

    void video(uint8_t function) {
        pcmodel::Machine& m = machine;
        const uint16_t ax = reg16(UC_X86_REG_AX), bx = reg16(UC_X86_REG_BX), dx = reg16(UC_X86_REG_DX);
        switch (function) {
        case 0x0F: {
            uint8_t mode = 0, page = 0;
            m.bios_get_mode(mode, page);
            set(UC_X86_REG_AX, static_cast<uint16_t>(80 << 8 | mode));  // AH: text columns
            set(UC_X86_REG_BX, static_cast<uint16_t>(page << 8 | (bx & 0xFF)));
            return;
        }
        case 0x00:
            m.bios_set_mode(static_cast<uint8_t>(ax));
            return;
        case 0x05:
            m.bios_set_page(static_cast<uint8_t>(ax));
            return;
        case 0x02:
            m.bios_set_cursor(static_cast<uint8_t>(bx >> 8), static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx));
            return;
        default:
            fault(what + ": int 10h function " + hex4(function) + "h is not one the driver uses, at " + where());
        }
    }

    static void on_interrupt(uc_engine*, uint32_t n, void* user) {
        State& s = *static_cast<State*>(user);
        const uint8_t ah = static_cast<uint8_t>(s.reg16(UC_X86_REG_AX) >> 8);
        if (n == 0x21) s.dos(ah);
        else if (n == 0x10) s.video(ah);
        else s.fault(s.what + ": int " + hex4(n) + "h at " + s.where());
    }
    // The write guard: whether the driver may write [lin, lin + n); a stray
    // write or a stack overflow stops the call.
    bool guard(uint32_t lin, uint32_t n) {
        if (lin >= 0xA0000 && lin + n <= 0xA0000 + mcga::kFrameBufferBytes) return true;  // the common case
        const uint32_t data = pcmodel::linear(data_segment, 0);
        // Writes at or above the stack's base are the stack's; a push below
        // the base lands in the data part: look at SP only for writes there.
        if (lin >= data + stack_base() && lin + n <= data + data_bytes) return true;
        if (lin >= data && lin < data + stack_base() && reg16(UC_X86_REG_SS) == data_segment &&
            reg16(UC_X86_REG_SP) < stack_base()) {
            fault(what + ": the driver's stack overflows (SP " + hex4(reg16(UC_X86_REG_SP)) + ", stack from " +
                  hex4(stack_base()) + ") at " + where());
            return false;
        }
        if (writable(lin, n)) return true;
        fault(what + ": stray write of " + std::to_string(n) + " byte(s) at linear " + hex4(lin) + " from " + where());
        return false;
    }
    static void on_write(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* user) {
        static_cast<State*>(user)->guard(static_cast<uint32_t>(address), static_cast<uint32_t>(size));
    }
    static uint64_t callback_read(uc_engine*, uint64_t off, unsigned size, void* user) {
        State& s = *static_cast<State*>(user);
        const uint8_t* p = s.machine.memory() + s.callback_begin + off;
        switch (size) {
        case 1: return *p;
        case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
        case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
        default: { uint64_t v; std::memcpy(&v, p, 8); return v; }
        }
    }
    // The write lands as in RAM, stray or not, so that memory after a
    // caught write is what the driver left.
    static void callback_write(uc_engine*, uint64_t off, unsigned size, uint64_t value, void* user) {
        State& s = *static_cast<State*>(user);
        const uint32_t lin = static_cast<uint32_t>(s.callback_begin + off);
        s.guard(lin, size);
        uint8_t* p = s.machine.memory() + lin;
        switch (size) {
        case 1: *p = static_cast<uint8_t>(value); break;
        case 2: { const uint16_t v = static_cast<uint16_t>(value); std::memcpy(p, &v, 2); break; }
        case 4: { const uint32_t v = static_cast<uint32_t>(value); std::memcpy(p, &v, 4); break; }
        default: std::memcpy(p, &value, 8); break;
        }
    }

    // The bytes at a linear address, up to 16.
    size_t code_bytes(uint32_t lin, uint8_t* out) const {
        size_t n = 0;
        for (; n < 16; ++n) {
            const uint32_t a = lin + static_cast<uint32_t>(n);
            if (a < pcmodel::kMemoryBytes) out[n] = machine.memory()[a];
            else if (a - pcmodel::kMemoryBytes < hma.size()) out[n] = hma[a - pcmodel::kMemoryBytes];
            else break;
        }
        return n;
    }
    const Known& decoded(uint32_t lin) {
        if (known_at.empty()) known_at.assign(pcmodel::kMemoryBytes + hma.size(), 0);
        if (lin < known_at.size() && known_at[lin]) return known[known_at[lin] - 1];
        uint8_t bytes[16];
        const size_t n = code_bytes(lin, bytes);
        Known k{x86::decode(bytes, n), {}, false};
        // For the clocks, a 386 instruction is timed as its 8086 form: the
        // operand- and address-size prefixes left out, FS and GS as an
        // ordinary segment override.
        uint8_t plain[16];
        size_t m = 0, i = 0;
        for (; i < n; ++i) {
            const uint8_t b = bytes[i];
            if (b == 0x66 || b == 0x67) continue;
            if (b == 0x64 || b == 0x65) { plain[m++] = 0x26; continue; }
            if (b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0xF0 || b == 0xF2 || b == 0xF3) {
                plain[m++] = b;
                continue;
            }
            break;
        }
        for (; i < n; ++i) plain[m++] = bytes[i];
        k.timed = x86::decode(plain, m);
        k.assumed = !k.timed.not_8086.empty();
        known.push_back(std::move(k));
        if (lin < known_at.size()) known_at[lin] = static_cast<uint32_t>(known.size());
        return known.back();
    }
    // `size`: the instruction's length as the emulator decoded it.
    void stop_not_8086(uint32_t lin, uint32_t size, const std::string& why) {
        uint8_t bytes[16];
        const size_t n = code_bytes(lin, bytes);
        const uint16_t cs = reg16(UC_X86_REG_CS);
        const uint16_t ip = static_cast<uint16_t>(lin - pcmodel::linear(cs, 0));
        not_8086 = true;
        fault(what + ": not an 8086 instruction at " + hex4(cs) + ":" + hex4(ip) + " (bytes " +
              x86::hex_bytes(bytes, std::min<size_t>(n, size)) + "): " + why);
    }
    static void on_instruction(uc_engine*, uint64_t address, uint32_t size, void* user) {
        State& s = *static_cast<State*>(user);
        if (++s.instructions > s.instruction_limit && s.instruction_limit) {
            s.over_limit = true;
            uc_emu_stop(s.uc);
            return;
        }
        if (!s.strict && !s.clocking) return;
        const uint32_t lin = static_cast<uint32_t>(address);
        const Known& k = s.decoded(lin);
        if (s.strict) {
            if (!k.as_8086.not_8086.empty()) return s.stop_not_8086(lin, size, k.as_8086.not_8086);
            if (k.as_8086.shift_by_cl) {
                const uint8_t cl = static_cast<uint8_t>(s.reg16(UC_X86_REG_CX));
                if (cl > 31)
                    return s.stop_not_8086(lin, size, "shift or rotate by CL = " + std::to_string(cl) +
                                                    " (the 8086 does not cut the count to 5 bits)");
            }
        }
        if (!s.clocking) return;
        if (s.jump_pending) {
            if (lin != s.fallthrough) s.clocks += s.taken_extra;
            s.jump_pending = false;
        }
        const x86::Decoded& t = k.timed;
        if (k.assumed) {
            s.clocks += kAssumedClocks;
            ++s.assumed;
        } else if (t.string_op && t.rep_prefix) {
            // The hook runs once a repetition and once more with CX = 0.
            if (lin != s.previous) s.clocks += t.base;
            if (s.reg16(UC_X86_REG_CX) != 0) s.clocks += t.per_rep;
        } else if (t.shift_by_cl) {
            s.clocks += t.base + t.per_bit * static_cast<uint8_t>(s.reg16(UC_X86_REG_CX));
        } else {
            s.clocks += t.base;
            if (t.conditional) {
                s.jump_pending = true;
                s.fallthrough = lin + size;
                s.taken_extra = t.taken;
            }
        }
        s.previous = lin;
    }
    // The per-instruction hook is there only while something needs it; a
    // hook added or removed takes effect in blocks translated afterwards,
    // so the translations are dropped.
    void update_instruction_hook() {
        const bool need = counting || strict || clocking || instruction_limit;
        if (need == hooked) return;
        if (need) {
            if (uc_hook_add(uc, &per_instruction, UC_HOOK_CODE, reinterpret_cast<void*>(&State::on_instruction), this, 1,
                            0) != UC_ERR_OK)
                throw std::runtime_error("unicorn: cannot add the instruction hook");
        } else {
            uc_hook_del(uc, per_instruction);
        }
        // (Code runs only from the RAM parts. Dropping all translations at
        // once would clear Unicorn's whole code buffer, which costs seconds.)
        if (ran) {
            uc_ctl_remove_cache(uc, 0, callback_begin);
            uc_ctl_remove_cache(uc, kCallbackEnd, pcmodel::kMemoryBytes);
            uc_ctl_remove_cache(uc, pcmodel::kMemoryBytes, pcmodel::kMemoryBytes + hma.size());
        }
        hooked = need;
    }
    void start_call(const std::string& call) {
        ran = true;
        what = call;
        faults.clear();
        not_8086 = false;
        over_limit = false;
        instructions = 0;
        clocks = 0;
        assumed = 0;
        previous = 0xFFFFFFFF;
        jump_pending = false;
    }
    // Clocks of a conditional jump that ended the call, known only now.
    void end_call() { jump_pending = false; }
    static bool on_invalid(uc_engine*, uc_mem_type type, uint64_t address, int, int64_t, void* user) {
        State& s = *static_cast<State*>(user);
        s.faults.push_back(s.what + ": invalid memory access (type " + std::to_string(type) + ") at linear " +
                           hex4(static_cast<uint32_t>(address)) + " from " + s.where());
        return false;
    }
};

EmulatorEngine::EmulatorEngine(const std::string& image_path) : EmulatorEngine(image_path, 0) {}

EmulatorEngine::EmulatorEngine(const std::string& image_path, uint16_t load_paragraphs) {
    const std::vector<uint8_t> file = read_image_file(image_path);
    const MzHeader header = parse_mz_header(file);
    // The plain image of this build has exactly the size the native build
    // expects; another image (the recording one) gets a load block of its own
    // size, and its data part lies where its header says.
    uint32_t paragraphs = (header.load_bytes + 15) / 16;
    if (load_paragraphs != 0) {
        if (load_paragraphs < paragraphs) throw std::runtime_error(image_path + " does not fit its load block");
        paragraphs = load_paragraphs;
    }
    if (paragraphs > 0xFFFF) throw std::runtime_error(image_path + " is too large");
    s_ = std::make_unique<State>(static_cast<uint16_t>(paragraphs));
    State& s = *s_;
    s.header = header;
    const MzHeader& h = s.header;
    const uint16_t load = s.machine.load_segment();
    s.machine.set_data_segment(static_cast<uint16_t>(load + h.ss));

    // As the DOS loader does: the load module at the load segment, then each
    // relocated word increased by the load segment.
    const uint32_t header_bytes = h.header_paragraphs * 16u;
    uint8_t* mem = s.machine.memory();
    std::copy(file.begin() + header_bytes, file.begin() + header_bytes + h.load_bytes, mem + pcmodel::linear(load, 0));
    for (const MzHeader::Relocation& r : h.relocations) {
        const FarPtr at{r.off, static_cast<uint16_t>(load + r.seg)};
        s.machine.write16(at, static_cast<uint16_t>(s.machine.read16(at) + load));
    }
    s.data_segment = static_cast<uint16_t>(load + h.ss);
    s.data_bytes = h.load_bytes - h.ss * 16u;

    auto check = [](uc_err e, const char* what) {
        if (e != UC_ERR_OK) throw std::runtime_error(std::string("unicorn: ") + what + ": " + uc_strerror(e));
    };
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &s.uc), "open");
    // RAM up to the first page after the code, callbacks from there to the
    // end of the adapter's window, RAM above (and the 64 KiB past 1 MiB).
    // The callbacks start at the page of the stack's top, where the calls'
    // frames are (about as many loads as stores); the data below it is
    // mostly read, which RAM does better.
    const uint32_t code_end = pcmodel::linear(s.data_segment, 0);
    s.callback_begin = std::max((code_end + 0xFFF) & ~0xFFFu, (code_end + s.data_bytes - 1) & ~0xFFFu);
    if (s.callback_begin >= 0xA0000) throw std::runtime_error(image_path + " leaves no room for the DOS arena");
    check(uc_mem_map_ptr(s.uc, 0, s.callback_begin, UC_PROT_ALL, mem), "map memory");
    check(uc_mmio_map(s.uc, s.callback_begin, kCallbackEnd - s.callback_begin, &State::callback_read, &s,
                      &State::callback_write, &s),
          "map the data, the arena and the window");
    check(uc_mem_map_ptr(s.uc, kCallbackEnd, pcmodel::kMemoryBytes - kCallbackEnd, UC_PROT_ALL, mem + kCallbackEnd),
          "map memory");
    check(uc_mem_map_ptr(s.uc, pcmodel::kMemoryBytes, s.hma.size(), UC_PROT_ALL, s.hma.data()), "map HMA");
    check(uc_hook_add(s.uc, &s.hooks[0], UC_HOOK_INTR, reinterpret_cast<void*>(&State::on_interrupt), &s, 1, 0),
          "interrupt hook");
    // The write guard of the RAM parts; the callbacks guard the rest.
    check(uc_hook_add(s.uc, &s.hooks[1], UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&State::on_write), &s, 0,
                      s.callback_begin - 1),
          "write hook");
    check(uc_hook_add(s.uc, &s.hooks[3], UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&State::on_write), &s, kCallbackEnd,
                      pcmodel::kMemoryBytes + s.hma.size() - 1),
          "write hook");
    check(uc_hook_add(s.uc, &s.hooks[2], UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&State::on_invalid), &s, 1, 0),
          "invalid access hook");
    mem[pcmodel::linear(kReturnAddress)] = 0xF4;  // hlt, should the stop address ever be passed
    s.watchdog = std::make_unique<Watchdog>(s.uc);
    // The image is 8086 code: a call stops at the first instruction an 8086
    // lacks or runs differently, unless $MCGA640_STRICT_8086 is "0".
    const char* strict = std::getenv("MCGA640_STRICT_8086");
    set_strict_8086(!(strict && std::string(strict) == "0"));
}

EmulatorEngine::~EmulatorEngine() {
    s_->watchdog.reset();
    if (s_->uc) uc_close(s_->uc);
}

pcmodel::Machine& EmulatorEngine::machine() { return s_->machine; }
const MzHeader& EmulatorEngine::header() const { return s_->header; }
uint16_t EmulatorEngine::data_segment() const { return s_->data_segment; }
uint32_t EmulatorEngine::data_bytes() const { return s_->data_bytes; }
std::vector<std::pair<uint16_t, uint16_t>> EmulatorEngine::driver_blocks() const { return s_->blocks; }

void EmulatorEngine::count_instructions(bool on) {
    s_->counting = on;
    s_->update_instruction_hook();
}

void EmulatorEngine::set_strict_8086(bool on) {
    s_->strict = on;
    s_->update_instruction_hook();
}

bool EmulatorEngine::strict_8086() const { return s_->strict; }

void EmulatorEngine::count_clocks(bool on) {
    s_->clocking = on;
    s_->update_instruction_hook();
}

uint64_t EmulatorEngine::last_clocks() const { return s_->clocks; }
uint64_t EmulatorEngine::last_assumed_instructions() const { return s_->assumed; }

uint64_t EmulatorEngine::last_instructions() const { return s_->instructions; }

void EmulatorEngine::set_call_timeout(std::chrono::milliseconds limit) {
    s_->timeout_micros = static_cast<uint64_t>(limit.count()) * 1000;
}

void EmulatorEngine::set_instruction_limit(uint64_t instructions) {
    s_->instruction_limit = instructions;
    s_->update_instruction_hook();
}

void EmulatorEngine::expect_writes(std::vector<HostRange> ranges) { s_->out_ranges = std::move(ranges); }

uint16_t EmulatorEngine::install(FarPtr request) {
    std::vector<uint16_t> words;
    push_far(words, request);
    return far_call(FarPtr{0, s_->machine.load_segment()}, words, "install", words.size()).ax;
}

CallResult EmulatorEngine::call(uint8_t entry, const std::vector<uint16_t>& words) {
    if (entry >= mcga::kEntryCount) throw std::out_of_range("no entry " + std::to_string(entry));
    const uint16_t load = s_->machine.load_segment();
    const uint16_t off = s_->machine.read16(FarPtr{static_cast<uint16_t>(mcga::kEntryTableOffset + 2 * entry), load});
    const std::string what = "entry " + std::to_string(entry) + " " + mcga::kEntryTable[entry].name;
    return far_call(FarPtr{off, load}, words, what, words.size());
}

CallResult EmulatorEngine::far_call(FarPtr target, const std::vector<uint16_t>& words, const std::string& what,
                                    size_t words_removed) {
    State& s = *s_;
    pcmodel::Machine& m = s.machine;
    s.start_call(what);

    // Push the arguments, first one first, then the far return address.
    uint16_t sp = kHostStackTop;
    for (uint16_t w : words) {
        sp = static_cast<uint16_t>(sp - 2);
        m.write16(FarPtr{sp, kHostStackSegment}, w);
    }
    const uint16_t expected_sp = static_cast<uint16_t>(sp + 2 * words_removed);
    sp = static_cast<uint16_t>(sp - 2);
    m.write16(FarPtr{sp, kHostStackSegment}, kReturnAddress.seg);
    sp = static_cast<uint16_t>(sp - 2);
    m.write16(FarPtr{sp, kHostStackSegment}, kReturnAddress.off);
    s.host_stack = HostRange{pcmodel::linear(kHostStackSegment, sp) - kHostStackWindow, kHostStackWindow};

    s.set(UC_X86_REG_CS, target.seg);
    s.set(UC_X86_REG_EIP, target.off);
    s.set(UC_X86_REG_SS, kHostStackSegment);
    s.set(UC_X86_REG_ESP, sp);
    s.set(UC_X86_REG_DS, pcmodel::kHostDataSegment);
    s.set(UC_X86_REG_ES, kHostEs);
    s.set(UC_X86_REG_FS, 0);
    s.set(UC_X86_REG_GS, 0);
    s.set(UC_X86_REG_ESI, kHostSi);
    s.set(UC_X86_REG_EDI, kHostDi);
    s.set(UC_X86_REG_EBP, kHostBp);
    s.set(UC_X86_REG_EAX, 0xA1A1);
    s.set(UC_X86_REG_EBX, 0xB1B1);
    s.set(UC_X86_REG_ECX, 0xC1C1);
    s.set(UC_X86_REG_EDX, 0xD2D2);
    // DF clear on entry; IF as the PC model has it.
    const bool interrupts_before = m.interrupts_enabled();
    s.set(UC_X86_REG_EFLAGS, 0x0002 | (interrupts_before ? kFlagInterrupt : 0));

    if (!s.instruction_limit) s.watchdog->arm(s.timeout_micros);
    const uc_err err = uc_emu_start(s.uc, target.off, pcmodel::linear(kReturnAddress), 0, 0);
    const bool timed_out = !s.instruction_limit && s.watchdog->disarm();
    s.end_call();
    s.out_ranges.clear();
    const bool interrupts_after = (s.reg32(UC_X86_REG_EFLAGS) & kFlagInterrupt) != 0;
    m.set_interrupts(interrupts_after);

    std::ostringstream problems;
    for (const std::string& f : s.faults) problems << f << "\n";
    if (err != UC_ERR_OK && s.faults.empty())
        problems << what << ": emulation stopped at " << s.where() << ": " << uc_strerror(err) << "\n";
    if (s.faults.empty() && err == UC_ERR_OK) {
        const uint16_t cs = s.reg16(UC_X86_REG_CS), ip = s.reg16(UC_X86_REG_IP);
        if (cs != kReturnAddress.seg || ip != kReturnAddress.off)
            problems << what << ": did not return to the caller (stopped at " << s.where()
                     << (timed_out    ? "; ran past its time limit)\n"
                         : s.over_limit ? "; ran past its instruction limit)\n"
                                        : "; a wrong return)\n");
        auto same = [&](const char* reg, uint16_t now, uint16_t before) {
            if (now != before)
                problems << what << ": " << reg << " is " << hex4(now) << " on return, " << hex4(before) << " before\n";
        };
        same("SI", s.reg16(UC_X86_REG_SI), kHostSi);
        same("DI", s.reg16(UC_X86_REG_DI), kHostDi);
        same("BP", s.reg16(UC_X86_REG_BP), kHostBp);
        same("DS", s.reg16(UC_X86_REG_DS), pcmodel::kHostDataSegment);
        same("SS", s.reg16(UC_X86_REG_SS), kHostStackSegment);
        same("SP (argument words removed)", s.reg16(UC_X86_REG_SP), expected_sp);
        if (s.reg32(UC_X86_REG_EFLAGS) & kFlagDirection) problems << what << ": the direction flag is set on return\n";
        if (interrupts_before && !interrupts_after) problems << what << ": interrupts are left disabled\n";
    }
    if (s.not_8086) throw Not8086Error(problems.str());
    if (!problems.str().empty()) throw ConventionError(problems.str());
    return CallResult{s.reg16(UC_X86_REG_AX), s.reg16(UC_X86_REG_DX)};
}

// A routine that runs longer than this many instructions counts as a runaway
// (a bound on instructions needs no timer thread for every call).
constexpr uint64_t kNearCallInstructions = 20'000'000;

EmulatorEngine::Registers86 EmulatorEngine::call_near86(uint16_t offset, const Registers86& in) {
    State& s = *s_;
    pcmodel::Machine& m = s.machine;
    const uint16_t load = m.load_segment();
    s.what = "8086 routine at " + hex4(offset);
    s.faults.clear();
    // The return address is the image's `retf` at the start of the return
    // stubs; the emulation stops on reaching it, before it runs.
    const FarPtr stop{mcga::kReturnStubsOffset, load};
    const uint16_t sp = static_cast<uint16_t>(kHostStackTop - 2);
    m.write16(FarPtr{sp, kHostStackSegment}, stop.off);
    s.host_stack = HostRange{pcmodel::linear(kHostStackSegment, sp) - kHostStackWindow, kHostStackWindow};
    s.set(UC_X86_REG_CS, load);
    s.set(UC_X86_REG_EIP, offset);
    s.set(UC_X86_REG_SS, kHostStackSegment);
    s.set(UC_X86_REG_ESP, sp);
    s.set(UC_X86_REG_DS, s.data_segment);
    s.set(UC_X86_REG_ES, in.es);
    const std::pair<int, uint16_t> regs[] = {{UC_X86_REG_EAX, in.ax}, {UC_X86_REG_EBX, in.bx}, {UC_X86_REG_ECX, in.cx},
                                             {UC_X86_REG_EDX, in.dx}, {UC_X86_REG_ESI, in.si}, {UC_X86_REG_EDI, in.di},
                                             {UC_X86_REG_EBP, in.bp}};
    for (const auto& [id, v] : regs) s.set(id, v);
    s.set(UC_X86_REG_EFLAGS, 0x0002 | kFlagInterrupt);
    const uc_err err = uc_emu_start(s.uc, offset, pcmodel::linear(stop), 0, kNearCallInstructions);
    s.out_ranges.clear();
    std::string problems;
    for (const std::string& f : s.faults) problems += f + "\n";
    if (err != UC_ERR_OK) problems += s.what + ": " + uc_strerror(err) + "\n";
    if (problems.empty() && (s.reg16(UC_X86_REG_IP) != stop.off || s.reg16(UC_X86_REG_CS) != load ||
                             s.reg16(UC_X86_REG_SP) != static_cast<uint16_t>(sp + 2)))
        problems += s.what + ": did not return (stopped at " + s.where() + ")\n";
    if (s.reg16(UC_X86_REG_DS) != s.data_segment) problems += s.what + ": DS changed\n";
    if (s.reg32(UC_X86_REG_EFLAGS) & kFlagDirection) problems += s.what + ": the direction flag is set on return\n";
    if (!problems.empty()) throw ConventionError(problems);
    Registers86 out;
    out.ax = s.reg16(UC_X86_REG_AX);
    out.bx = s.reg16(UC_X86_REG_BX);
    out.cx = s.reg16(UC_X86_REG_CX);
    out.dx = s.reg16(UC_X86_REG_DX);
    out.si = s.reg16(UC_X86_REG_SI);
    out.di = s.reg16(UC_X86_REG_DI);
    out.bp = s.reg16(UC_X86_REG_BP);
    out.es = s.reg16(UC_X86_REG_ES);
    out.carry = (s.reg32(UC_X86_REG_EFLAGS) & kFlagCarry) != 0;
    return out;
}

std::unique_ptr<Engine> make_emulator_engine() { return std::make_unique<EmulatorEngine>(); }

}  // namespace host
