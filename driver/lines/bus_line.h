// Bus lines: three parallel solid strokes, the centre one from the current
// position and one on either side of it one zoom step away, so that at
// divisors 1 and 2 a bus is three device pixels thick; at coarser divisors
// it is one plain solid line. Every stroke goes through `line` or
// `line_rel` and is clipped, mapped and written by itself; the centre
// stroke is drawn last and leaves the current position at the bus's end.
#pragma once

#include <stdint.h>

namespace mcga {

// The bus from (x1, y1) to (x2, y2): the current position becomes (x1, y1),
// then exactly bus_line_rel(x2 - x1, y2 - y1) with 16-bit wrapping
// differences.
void bus_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The bus from the current position P to P + (dx, dy), where it ends.
void bus_line_rel(int16_t dx, int16_t dy);

}  // namespace mcga
