#include "raster/rect.h"

#include "image/entry_routines.h"
#include "raster/frame_buffer.h"
#include "raster/rect_raster.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/mapping.h"

namespace mcga {

namespace {

struct DeviceRect {
    int16_t left, top, right, bottom;
};

// One axis of the front end: the clip-relative range lo..hi of v1..v2 within
// min..max (world units), through the ZoomTable, plus the origin, cut to
// 0..limit-1 in device pixels. False when nothing of it is left.
bool clamp_axis(int16_t v1, int16_t v2, int16_t min, int16_t max, int16_t origin, int16_t limit, int16_t& lo,
                int16_t& hi) {
    if (v1 > v2 || v1 > max || v2 < min) return false;
    // Clip-relative values between 0 and the window's size; compared rather
    // than subtracted first, so a corner far outside cannot wrap inside.
    const uint16_t u1 = v1 > min ? static_cast<uint16_t>(v1 - min) : 0;
    const uint16_t u2 = static_cast<uint16_t>((v2 < max ? v2 : max) - min);
    // Device values without wrapping, then cut to the screen once.
    int32_t d1 = static_cast<int32_t>(zoom_scale(u1)) + origin;
    int32_t d2 = static_cast<int32_t>(zoom_scale(u2)) + origin;
    if (d1 > d2 || d2 < 0 || d1 >= limit) return false;
    if (d1 < 0) d1 = 0;
    if (d2 >= limit) d2 = limit - 1;
    lo = static_cast<int16_t>(d1);
    hi = static_cast<int16_t>(d2);
    return true;
}

// The front end shared by the three entries.
bool front_end(int16_t x1, int16_t y1, int16_t x2, int16_t y2, DeviceRect& r) {
    const DriverState& s = drv();
    if (s.clip_xmin > s.clip_xmax || s.clip_ymin > s.clip_ymax) return false;
    return clamp_axis(x1, x2, s.clip_xmin, s.clip_xmax, s.origin_x, kScreenWidth, r.left, r.right) &&
           clamp_axis(y1, y2, s.clip_ymin, s.clip_ymax, s.origin_y, kScreenHeight, r.top, r.bottom);
}

}  // namespace

void clear_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DeviceRect r;
    if (front_end(x1, y1, x2, y2, r)) clear_rect_raster(r.left, r.top, r.right, r.bottom);
}

void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DeviceRect r;
    if (front_end(x1, y1, x2, y2, r)) raster().fill_rect(r.left, r.top, r.right, r.bottom);
}

void invert_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DeviceRect r;
    if (front_end(x1, y1, x2, y2, r)) invert_rect_raster(r.left, r.top, r.right, r.bottom);
}

uint32_t entry_clear_rect(EntryArgs a) {
    clear_rect(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}
uint32_t entry_fill_rect(EntryArgs a) {
    fill_rect(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}
uint32_t entry_invert_rect(EntryArgs a) {
    invert_rect(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}

}  // namespace mcga
