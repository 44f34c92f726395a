// plot_offset_point: the one point plotter of the outline curves and pixel
// lists. It plots the world point current position + (dx, dy): dropped
// unless it lies inside the clip window (inclusive, signed comparisons),
// otherwise mapped to the device and set by the pixel primitive in the
// write mode, and only when the mapped pixel lies on the screen, so that a
// window mapped partly off the screen never writes outside the frame buffer
// or wraps into another row. The current position is not changed.
//
// Callers make sure the sums fit in signed 16 bits (one test per call for
// circles, one per pair for pixel lists).
#pragma once

#include <stdint.h>

#include "raster/line_raster.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/mapping.h"
#include "state/word_range.h"

namespace mcga {

MCGA_INNER_LOOP void plot_offset_point(const RasterOps& ops, int16_t dx, int16_t dy) {
    const DriverState& s = drv();
    const int16_t x = static_cast<int16_t>(s.current_x + dx);
    const int16_t y = static_cast<int16_t>(s.current_y + dy);
    if (x > s.clip_xmax || y > s.clip_ymax || x < s.clip_xmin || y < s.clip_ymin) return;
    const int16_t px = map_x(x);
    const int16_t py = map_y(y);
    if (on_screen(px, py)) ops.point(px, py);
}

}  // namespace mcga
