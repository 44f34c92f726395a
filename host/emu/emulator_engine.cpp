#include "emu/emulator_engine.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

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
    uc_hook hooks[3] = {};
    uc_hook counter = 0;
    bool counting = false;
    uint64_t instructions = 0;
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
    static void on_write(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* user) {
        State& s = *static_cast<State*>(user);
        const uint32_t lin = static_cast<uint32_t>(address), n = static_cast<uint32_t>(size);
        if (lin >= 0xA0000 && lin + n <= 0xA0000 + mcga::kFrameBufferBytes) return;  // the common case
        // A push below the stack's base lands in the data part: look at SP
        // only for writes there.
        const uint32_t data = pcmodel::linear(s.data_segment, 0);
        if (lin >= data && lin < data + s.data_bytes && s.reg16(UC_X86_REG_SS) == s.data_segment &&
            s.reg16(UC_X86_REG_SP) < s.stack_base()) {
            s.fault(s.what + ": the driver's stack overflows (SP " + hex4(s.reg16(UC_X86_REG_SP)) + ", stack from " +
                    hex4(s.stack_base()) + ") at " + s.where());
            return;
        }
        if (!s.writable(lin, n))
            s.fault(s.what + ": stray write of " + std::to_string(size) + " byte(s) at linear " + hex4(lin) + " from " +
                    s.where());
    }
    static void on_code(uc_engine*, uint64_t, uint32_t, void* user) { ++static_cast<State*>(user)->instructions; }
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
    check(uc_mem_map_ptr(s.uc, 0, pcmodel::kMemoryBytes, UC_PROT_ALL, mem), "map memory");
    check(uc_mem_map_ptr(s.uc, pcmodel::kMemoryBytes, s.hma.size(), UC_PROT_ALL, s.hma.data()), "map HMA");
    check(uc_hook_add(s.uc, &s.hooks[0], UC_HOOK_INTR, reinterpret_cast<void*>(&State::on_interrupt), &s, 1, 0),
          "interrupt hook");
    check(uc_hook_add(s.uc, &s.hooks[1], UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&State::on_write), &s, 1, 0),
          "write hook");
    check(uc_hook_add(s.uc, &s.hooks[2], UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&State::on_invalid), &s, 1, 0),
          "invalid access hook");
    mem[pcmodel::linear(kReturnAddress)] = 0xF4;  // hlt, should the stop address ever be passed
}

EmulatorEngine::~EmulatorEngine() {
    if (s_->uc) uc_close(s_->uc);
}

pcmodel::Machine& EmulatorEngine::machine() { return s_->machine; }
const MzHeader& EmulatorEngine::header() const { return s_->header; }
uint16_t EmulatorEngine::data_segment() const { return s_->data_segment; }
uint32_t EmulatorEngine::data_bytes() const { return s_->data_bytes; }
std::vector<std::pair<uint16_t, uint16_t>> EmulatorEngine::driver_blocks() const { return s_->blocks; }

void EmulatorEngine::count_instructions(bool on) {
    State& s = *s_;
    if (on == s.counting) return;
    if (on) {
        if (uc_hook_add(s.uc, &s.counter, UC_HOOK_CODE, reinterpret_cast<void*>(&State::on_code), &s, 1, 0) != UC_ERR_OK)
            throw std::runtime_error("unicorn: cannot count instructions");
    } else {
        uc_hook_del(s.uc, s.counter);
    }
    s.counting = on;
}

uint64_t EmulatorEngine::last_instructions() const { return s_->instructions; }

void EmulatorEngine::set_call_timeout(std::chrono::milliseconds limit) {
    s_->timeout_micros = static_cast<uint64_t>(limit.count()) * 1000;
}

void EmulatorEngine::set_instruction_limit(uint64_t instructions) { s_->instruction_limit = instructions; }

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
    s.what = what;
    s.faults.clear();
    s.instructions = 0;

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

    const uc_err err = uc_emu_start(s.uc, target.off, pcmodel::linear(kReturnAddress),
                                    s.instruction_limit ? 0 : s.timeout_micros, s.instruction_limit);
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
                     << "; a timeout or a wrong return)\n";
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
    if (!problems.str().empty()) throw ConventionError(problems.str());
    return CallResult{s.reg16(UC_X86_REG_AX), s.reg16(UC_X86_REG_DX)};
}

uint32_t EmulatorEngine::call_internal(uint16_t offset, const std::vector<uint32_t>& args) {
    State& s = *s_;
    pcmodel::Machine& m = s.machine;
    const uint16_t load = m.load_segment();
    s.what = "routine at " + hex4(offset);
    s.faults.clear();
    // The return address is the image's `retf` at the start of the return
    // stubs; the emulation stops on reaching it, before it runs.
    const FarPtr stop{mcga::kReturnStubsOffset, load};
    uint16_t sp = static_cast<uint16_t>(s.data_bytes - 16);
    auto push32 = [&](uint32_t v) {
        sp = static_cast<uint16_t>(sp - 4);
        m.write16(FarPtr{sp, s.data_segment}, static_cast<uint16_t>(v));
        m.write16(FarPtr{static_cast<uint16_t>(sp + 2), s.data_segment}, static_cast<uint16_t>(v >> 16));
    };
    for (auto it = args.rbegin(); it != args.rend(); ++it) push32(*it);
    push32(stop.off);
    s.host_stack = HostRange{};
    s.set(UC_X86_REG_CS, load);
    s.set(UC_X86_REG_EIP, offset);
    for (int r : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) s.set(r, s.data_segment);
    s.set(UC_X86_REG_FS, 0xA000);
    s.set(UC_X86_REG_ESP, sp);
    s.set(UC_X86_REG_EFLAGS, 0x0002 | kFlagInterrupt);
    const uc_err err = uc_emu_start(s.uc, offset, pcmodel::linear(stop), kCallTimeoutMicros, 0);
    s.out_ranges.clear();
    std::string problems;
    for (const std::string& f : s.faults) problems += f + "\n";
    if (err != UC_ERR_OK) problems += s.what + ": " + uc_strerror(err) + "\n";
    if (problems.empty() && (s.reg16(UC_X86_REG_IP) != stop.off || s.reg16(UC_X86_REG_CS) != load))
        problems += s.what + ": did not return (stopped at " + s.where() + ")\n";
    if (s.reg32(UC_X86_REG_EFLAGS) & kFlagDirection) problems += s.what + ": the direction flag is set on return\n";
    if (!problems.empty()) throw ConventionError(problems);
    return s.reg32(UC_X86_REG_EAX);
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
