#include "record/call_recorder.h"

#if defined(MCGA_RECORD)

#include "image/entry_table.h"
#include "image/install.h"
#include "record/log_format.h"

namespace mcga {

namespace {

enum class LogState : uint8_t { NotStarted, On, Off };

struct Recorder {
    LogState state = LogState::NotStarted;
    uint16_t handle = 0;
    uint16_t buffer = 0;  // segment of the log buffer; 0: records go straight to the file
    uint16_t used = 0;    // bytes waiting in the buffer
};

constinit Recorder g_recorder{};

constexpr uint8_t kEnterGraphics = 0, kLeaveGraphics = 1, kAcquireMemory = 2, kReleaseMemory = 3;

FarPtr own(const void* p) {
    return FarPtr{static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)), platform::data_segment()};
}

void stop() {
    g_recorder.state = LogState::Off;
    g_recorder.used = 0;
}

void write_file(FarPtr data, uint16_t count) {
    if (count == 0 || g_recorder.state != LogState::On) return;
    const DosResult r = platform::dos_write(g_recorder.handle, data, count);
    if (!r.ok || r.value != count) stop();  // disk full or a bad handle
}

void flush() {
    const uint16_t n = g_recorder.used;
    g_recorder.used = 0;
    if (n != 0) write_file(FarPtr{0, g_recorder.buffer}, n);
}

// Appends `count` bytes from far memory to the log.
void put(FarPtr src, uint16_t count) {
    Recorder& r = g_recorder;
    while (count != 0 && r.state == LogState::On) {
        if (r.buffer == 0) {
            write_file(src, count);
            return;
        }
        const uint16_t room = static_cast<uint16_t>(call_log::kLogBufferBytes - r.used);
        if (room == 0) {
            flush();
            continue;
        }
        const uint16_t n = count < room ? count : room;
        platform::far_copy(FarPtr{r.used, r.buffer}, src, n);
        r.used = static_cast<uint16_t>(r.used + n);
        src = far_add(src, n);
        count = static_cast<uint16_t>(count - n);
    }
}

void put_word(uint16_t v) { put(own(&v), 2); }

void start() {
    static const uint16_t kHeader[4] = {
        static_cast<uint16_t>(call_log::kMagic[0] | (call_log::kMagic[1] << 8)),
        static_cast<uint16_t>(call_log::kMagic[2] | (call_log::kMagic[3] << 8)), call_log::kFormatVersion,
        kInterfaceVersion};
    const DosResult r = platform::dos_create(own(call_log::kLogFileName));
    if (!r.ok) {
        g_recorder.state = LogState::Off;
        return;
    }
    g_recorder.handle = r.value;
    g_recorder.state = LogState::On;
    put(own(kHeader), sizeof kHeader);
}

// Index of the first argument word of parameter p.
uint8_t word_index(const EntrySpec& e, uint8_t p) {
    uint8_t w = 0;
    for (uint8_t i = 0; i < p; ++i) w = static_cast<uint8_t>(w + param_words(e.params[i].kind));
    return w;
}

int16_t word_param(const EntrySpec& e, EntryArgs a, uint8_t p) { return arg_i16(a, word_index(e, p)); }

uint16_t clamp16(int32_t v) { return v <= 0 ? 0 : v > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(v); }

// How many bytes of the host's memory an entry may read through input
// parameter p: all of them, so that a replay finds what the entry found.
uint16_t input_bytes(const EntrySpec& e, EntryArgs a, uint8_t p) {
    const FarPtr at = arg_far(a, word_index(e, p));
    switch (e.params[p].kind) {
        case ParamKind::LenString: {
            // An empty string takes the byte after it too: stroke_text reads
            // it for the symbol escape.
            const uint8_t length = platform::peek8(at);
            return static_cast<uint16_t>(length == 0 ? 2 : 1 + length);
        }
        case ParamKind::CString: {
            // The limit word comes just before the string: limit + 1
            // characters at most (255 from 254 on, none when negative).
            const int16_t limit = word_param(e, a, static_cast<uint8_t>(p - 1));
            const uint16_t n = limit >= 254 ? 255 : limit >= 0 ? static_cast<uint16_t>(limit + 1) : 0;
            uint16_t k = 0;
            while (k < n && platform::peek8(far_add(at, k)) != 0) ++k;
            return k < n ? static_cast<uint16_t>(k + 1) : n;  // with the NUL when the entry reads it
        }
        case ParamKind::Image: {
            // image, rows, bytes, dx, dy, a, b, code: the drawn size, or for
            // a turned or mirrored image (code 1..7) the source size.
            const int32_t rows = word_param(e, a, static_cast<uint8_t>(p + 1));
            const int32_t bytes = word_param(e, a, static_cast<uint8_t>(p + 2));
            const int32_t width = static_cast<uint16_t>(word_param(e, a, static_cast<uint8_t>(p + 5)));
            const int32_t height = static_cast<uint16_t>(word_param(e, a, static_cast<uint8_t>(p + 6)));
            const uint8_t code = static_cast<uint8_t>(word_param(e, a, static_cast<uint8_t>(p + 7)));
            const uint16_t drawn = rows > 0 && bytes > 0 ? clamp16(rows * bytes) : 0;
            const uint16_t source = code == 0 ? 0 : clamp16((height + 1) * (width / 8 + 1));
            return drawn > source ? drawn : source;
        }
        case ParamKind::Points: {
            // count comes just before the list: at least the first pair, and
            // no more pairs than a 16-bit byte offset counts.
            const int32_t count = word_param(e, a, static_cast<uint8_t>(p - 1));
            const int32_t pairs = count < 1 ? 1 : count > 8191 ? 8191 : count;
            return static_cast<uint16_t>(pairs * 4);
        }
        default: return 0;
    }
}

uint16_t out_bytes(ParamKind k) {
    return k == ParamKind::OutByte ? 1 : k == ParamKind::OutWord ? 2 : k == ParamKind::OutCapture ? 6 : 0;
}

}  // namespace

void record_call_start(uint16_t entry, EntryArgs args) {
    if (entry >= kEntryCount) return;
    if (g_recorder.state == LogState::NotStarted) start();
    if (g_recorder.state != LogState::On) return;
    const EntrySpec& e = kEntryTable[entry];
    const uint8_t head[3] = {call_log::kRecordTag, static_cast<uint8_t>(entry), e.words};
    put(own(head), sizeof head);
    put(own(args), static_cast<uint16_t>(e.words * 2));
    for (uint8_t p = 0; p < e.param_count; ++p) {
        if (!is_far(e.params[p].kind) || is_out(e.params[p].kind)) continue;
        const uint16_t n = input_bytes(e, args, p);
        put_word(n);
        put(arg_far(args, word_index(e, p)), n);
    }
}

void record_call_end(uint16_t entry, EntryArgs args, uint32_t result) {
    if (entry >= kEntryCount) return;
    Recorder& r = g_recorder;
    if (r.state == LogState::On) {
        const EntrySpec& e = kEntryTable[entry];
        put_word(static_cast<uint16_t>(result));
        put_word(static_cast<uint16_t>(result >> 16));
        for (uint8_t p = 0; p < e.param_count; ++p) {
            if (!is_out(e.params[p].kind)) continue;
            const uint16_t n = out_bytes(e.params[p].kind);
            put_word(n);
            put(arg_far(args, word_index(e, p)), n);
        }
    }
    if (entry == kEnterGraphics || entry == kAcquireMemory) {
        // Taken with the driver's other blocks, by a plain first-fit request
        // below them, so their segments are those of the plain image.
        if (r.buffer == 0 && r.state == LogState::On) {
            const DosResult block = platform::dos_alloc(call_log::kLogBufferParagraphs);
            if (block.ok) r.buffer = block.value;
        }
    } else if (entry == kLeaveGraphics || entry == kReleaseMemory) {
        flush();
        if (r.buffer != 0) platform::dos_free(r.buffer);
        r.buffer = 0;
    }
}

}  // namespace mcga

#endif  // MCGA_RECORD
