// A memory-backed model of the PC the driver runs on: 1 MiB of real-mode
// memory, an MS-DOS memory arena of memory control blocks, a video BIOS and
// the mode 11h frame buffer at A000:0000. Tests and tools may create several
// independent machines in one process.
//
// Layout of a fresh machine:
//   0100:0000  MCB of the host program's block (owner kHostPsp)
//   0101:0000  the host program; host data is placed from kHostDataSegment on
//   load-1     MCB of the driver's block (the host allocated it to load the image)
//   load:0000  the driver image (kLoadSegment), kImageParagraphs long
//   ...        one free block up to kArenaEnd (9FFF:0000, as under DOSBox)
//
// The window at A000:0000 follows the video mode. In the EGA/VGA graphics
// modes (0Dh..13h) the adapter decodes it: processor accesses reach the
// frame buffer. In the text and CGA modes (00h..07h) it does not: the
// frame buffer keeps the picture last drawn in it while the processor
// reaches what lies behind the window, which on a real VGA is nothing
// (writes vanish, reads float) and under DOSBox is ordinary memory that
// keeps what is written there across mode changes. The model does as
// DOSBox does, so that all engines agree: memory() at 0xA0000 is always what
// the processor sees there, and the two stores are exchanged when the
// decoding changes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/driver_state.h"

namespace pcmodel {

using mcga::DosResult;
using mcga::FarPtr;

inline constexpr uint32_t kMemoryBytes = 1u << 20;
inline constexpr uint16_t kArenaFirstMcb = 0x0100;
inline constexpr uint16_t kHostPsp = 0x0101;
inline constexpr uint16_t kHostDataSegment = 0x1000;  // 64 KiB for strings, images, out-parameters
inline constexpr uint16_t kLoadSegment = 0x2000;
// First paragraph past the arena. DOSBox ends conventional memory one
// paragraph below A000h (it keeps 9FFFh for the link to upper memory); the
// model ends there too, so blocks placed high in free memory get the same
// segments in both.
inline constexpr uint16_t kArenaEnd = 0x9FFF;
inline constexpr uint16_t kOtherOwner = 0x0008;
inline constexpr uint32_t kWindowBegin = 0xA0000;  // the adapter's window, 64 KiB
inline constexpr uint32_t kWindowBytes = 0x10000;       // owner of blocks that belong to "the system"

inline constexpr uint32_t linear(uint16_t seg, uint16_t off) {
    return ((static_cast<uint32_t>(seg) << 4) + off) & (kMemoryBytes - 1);
}
inline constexpr uint32_t linear(FarPtr p) { return linear(p.seg, p.off); }

// DOS error codes the arena reports.
inline constexpr uint16_t kErrArenaTrashed = 7;
inline constexpr uint16_t kErrNoMemory = 8;
inline constexpr uint16_t kErrBadBlock = 9;

struct VideoEvent {
    enum Kind { SetMode, SetPage, SetCursor } kind;
    uint8_t a, b, c;
    bool operator==(const VideoEvent&) const = default;
};

struct MemoryBlock {
    uint16_t mcb;     // segment of the control block
    uint16_t owner;   // 0 = free
    uint16_t size;    // paragraphs
    bool last;
};

class Machine {
public:
    // `image_paragraphs`: size of the block the host took to load the driver.
    explicit Machine(uint16_t image_paragraphs);

    // --- memory
    uint8_t* memory() { return mem_.data(); }
    const uint8_t* memory() const { return mem_.data(); }
    uint8_t read8(uint32_t lin) const { return mem_[lin & (kMemoryBytes - 1)]; }
    void write8(uint32_t lin, uint8_t v) { mem_[lin & (kMemoryBytes - 1)] = v; }
    uint16_t read16(FarPtr p) const;
    void write16(FarPtr p, uint16_t v);
    std::vector<uint8_t> read_bytes(FarPtr p, size_t n) const;
    void write_bytes(FarPtr p, const std::vector<uint8_t>& bytes);
    // The screen: the frame buffer while the adapter decodes A000h; out of
    // such a mode, the picture the frame buffer kept, or, if the adapter has
    // not been in such a mode yet, what the processor reads at A000h (where
    // a host that draws before it enters graphics mode finds its pixels).
    std::vector<uint8_t> frame_buffer() const;
    // One byte of that screen, offset 0..38399.
    uint8_t screen_byte(uint16_t off) const {
        return !window_decoded() && picture_kept_ ? hidden_[off] : mem_[kWindowBegin + off];
    }
    // Whether processor accesses at A000h reach the frame buffer now.
    bool window_decoded() const { return decodes_window(video_mode_); }
    static bool decodes_window(uint8_t mode) { return mode >= 0x0D && mode <= 0x13; }
    // The store not in the window now: the frame buffer kept out of the
    // graphics modes, or the ordinary memory behind the window in them
    // (64 KiB each).
    const std::vector<uint8_t>& hidden_window() const { return hidden_; }

    // --- MS-DOS services (int 21h)
    DosResult dos_alloc(uint16_t paragraphs);              // 48h, first fit
    DosResult dos_free(uint16_t segment);                  // 49h
    DosResult dos_resize(uint16_t segment, uint16_t paragraphs); // 4Ah
    void dos_print(FarPtr text);                           // 09h
    const std::string& printed() const { return printed_; }
    // Shrinks the free memory so that the largest free block has
    // `paragraphs` paragraphs: the top of the last free block is given to
    // another owner.
    void limit_free_memory(uint16_t paragraphs);
    // The chain of memory control blocks, first to last.
    std::vector<MemoryBlock> blocks() const;
    // Files (3Ch create, 40h write, 3Eh close) on an in-memory disk, by the
    // name as given, upper-cased. Handles count from 5 as under DOS.
    DosResult dos_create(FarPtr name);
    DosResult dos_write(uint16_t handle, FarPtr data, uint16_t count);
    DosResult dos_close(uint16_t handle);
    // The file's bytes, or null when there is no such file.
    const std::vector<uint8_t>* file(const std::string& name) const;
    // From now on creating a file fails (DOS error 5, access denied).
    void refuse_files() { refuse_files_ = true; }
    // The disk holds at most `bytes` bytes of all files; a write beyond
    // writes what fits, as DOS does on a full disk.
    void limit_disk(size_t bytes) { disk_limit_ = bytes; }
    // Every service call, in order ("48h 00A1 -> 9F5E", ...), for tests.
    const std::vector<std::string>& dos_log() const { return dos_log_; }

    // --- video BIOS (int 10h)
    void bios_get_mode(uint8_t& mode, uint8_t& page) const;
    void bios_set_mode(uint8_t mode);
    void bios_set_page(uint8_t page);
    void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column);
    uint8_t video_mode() const { return video_mode_; }
    uint8_t video_page() const { return video_page_; }
    std::pair<uint8_t, uint8_t> cursor(uint8_t page) const { return cursor_[page & 7]; }
    const std::vector<VideoEvent>& video_log() const { return video_log_; }
    // Sets what the BIOS reports before the driver enters graphics mode (the
    // window follows the mode; nothing is cleared).
    void set_video_state(uint8_t mode, uint8_t page);

    // --- the native driver instance of this machine
    mcga::DriverData& driver() { return *driver_; }
    uint16_t load_segment() const { return kLoadSegment; }
    uint16_t data_segment() const { return data_segment_; }
    void set_data_segment(uint16_t seg) { data_segment_ = seg; }
    bool interrupts_enabled() const { return interrupts_; }
    void set_interrupts(bool on) { interrupts_ = on; }

private:
    void write_mcb(uint16_t mcb, char type, uint16_t owner, uint16_t size);
    bool mcb_valid(uint16_t mcb) const;
    // Merges free blocks that follow `mcb` into it; returns false on a bad chain.
    bool coalesce_free_after(uint16_t mcb);
    void log(const std::string& line) { dos_log_.push_back(line); }
    // Exchanges the window with the hidden store when `mode` decodes A000h
    // and the current one does not, or the other way round.
    void follow_window(uint8_t mode);

    std::vector<uint8_t> mem_;
    std::unique_ptr<mcga::DriverData> driver_;
    std::string printed_;
    std::vector<std::string> dos_log_;
    uint8_t video_mode_ = 0x03;
    uint8_t video_page_ = 0;
    std::array<std::pair<uint8_t, uint8_t>, 8> cursor_{};
    std::vector<VideoEvent> video_log_;
    std::vector<uint8_t> hidden_ = std::vector<uint8_t>(kWindowBytes, 0);
    bool picture_kept_ = false;  // the frame buffer has been in the window
    uint16_t data_segment_;
    bool interrupts_ = true;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<uint16_t, std::string> open_files_;  // handle -> name
    bool refuse_files_ = false;
    size_t disk_limit_ = SIZE_MAX;
};

// Makes `m` the machine that the native platform provider and the native
// driver instance refer to on this thread, for the guard's lifetime.
class CurrentMachine {
public:
    explicit CurrentMachine(Machine& m);
    ~CurrentMachine();
    CurrentMachine(const CurrentMachine&) = delete;
    CurrentMachine& operator=(const CurrentMachine&) = delete;

private:
    Machine* previous_;
    mcga::DriverData* previous_driver_;
    uint8_t* previous_frame_buffer_;
};

Machine* current_machine();

}  // namespace pcmodel
