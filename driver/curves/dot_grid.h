// Dot grids: single-pixel dots over the clip window, `spacing` world units
// apart, from the window's top-left corner or a given distance inside it.
// The dots are placed in device pixels from the viewport origin with one
// step, spacing div zoom (truncated once and then repeated, so at a divisor
// that does not divide the spacing the grid drifts against mapped points);
// the ZoomTable is not read. The current position is neither read nor
// changed. Dots follow the write mode.
//
// A spacing of 0, a negative offset, an offset beyond the window's width or
// height, or a grid any of whose dots would fall off the screen draws
// nothing at all: no dot is written outside the frame buffer.
#pragma once

#include <stdint.h>

namespace mcga {

// Dots at clip_xmin + ox + i * spacing, clip_ymin + oy + j * spacing (world),
// as far as clip_xmax and clip_ymax.
void dot_grid_offset(uint16_t spacing, int16_t ox, int16_t oy);
inline void dot_grid(uint16_t spacing) { dot_grid_offset(spacing, 0, 0); }

}  // namespace mcga
