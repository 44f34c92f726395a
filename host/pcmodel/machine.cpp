#include "pcmodel/machine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "image/image_size.h"

namespace pcmodel {

namespace {
thread_local Machine* g_machine = nullptr;

std::string hex4(uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}
}  // namespace

Machine::Machine(uint16_t image_paragraphs)
    : mem_(kMemoryBytes, 0), driver_(std::make_unique<mcga::DriverData>()),
      data_segment_(static_cast<uint16_t>(kLoadSegment + mcga::kImageCodeParagraphs)) {
    // Host block from the first MCB up to the driver's MCB, then the
    // driver's block, then all the rest free.
    const uint16_t driver_mcb = kLoadSegment - 1;
    write_mcb(kArenaFirstMcb, 'M', kHostPsp, static_cast<uint16_t>(driver_mcb - kArenaFirstMcb - 1));
    write_mcb(driver_mcb, 'M', kHostPsp, image_paragraphs);
    const uint16_t free_mcb = static_cast<uint16_t>(kLoadSegment + image_paragraphs);
    write_mcb(free_mcb, 'Z', 0, static_cast<uint16_t>(kArenaEnd - free_mcb - 1));
    // Text mode: blank cells with the usual attribute.
    for (uint32_t i = 0; i < 4000; i += 2) {
        mem_[0xB8000 + i] = ' ';
        mem_[0xB8000 + i + 1] = 0x07;
    }
}

uint16_t Machine::read16(FarPtr p) const {
    return static_cast<uint16_t>(read8(linear(p)) | (read8(linear(p.seg, static_cast<uint16_t>(p.off + 1))) << 8));
}

void Machine::write16(FarPtr p, uint16_t v) {
    write8(linear(p), static_cast<uint8_t>(v));
    write8(linear(p.seg, static_cast<uint16_t>(p.off + 1)), static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> Machine::read_bytes(FarPtr p, size_t n) const {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = read8(linear(p.seg, static_cast<uint16_t>(p.off + i)));
    return out;
}

void Machine::write_bytes(FarPtr p, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) write8(linear(p.seg, static_cast<uint16_t>(p.off + i)), bytes[i]);
}

std::vector<uint8_t> Machine::frame_buffer() const {
    if (!window_decoded() && picture_kept_)
        return std::vector<uint8_t>(hidden_.begin(), hidden_.begin() + mcga::kFrameBufferBytes);
    return std::vector<uint8_t>(mem_.begin() + kWindowBegin, mem_.begin() + kWindowBegin + mcga::kFrameBufferBytes);
}

// ---------------------------------------------------------------- DOS arena

void Machine::write_mcb(uint16_t mcb, char type, uint16_t owner, uint16_t size) {
    const uint32_t a = linear(mcb, 0);
    mem_[a] = static_cast<uint8_t>(type);
    mem_[a + 1] = static_cast<uint8_t>(owner);
    mem_[a + 2] = static_cast<uint8_t>(owner >> 8);
    mem_[a + 3] = static_cast<uint8_t>(size);
    mem_[a + 4] = static_cast<uint8_t>(size >> 8);
}

bool Machine::mcb_valid(uint16_t mcb) const {
    const uint8_t t = mem_[linear(mcb, 0)];
    return t == 'M' || t == 'Z';
}

std::vector<MemoryBlock> Machine::blocks() const {
    std::vector<MemoryBlock> out;
    uint16_t mcb = kArenaFirstMcb;
    for (int guard = 0; guard < 4096; ++guard) {
        if (!mcb_valid(mcb)) break;
        const uint32_t a = linear(mcb, 0);
        MemoryBlock b{mcb, static_cast<uint16_t>(mem_[a + 1] | (mem_[a + 2] << 8)),
                      static_cast<uint16_t>(mem_[a + 3] | (mem_[a + 4] << 8)), mem_[a] == 'Z'};
        out.push_back(b);
        if (b.last) break;
        mcb = static_cast<uint16_t>(mcb + b.size + 1);
    }
    return out;
}

bool Machine::coalesce_free_after(uint16_t mcb) {
    for (;;) {
        const uint32_t a = linear(mcb, 0);
        if (mem_[a] == 'Z') return true;
        const uint16_t size = static_cast<uint16_t>(mem_[a + 3] | (mem_[a + 4] << 8));
        const uint16_t next = static_cast<uint16_t>(mcb + size + 1);
        if (!mcb_valid(next)) return false;
        const uint32_t n = linear(next, 0);
        const uint16_t next_owner = static_cast<uint16_t>(mem_[n + 1] | (mem_[n + 2] << 8));
        if (next_owner != 0) return true;
        const uint16_t next_size = static_cast<uint16_t>(mem_[n + 3] | (mem_[n + 4] << 8));
        const uint16_t owner = static_cast<uint16_t>(mem_[a + 1] | (mem_[a + 2] << 8));
        write_mcb(mcb, static_cast<char>(mem_[n]), owner, static_cast<uint16_t>(size + next_size + 1));
    }
}

DosResult Machine::dos_alloc(uint16_t paragraphs) {
    uint16_t largest = 0;
    uint16_t mcb = kArenaFirstMcb;
    for (;;) {
        if (!mcb_valid(mcb)) {
            log("48h " + hex4(paragraphs) + " -> error 7");
            return DosResult{false, kErrArenaTrashed, 0};
        }
        const uint32_t a = linear(mcb, 0);
        uint16_t owner = static_cast<uint16_t>(mem_[a + 1] | (mem_[a + 2] << 8));
        if (owner == 0 && !coalesce_free_after(mcb)) return DosResult{false, kErrArenaTrashed, 0};
        const char type = static_cast<char>(mem_[a]);
        const uint16_t size = static_cast<uint16_t>(mem_[a + 3] | (mem_[a + 4] << 8));
        if (owner == 0) {
            if (size >= paragraphs) {
                if (size > paragraphs) {
                    const uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
                    write_mcb(rest, type, 0, static_cast<uint16_t>(size - paragraphs - 1));
                    write_mcb(mcb, 'M', kHostPsp, paragraphs);
                } else {
                    write_mcb(mcb, type, kHostPsp, paragraphs);
                }
                const uint16_t seg = static_cast<uint16_t>(mcb + 1);
                log("48h " + hex4(paragraphs) + " -> " + hex4(seg));
                return DosResult{true, seg, 0};
            }
            if (size > largest) largest = size;
        }
        if (type == 'Z') break;
        mcb = static_cast<uint16_t>(mcb + size + 1);
    }
    log("48h " + hex4(paragraphs) + " -> error 8, largest " + hex4(largest));
    return DosResult{false, kErrNoMemory, largest};
}

DosResult Machine::dos_free(uint16_t segment) {
    const uint16_t mcb = static_cast<uint16_t>(segment - 1);
    if (!mcb_valid(mcb)) {
        log("49h " + hex4(segment) + " -> error 9");
        return DosResult{false, kErrBadBlock, 0};
    }
    const uint32_t a = linear(mcb, 0);
    mem_[a + 1] = 0;
    mem_[a + 2] = 0;
    log("49h " + hex4(segment));
    return DosResult{true, 0, 0};
}

DosResult Machine::dos_resize(uint16_t segment, uint16_t paragraphs) {
    const uint16_t mcb = static_cast<uint16_t>(segment - 1);
    if (!mcb_valid(mcb)) {
        log("4Ah " + hex4(segment) + " " + hex4(paragraphs) + " -> error 9");
        return DosResult{false, kErrBadBlock, 0};
    }
    // What the block could grow to: itself and the free blocks after it.
    uint16_t available = 0;
    for (const MemoryBlock& b : blocks()) {
        if (b.mcb < mcb) continue;
        if (b.mcb == mcb) { available = b.size; if (b.last) break; continue; }
        if (b.owner != 0) break;
        available = static_cast<uint16_t>(available + b.size + 1);
        if (b.last) break;
    }
    if (paragraphs > available) {
        log("4Ah " + hex4(segment) + " " + hex4(paragraphs) + " -> error 8, largest " + hex4(available));
        return DosResult{false, kErrNoMemory, available};
    }
    if (!coalesce_free_after(mcb)) return DosResult{false, kErrArenaTrashed, 0};
    const uint32_t a = linear(mcb, 0);
    const char type = static_cast<char>(mem_[a]);
    const uint16_t owner = static_cast<uint16_t>(mem_[a + 1] | (mem_[a + 2] << 8));
    const uint16_t size = static_cast<uint16_t>(mem_[a + 3] | (mem_[a + 4] << 8));
    if (paragraphs < size) {
        const uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
        write_mcb(rest, type, 0, static_cast<uint16_t>(size - paragraphs - 1));
        write_mcb(mcb, 'M', owner, paragraphs);
    }
    log("4Ah " + hex4(segment) + " " + hex4(paragraphs));
    return DosResult{true, 0, 0};
}

void Machine::dos_print(FarPtr text) {
    std::string line;
    for (uint32_t i = 0; i < 0x10000; ++i) {
        const uint8_t c = read8(linear(text.seg, static_cast<uint16_t>(text.off + i)));
        if (c == '$') break;
        line.push_back(static_cast<char>(c));
    }
    printed_ += line;
    log("09h " + hex4(text.seg) + ":" + hex4(text.off));
}

DosResult Machine::dos_create(FarPtr name) {
    std::string n;
    for (uint16_t i = 0; i < 128; ++i) {
        const uint8_t c = read8(linear(name.seg, static_cast<uint16_t>(name.off + i)));
        if (c == 0) break;
        n.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    if (refuse_files_ || n.empty()) {
        log("3Ch " + n + " -> error 5");
        return DosResult{false, 5, 0};
    }
    uint16_t handle = 5;
    while (open_files_.count(handle)) ++handle;
    open_files_[handle] = n;
    files_[n].clear();
    log("3Ch " + n + " -> " + hex4(handle));
    return DosResult{true, handle, 0};
}

DosResult Machine::dos_write(uint16_t handle, FarPtr data, uint16_t count) {
    const auto it = open_files_.find(handle);
    if (it == open_files_.end()) {
        log("40h " + hex4(handle) + " -> error 6");
        return DosResult{false, 6, 0};
    }
    size_t used = 0;
    for (const auto& [name, bytes] : files_) used += bytes.size();
    const size_t room = used >= disk_limit_ ? 0 : disk_limit_ - used;
    const uint16_t n = static_cast<uint16_t>(count < room ? count : room);
    std::vector<uint8_t>& f = files_[it->second];
    for (uint16_t i = 0; i < n; ++i) f.push_back(read8(linear(data.seg, static_cast<uint16_t>(data.off + i))));
    log("40h " + hex4(handle) + " " + hex4(count) + " -> " + hex4(n));
    return DosResult{true, n, 0};
}

DosResult Machine::dos_close(uint16_t handle) {
    if (open_files_.erase(handle) == 0) {
        log("3Eh " + hex4(handle) + " -> error 6");
        return DosResult{false, 6, 0};
    }
    log("3Eh " + hex4(handle));
    return DosResult{true, 0, 0};
}

const std::vector<uint8_t>* Machine::file(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

void Machine::limit_free_memory(uint16_t paragraphs) {
    std::vector<MemoryBlock> chain = blocks();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it->owner != 0) continue;
        if (it->size <= paragraphs) return;
        const uint16_t taken = static_cast<uint16_t>(it->mcb + paragraphs + 1);
        write_mcb(taken, it->last ? 'Z' : 'M', kOtherOwner, static_cast<uint16_t>(it->size - paragraphs - 1));
        write_mcb(it->mcb, 'M', 0, paragraphs);
        return;
    }
}

// ---------------------------------------------------------------- video BIOS

void Machine::bios_get_mode(uint8_t& mode, uint8_t& page) const {
    mode = video_mode_;
    page = video_page_;
}

void Machine::follow_window(uint8_t mode) {
    if (decodes_window(mode) == window_decoded()) return;
    std::swap_ranges(hidden_.begin(), hidden_.end(), mem_.begin() + kWindowBegin);
    if (decodes_window(mode)) picture_kept_ = true;
}

void Machine::set_video_state(uint8_t mode, uint8_t page) {
    follow_window(mode);
    video_mode_ = mode;
    video_page_ = page;
}

void Machine::bios_set_mode(uint8_t mode) {
    video_log_.push_back(VideoEvent{VideoEvent::SetMode, mode, 0, 0});
    const uint8_t m = mode & 0x7F;  // bit 7 asks the BIOS to keep the screen
    follow_window(m);
    video_mode_ = m;
    video_page_ = 0;
    cursor_.fill({0, 0});
    if (mode & 0x80) return;
    if (decodes_window(m)) {
        std::fill(mem_.begin() + kWindowBegin, mem_.begin() + kWindowBegin + kWindowBytes, 0);
    } else if (m <= 0x03 || m == 0x07) {
        for (uint32_t i = 0; i < 4000; i += 2) {
            mem_[0xB8000 + i] = ' ';
            mem_[0xB8000 + i + 1] = 0x07;
        }
    }
}

void Machine::bios_set_page(uint8_t page) {
    video_log_.push_back(VideoEvent{VideoEvent::SetPage, page, 0, 0});
    video_page_ = page;
}

void Machine::bios_set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    video_log_.push_back(VideoEvent{VideoEvent::SetCursor, page, row, column});
    cursor_[page & 7] = {row, column};
}

// ---------------------------------------------------------------- current machine

CurrentMachine::CurrentMachine(Machine& m)
    : previous_(g_machine), previous_driver_(mcga::g_current_driver), previous_frame_buffer_(mcga::platform::native::frame_buffer) {
    g_machine = &m;
    mcga::g_current_driver = &m.driver();
    mcga::platform::native::frame_buffer = m.memory() + 0xA0000;
}

CurrentMachine::~CurrentMachine() {
    g_machine = previous_;
    mcga::g_current_driver = previous_driver_;
    mcga::platform::native::frame_buffer = previous_frame_buffer_;
}

Machine* current_machine() { return g_machine; }

}  // namespace pcmodel
