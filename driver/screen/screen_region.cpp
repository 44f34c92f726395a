#include "screen/screen_region.h"

#include "image/entry_routines.h"
#include "raster/frame_buffer.h"
#include "state/driver_state.h"

namespace mcga {

namespace {

int16_t clamp(int16_t v, int16_t lo, int16_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void save_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DriverState& s = drv();
    if (s.scratch_buffer.seg == 0) return;
    SavedRegion& r = s.region;
    // Field by field: a whole-record copy could change its padding, which
    // the two builds compare.
    r.saved = 1;
    r.address = 0;
    r.bytes_per_row = 0;
    r.rows = 0;
    s.scratch_use = ScratchUse::SavedRegion;
    // Cut to the screen; corners that miss it, or come reversed, leave
    // nothing to save.
    if (x1 > x2 || y1 > y2 || x2 < 0 || x1 >= kScreenWidth || y2 < 0 || y1 >= kScreenHeight) return;
    x1 = clamp(x1, 0, kScreenWidth - 1);
    x2 = clamp(x2, 0, kScreenWidth - 1);
    y1 = clamp(y1, 0, kScreenHeight - 1);
    y2 = clamp(y2, 0, kScreenHeight - 1);
    // Whole bytes: columns 8 (x1 div 8) .. 8 (x2 div 8) + 7. The rows stop
    // where the buffer is full.
    r.bytes_per_row = static_cast<uint16_t>((x2 >> 3) - (x1 >> 3) + 1);
    r.rows = static_cast<uint16_t>(y2 - y1 + 1);
    if (r.rows > kScratchBytes / r.bytes_per_row) r.rows = static_cast<uint16_t>(kScratchBytes / r.bytes_per_row);
    r.address = pixel_offset(x1, y1);
    FarPtr to = s.scratch_buffer;
    uint16_t from = r.address;
    for (uint16_t k = r.rows; k != 0; --k, from = static_cast<uint16_t>(from + kBytesPerRow)) {
        platform::fb_to_far(to, from, r.bytes_per_row);
        to = far_add(to, r.bytes_per_row);
    }
}

void restore_region() {
    DriverState& s = drv();
    SavedRegion& r = s.region;
    if (r.saved == 0) return;
    r.saved = 0;
    if (s.scratch_buffer.seg == 0 || s.scratch_use != ScratchUse::SavedRegion) return;
    FarPtr from = s.scratch_buffer;
    uint16_t to = r.address;
    for (uint16_t k = r.rows; k != 0; --k, to = static_cast<uint16_t>(to + kBytesPerRow)) {
        platform::far_to_fb(to, from, r.bytes_per_row);
        from = far_add(from, r.bytes_per_row);
    }
}

void capture_rows(int16_t first_row, int16_t row_count, FarPtr descriptor) {
    DriverState& s = drv();
    const FarPtr buf = s.scratch_buffer;
    platform::poke16(descriptor, buf.off);
    platform::poke16(far_add(descriptor, 2), buf.seg);
    platform::poke16(far_add(descriptor, 4), kBytesPerRow);
    if (buf.seg == 0 || row_count <= 0) return;
    const int16_t n = row_count > kMaxCapturedRows ? kMaxCapturedRows : row_count;
    s.scratch_use = ScratchUse::CapturedRows;
    platform::far_fill(buf, 0, static_cast<uint16_t>(n * kBytesPerRow));
    // The requested rows that lie on the screen, each at its place in the
    // copy; the others stay zero.
    const int32_t first = first_row, last = first + n - 1;
    const int32_t from = first < 0 ? 0 : first;
    const int32_t to = last > kScreenHeight - 1 ? kScreenHeight - 1 : last;
    if (from > to) return;
    platform::fb_to_far(far_add(buf, static_cast<uint16_t>((from - first) * kBytesPerRow)),
                        row_offset.at[from], static_cast<uint16_t>((to - from + 1) * kBytesPerRow));
}

// x1, y1, x2, y2 in device pixels.
uint32_t entry_save_region(EntryArgs a) {
    save_region(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}
uint32_t entry_restore_region(EntryArgs) { restore_region(); return 0; }
// The descriptor is words 2-3 (segment, offset).
uint32_t entry_capture_rows(EntryArgs a) {
    capture_rows(arg_i16(a, 0), arg_i16(a, 1), arg_far(a, 2));
    return 0;
}

}  // namespace mcga
