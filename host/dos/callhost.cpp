// CALLHOST.COM: loads MCGA640.DRV with DOS's own loader, installs it and
// replays a call list, writing every result and the screen to RESULTS.BIN
// (the formats are in lib/engine/call_list_format.h). The list is read as it
// is replayed, through one small buffer, and each step's host data comes with
// it, so a list of any length runs in the same memory.
//
// Memory is laid out as on the PC model, so that the blocks the driver takes
// from DOS get the same segments there and here: the program shrinks its
// block to end just below the load segment, takes the load block right
// there, and leaves everything above it free. The program itself, its stack
// and its buffers lie below the host data segment.
#include <stddef.h>
#include <stdint.h>

#include "dos.h"
#include "image/entry_table.h"
#include "lib/engine/call_list_format.h"

extern "C" char _end[];

namespace callhost {
namespace {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint8_t kGraphicsMode = 0x11;
constexpr uint8_t kLeaveGraphics = 1;
constexpr uint16_t kBannerEnd = 0x54;  // CR, LF and '$' end the banner at offsets 54h..56h
constexpr uint8_t kNearJump = 0xE9;

constexpr bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
static_assert(same_text(mcga::kEntryTable[kLeaveGraphics].name, "leave_graphics"));

const char kLeftName[] = "LEFT.BIN";
const char kPrintedName[] = "PRINTED.TMP";

// ---------------------------------------------------------------- messages

struct Message {
    char text[120];
    uint8_t length;

    Message& add(const char* s) {
        while (*s && length < sizeof text) text[length++] = *s++;
        return *this;
    }
    Message& hex(uint16_t v) {
        static const char digits[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) {
            if (length < sizeof text) text[length++] = digits[(v >> shift) & 15];
        }
        return add("h");
    }
};

Message g_error;

// Starts the failure message; run() returns false with it.
Message& fail(const char* s) {
    g_error.length = 0;
    return g_error.add(s);
}

// ---------------------------------------------------------------- DOS

bool dos(Regs& r) {
    dos_int21(&r);
    return (r.flags & kCarry) == 0;
}

bool open_file(const char* name, uint16_t& handle, uint16_t& error) {
    Regs r = regs(0x3D00);
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    const bool ok = dos(r);
    (ok ? handle : error) = r.ax;
    return ok;
}

bool create_file(const char* name, uint16_t& handle, uint16_t& error) {
    Regs r = regs(0x3C00);
    r.cx = 0;
    r.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    const bool ok = dos(r);
    (ok ? handle : error) = r.ax;
    return ok;
}

void close_file(uint16_t handle) {
    Regs r = regs(0x3E00);
    r.bx = handle;
    dos(r);
}

// Reads up to `count` bytes to seg:off; returns the bytes read, or -1.
int32_t read_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    Regs r = regs(0x3F00);
    r.bx = handle;
    r.cx = count;
    r.ds = seg;
    r.dx = off;
    return dos(r) ? r.ax : -1;
}

bool write_far(uint16_t handle, uint16_t seg, uint16_t off, uint16_t count) {
    Regs r = regs(0x4000);
    r.bx = handle;
    r.cx = count;
    r.ds = seg;
    r.dx = off;
    return dos(r) && r.ax == count;
}

// Moves the file pointer (AL = 0 from the start, 1 from here, 2 from the end); returns the new position.
bool seek(uint16_t handle, uint8_t from, uint32_t& position) {
    Regs r = regs(static_cast<uint16_t>(0x4200 | from));
    r.bx = handle;
    r.cx = 0;
    r.dx = 0;
    if (!dos(r)) return false;
    position = (static_cast<uint32_t>(r.dx) << 16) | r.ax;
    return true;
}

uint16_t offset_of(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

void print(const char* s, uint8_t length) {
    write_far(2, own_segment(), offset_of(s), length);
}

uint8_t video_mode() {
    Regs r = regs(0x0F00);
    bios_int10(&r);
    return static_cast<uint8_t>(r.ax);
}

// ---------------------------------------------------------------- buffered files

class Reader {
public:
    bool open(const char* name, uint16_t& error) { return open_file(name, handle_, error); }
    void close() { close_file(handle_); }
    bool get8(uint8_t& v) {
        if (at_ == filled_) {
            const int32_t n = read_far(handle_, own_segment(), offset_of(buffer_), sizeof buffer_);
            if (n <= 0) return false;
            filled_ = static_cast<uint16_t>(n);
            at_ = 0;
        }
        v = buffer_[at_++];
        return true;
    }
    bool get16(uint16_t& v) {
        uint8_t lo, hi;
        if (!get8(lo) || !get8(hi)) return false;
        v = static_cast<uint16_t>(lo | (hi << 8));
        return true;
    }
    // The next n bytes to seg:off.
    bool get_far(uint16_t seg, uint16_t off, uint16_t n) {
        while (n) {
            if (at_ == filled_) {
                const int32_t got = read_far(handle_, own_segment(), offset_of(buffer_), sizeof buffer_);
                if (got <= 0) return false;
                filled_ = static_cast<uint16_t>(got);
                at_ = 0;
            }
            uint16_t chunk = static_cast<uint16_t>(filled_ - at_);
            if (chunk > n) chunk = n;
            for (uint16_t i = 0; i < chunk; ++i) poke8(seg, static_cast<uint16_t>(off + i), buffer_[at_ + i]);
            at_ = static_cast<uint16_t>(at_ + chunk);
            off = static_cast<uint16_t>(off + chunk);
            n = static_cast<uint16_t>(n - chunk);
        }
        return true;
    }

private:
    uint16_t handle_;
    uint16_t at_, filled_;
    uint8_t buffer_[512];
};

class Writer {
public:
    bool create(const char* name) {
        uint16_t error;
        failed_ = !create_file(name, handle_, error);
        return !failed_;
    }
    bool ok() const { return !failed_; }
    void put8(uint8_t v) {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = v;
    }
    void put16(uint16_t v) {
        put8(static_cast<uint8_t>(v));
        put8(static_cast<uint8_t>(v >> 8));
    }
    void put(const uint8_t* bytes, uint16_t n) {
        for (uint16_t i = 0; i < n; ++i) put8(bytes[i]);
    }
    void put_far(uint16_t seg, uint16_t off, uint16_t n) {
        flush();
        if (!failed_ && !write_far(handle_, seg, off, n)) failed_ = true;
    }
    bool close() {
        flush();
        close_file(handle_);
        return !failed_;
    }

private:
    void flush() {
        if (used_ && !failed_ && !write_far(handle_, own_segment(), offset_of(buffer_), used_)) failed_ = true;
        used_ = 0;
    }
    uint16_t handle_;
    uint16_t used_;
    bool failed_;
    uint8_t buffer_[512];
};

// ---------------------------------------------------------------- the run

struct Run {
    uint16_t load_segment, load_paragraphs, data_segment, data_bytes;
    uint16_t table_segment, table_offset;
    bool installed, entered_graphics, have_left;
};

Reader g_in;
Writer g_out;
Run g_run;
uint8_t g_bytes[512];

// Checks the MZ header against the load block before DOS writes anything.
bool check_image() {
    uint16_t handle, error;
    if (!open_file(callhost::kDriverName, handle, error)) {
        fail("cannot open MCGA640.DRV: DOS error ").hex(error);
        return false;
    }
    const int32_t got = read_far(handle, own_segment(), offset_of(g_bytes), 28);
    uint32_t size = 0;
    const bool sized = seek(handle, 2, size);
    close_file(handle);
    if (got < 28 || g_bytes[0] != 'M' || g_bytes[1] != 'Z' || !sized) {
        fail("MCGA640.DRV is not an MS-DOS executable");
        return false;
    }
    auto word = [](int at) { return static_cast<uint16_t>(g_bytes[at] | (g_bytes[at + 1] << 8)); };
    const uint16_t last_page = word(2), pages = word(4), header_paragraphs = word(8);
    const uint32_t file_bytes = last_page ? (static_cast<uint32_t>(pages) - 1) * 512 + last_page
                                          : static_cast<uint32_t>(pages) * 512;
    const uint32_t header_bytes = static_cast<uint32_t>(header_paragraphs) * 16;
    if (size < file_bytes) {
        fail("MCGA640.DRV is truncated: ").hex(static_cast<uint16_t>(size)).add(" bytes of ").hex(static_cast<uint16_t>(file_bytes));
        return false;
    }
    if (file_bytes <= header_bytes) {
        fail("MCGA640.DRV has no load image");
        return false;
    }
    const uint32_t image_paragraphs = (file_bytes - header_bytes + 15) / 16;
    if (image_paragraphs > g_run.load_paragraphs) {
        fail("MCGA640.DRV needs ").hex(static_cast<uint16_t>(image_paragraphs)).add(" paragraphs, its load block has ").hex(g_run.load_paragraphs);
        return false;
    }
    return true;
}

bool load_driver() {
    if (!check_image()) return false;
    Regs r = regs(0x4800);
    r.bx = g_run.load_paragraphs;
    if (!dos(r)) {
        fail("cannot allocate the load block: DOS error ").hex(r.ax);
        return false;
    }
    if (r.ax != g_run.load_segment) {
        fail("the load block lies at ").hex(r.ax).add(", not at ").hex(g_run.load_segment);
        return false;
    }
    // Load overlay: the image goes to the load segment, relocated by it.
    uint16_t params[2] = {g_run.load_segment, g_run.load_segment};
    r = regs(0x4B03);
    r.dx = offset_of(callhost::kDriverName);
    r.bx = offset_of(params);
    if (!dos(r)) {
        fail("DOS cannot load MCGA640.DRV: error ").hex(r.ax);
        return false;
    }
    const uint16_t s = g_run.load_segment;
    if (peek8(s, 0) != kNearJump || peek8(s, kBannerEnd) != '\r' || peek8(s, kBannerEnd + 1) != '\n' ||
        peek8(s, kBannerEnd + 2) != '$') {
        fail("MCGA640.DRV does not start with the jump to install and the banner");
        return false;
    }
    return true;
}

// The frame buffer, or the picture leave_graphics left behind once the
// display has gone back to text.
// A tag of 0 writes none.
void put_screen(uint8_t tag) {
    if (tag) g_out.put8(tag);
    uint16_t handle, error;
    if (video_mode() != kGraphicsMode && g_run.have_left && open_file(kLeftName, handle, error)) {
        uint16_t copied = 0;
        while (copied < callhost::kFrameBufferBytes) {
            const int32_t n = read_far(handle, own_segment(), offset_of(g_bytes), sizeof g_bytes);
            if (n <= 0) break;
            g_out.put(g_bytes, static_cast<uint16_t>(n));
            copied = static_cast<uint16_t>(copied + n);
        }
        close_file(handle);
        for (; copied < callhost::kFrameBufferBytes; ++copied) g_out.put8(0);
        return;
    }
    g_out.put_far(kVideoSegment, 0, callhost::kFrameBufferBytes);
}

// The snapshot's file name, handed back before its screen.
bool snapshot() {
    uint16_t n;
    if (!g_in.get16(n)) return false;
    g_out.put8(callhost::kRecordSnapshot);
    g_out.put16(n);
    for (uint16_t i = 0; i < n; ++i) {
        uint8_t b;
        if (!g_in.get8(b)) return false;
        g_out.put8(b);
    }
    put_screen(0);
    return true;
}

void keep_left_picture() {
    uint16_t handle, error;
    if (!create_file(kLeftName, handle, error)) return;
    g_run.have_left = write_far(handle, kVideoSegment, 0, callhost::kFrameBufferBytes);
    close_file(handle);
}

// Install with the RequestBlock at data:request; what install prints is
// caught by pointing standard output at a file for the call.
bool install(uint16_t request) {
    uint16_t captured, error;
    if (!create_file(kPrintedName, captured, error)) {
        fail("cannot create PRINTED.TMP: DOS error ").hex(error);
        return false;
    }
    Regs r = regs(0x4500);
    r.bx = 1;
    const bool saved = dos(r);
    const uint16_t stdout_copy = r.ax;
    r = regs(0x4600);
    r.bx = captured;
    r.cx = 1;
    const bool redirected = saved && dos(r);

    const uint16_t args[2] = {g_run.data_segment, request};
    const uint32_t result = far_call(g_run.load_segment, 0, args, 2);

    if (saved) {
        r = regs(0x4600);
        r.bx = stdout_copy;
        r.cx = 1;
        dos(r);
        close_file(stdout_copy);
    }
    uint32_t printed = 0, start = 0;
    seek(captured, 1, printed);
    seek(captured, 0, start);
    if (printed > sizeof g_bytes) printed = sizeof g_bytes;
    const int32_t n = redirected ? read_far(captured, own_segment(), offset_of(g_bytes), static_cast<uint16_t>(printed)) : 0;
    close_file(captured);

    g_out.put8(callhost::kRecordInstall);
    g_out.put16(static_cast<uint16_t>(result));
    for (uint16_t i = 0; i < 5; ++i) g_out.put16(peek16(g_run.data_segment, static_cast<uint16_t>(request + 2 * i)));
    g_out.put16(n > 0 ? static_cast<uint16_t>(n) : 0);
    if (n > 0) g_out.put(g_bytes, static_cast<uint16_t>(n));

    g_run.table_offset = peek16(g_run.data_segment, static_cast<uint16_t>(request + 2));
    g_run.table_segment = peek16(g_run.data_segment, static_cast<uint16_t>(request + 4));
    g_run.installed = true;
    return true;
}

// Walks DOS's chain of memory control blocks from the first (found through
// the list of lists, function 52h) to the one marked last; false, with the
// failure message, when a block is not marked 'M' or 'Z' or the chain runs
// past the end of conventional memory.
bool chain_intact(const char* after, uint16_t step) {
    Regs r = regs(0x5200);
    dos(r);
    uint16_t mcb = peek16(r.es, static_cast<uint16_t>(r.bx - 2));
    for (uint16_t guard = 0; guard < 2048; ++guard) {
        const uint8_t type = peek8(mcb, 0);
        if (type != 'M' && type != 'Z') break;
        if (type == 'Z') return true;
        const uint16_t next = static_cast<uint16_t>(mcb + peek16(mcb, 3) + 1);
        if (next <= mcb || next >= kVideoSegment) break;
        mcb = next;
    }
    fail("DOS's memory chain is broken at ").hex(mcb).add(" after ").add(after).add(" (step ").hex(step).add(")");
    return false;
}

uint32_t call_entry(uint8_t entry, const uint16_t* words, uint8_t count) {
    const uint16_t routine = peek16(g_run.table_segment, static_cast<uint16_t>(g_run.table_offset + 2 * entry));
    return far_call(g_run.table_segment, routine, words, count);
}

bool call(uint8_t entry) {
    uint8_t count;
    uint16_t mask, words[callhost::kMaxCallWords], out_offset;
    uint8_t out_bytes;
    if (!g_in.get8(count) || !g_in.get16(mask)) return false;
    if (count > callhost::kMaxCallWords) {
        fail("a call in CALLS.BIN has too many words");
        return false;
    }
    for (uint8_t i = 0; i < count; ++i) {
        if (!g_in.get16(words[i])) return false;
        if (mask & (1u << i)) words[i] = g_run.data_segment;
    }
    if (!g_in.get16(out_offset) || !g_in.get8(out_bytes)) return false;
    if (!g_run.installed || entry >= mcga::kEntryCount) {
        fail(g_run.installed ? "CALLS.BIN calls an entry the driver does not have" : "CALLS.BIN calls an entry before install");
        return false;
    }
    for (uint8_t i = 0; i < out_bytes; ++i) poke8(g_run.data_segment, static_cast<uint16_t>(out_offset + i), 0);
    if (entry == kLeaveGraphics && video_mode() == kGraphicsMode) keep_left_picture();
    if (entry == 0) g_run.entered_graphics = true;

    const uint32_t result = call_entry(entry, words, count);

    g_out.put8(callhost::kRecordCall);
    g_out.put8(entry);
    g_out.put16(static_cast<uint16_t>(result));
    g_out.put16(static_cast<uint16_t>(result >> 16));
    g_out.put8(out_bytes);
    for (uint8_t i = 0; i < out_bytes; ++i) g_out.put8(peek8(g_run.data_segment, static_cast<uint16_t>(out_offset + i)));
    return true;
}

bool early_end() {
    if (g_error.length == 0) fail("CALLS.BIN ends early");
    return false;
}

bool run() {
    uint16_t error;
    if (!g_in.open(callhost::kCallListName, error)) {
        fail("cannot open CALLS.BIN: DOS error ").hex(error);
        return false;
    }
    uint8_t magic[4];
    for (uint8_t& b : magic)
        if (!g_in.get8(b)) return early_end();
    for (int i = 0; i < 4; ++i) {
        if (magic[i] != static_cast<uint8_t>(callhost::kCallListMagic[i])) {
            fail("CALLS.BIN is not a call list");
            return false;
        }
    }
    if (!g_in.get16(g_run.load_segment) || !g_in.get16(g_run.load_paragraphs) || !g_in.get16(g_run.data_segment) ||
        !g_in.get16(g_run.data_bytes))
        return early_end();

    // Memory: the program below the host data, the host data below the
    // load block's control block, and the program's block ending there too.
    const uint16_t psp = own_segment();
    const uint16_t program_end = static_cast<uint16_t>(psp + (reinterpret_cast<uintptr_t>(_end) + 15) / 16);
    const uint16_t data_end = static_cast<uint16_t>(g_run.data_segment + (g_run.data_bytes + 15u) / 16);
    if (program_end > g_run.data_segment || data_end > g_run.load_segment - 1 || g_run.data_bytes > callhost::kMaxDataBytes) {
        fail("the host data does not fit between the program at ").hex(psp).add(" and the load segment");
        return false;
    }
    Regs r = regs(0x4A00);
    r.es = psp;
    r.bx = static_cast<uint16_t>(g_run.load_segment - 1 - psp);
    if (!dos(r)) {
        fail("cannot shrink the program's memory block: DOS error ").hex(r.ax);
        return false;
    }
    if (!load_driver()) return false;

    if (!chain_intact("loading", 0)) return false;
    for (uint16_t step = 1;; ++step) {
        uint8_t tag;
        if (!g_in.get8(tag)) return early_end();
        bool ok = true;
        if (tag == callhost::kStepData) {
            uint16_t offset, n;
            ok = g_in.get16(offset) && g_in.get16(n);
            if (ok && (offset > g_run.data_bytes || n > g_run.data_bytes - offset)) {
                fail("CALLS.BIN places data beyond the host data segment");
                return false;
            }
            ok = ok && g_in.get_far(g_run.data_segment, offset, n);
            if (!ok) return early_end();
            --step;  // no step of its own: the data of the one that follows
            continue;
        } else if (tag == callhost::kStepInstall) {
            uint16_t request;
            ok = g_in.get16(request) && install(request);
        } else if (tag == callhost::kStepCall) {
            uint8_t entry;
            ok = g_in.get8(entry) && call(entry);
        } else if (tag == callhost::kStepSnapshot) {
            ok = snapshot();
        } else if (tag == callhost::kStepEnd) {
            break;
        } else {
            fail("CALLS.BIN holds an unknown step");
            return false;
        }
        if (!ok) return early_end();
        if (!chain_intact(tag == callhost::kStepInstall ? "install" : "a call", step)) return false;
        if (!g_out.ok()) {
            fail("cannot write RESULTS.BIN");
            return false;
        }
    }
    g_in.close();
    put_screen(callhost::kRecordFinal);
    if (g_run.entered_graphics && video_mode() == kGraphicsMode) call_entry(kLeaveGraphics, nullptr, 0);
    return true;
}

}  // namespace
}  // namespace callhost

extern "C" uint16_t host_main() {
    using namespace callhost;
    if (!g_out.create(kResultsName)) {
        static const char message[] = "CALLHOST: cannot create RESULTS.BIN\r\n";
        print(message, sizeof message - 1);
        return 2;
    }
    if (!run()) {
        g_out.put8(kRecordError);
        g_out.put8(g_error.length);
        g_out.put(reinterpret_cast<const uint8_t*>(g_error.text), g_error.length);
        g_out.close();
        static const char prefix[] = "CALLHOST: ";
        static const char crlf[] = "\r\n";
        print(prefix, sizeof prefix - 1);
        print(g_error.text, g_error.length);
        print(crlf, 2);
        return 1;
    }
    g_out.put8(kRecordEnd);
    if (!g_out.close()) {
        static const char message[] = "CALLHOST: cannot write RESULTS.BIN\r\n";
        print(message, sizeof message - 1);
        return 2;
    }
    return 0;
}
