// The rectangle entries in world coordinates: (x1, y1) is the corner with
// the smaller coordinates, (x2, y2) the other, both inclusive. Reversed
// corners, a rectangle outside the clip window or an empty window draw
// nothing; otherwise the rectangle is cut to the window, mapped, cut to the
// screen and handed to its rasteriser. None of them reads or changes the
// current position. Other drawing routines of the driver call these directly.
#pragma once

#include <stdint.h>

namespace mcga {

// Every pixel set to 0, whatever the write mode.
void clear_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Every pixel set (OR), or toggled while the write mode is XOR.
void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Every pixel toggled, whatever the write mode.
void invert_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace mcga
