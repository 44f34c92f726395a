// Wide lines: a band of a given width between two points, as its outline or
// filled, with square ends or round ones. Axis-aligned bands are filled as
// one rectangle, bands at 45 degrees as parallel diagonal lines and bands in
// any other direction through the SpanTable (see span_fill.h); outlines and
// diagonal fills are clipped by the line entries. Round ends are filled
// circles of radius width div 2 (width made odd) at (x2, y2), then at
// (x1, y1), drawn by `circle` when that radius is at least 2; outlines have
// none. The current position ends at (x2, y2) whatever is drawn.
//
// Nothing is drawn when the clip window is empty, when the band's arithmetic
// would leave 16 bits (see wide_band), or when a band in a general direction
// is to be filled while no ScratchBuffer is held or its table would not fit
// in it.
#pragma once

#include <stdint.h>

namespace mcga {

// Style, low byte only: 0 outline, 2 filled with round ends, anything else
// filled with square ends.
void wide_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width, uint16_t style);
// wide_line from the current position P to P + (dx, dy), 16-bit wrapping sums.
void wide_line_rel(int16_t dx, int16_t dy, uint16_t width, uint16_t style);

}  // namespace mcga
