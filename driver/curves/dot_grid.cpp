#include "curves/dot_grid.h"

#include "image/entry_routines.h"
#include "raster/frame_buffer.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"

namespace mcga {

namespace {

// Dots along one axis: (max - min - offset) div spacing + 1, 16-bit signed
// for the extent; 0 when the offset leaves no room.
uint16_t dot_count(int16_t min, int16_t max, int16_t offset, uint16_t spacing) {
    const int16_t e = static_cast<int16_t>(max - min - offset);
    if (e < 0) return 0;
    return static_cast<uint16_t>(static_cast<uint16_t>(e) / spacing + 1);
}

// The first dot's device coordinate, offset div zoom plus the origin, when
// the count's last dot, `step` pixels apart, still lies on 0..limit-1.
bool dots_on_screen(int16_t offset, int16_t origin, uint16_t zoom, uint16_t step, uint16_t count, int16_t limit,
                    int16_t& first) {
    const int32_t f = static_cast<int32_t>(static_cast<uint16_t>(offset) / zoom) + origin;
    const uint32_t span = static_cast<uint32_t>(count - 1) * step;
    if (f < 0 || f >= limit || span > static_cast<uint32_t>(limit - 1 - f)) return false;
    first = static_cast<int16_t>(f);
    return true;
}

}  // namespace

void dot_grid_offset(uint16_t spacing, int16_t ox, int16_t oy) {
    const DriverState& s = drv();
    if (spacing == 0 || ox < 0 || oy < 0 || s.zoom == 0) return;
    const uint16_t nx = dot_count(s.clip_xmin, s.clip_xmax, ox, spacing);
    const uint16_t ny = dot_count(s.clip_ymin, s.clip_ymax, oy, spacing);
    if (nx == 0 || ny == 0) return;
    const uint16_t step = static_cast<uint16_t>(spacing / s.zoom);
    int16_t x0, y0;
    if (!dots_on_screen(ox, s.origin_x, s.zoom, step, nx, kScreenWidth, x0) ||
        !dots_on_screen(oy, s.origin_y, s.zoom, step, ny, kScreenHeight, y0))
        return;
    raster().dot_grid(x0, y0, step, nx, ny);
}

uint32_t entry_dot_grid(EntryArgs a) {
    dot_grid(arg_u16(a, 0));
    return 0;
}
uint32_t entry_dot_grid_offset(EntryArgs a) {
    dot_grid_offset(arg_u16(a, 0), arg_i16(a, 1), arg_i16(a, 2));
    return 0;
}

}  // namespace mcga
