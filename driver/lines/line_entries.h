// The line entries in world coordinates. Every call first moves the current
// position to the line's unclipped end point, whether or not anything is
// drawn; then the line is clipped to the clip window, its end points are
// mapped to the device and the rasteriser draws it in the write mode.
// Other drawing routines of the driver call these directly.
#pragma once

#include <stdint.h>

namespace mcga {

// Solid line from (x1, y1) to (x2, y2).
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Solid line from the current position P to P + (dx, dy), 16-bit wrapping sums.
void line_rel(int16_t dx, int16_t dy);
// Dashed line (on, on, off, off from the visible segment's left or top end).
void dashed_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void dashed_line_rel(int16_t dx, int16_t dy);

}  // namespace mcga
