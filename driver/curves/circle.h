// Circles and obrounds in world units, outline or filled. Equal radii give a
// circle; different radii an obround: two half circles of the smaller radius
// r whose centres lie o = |rx - ry| either side of the centre along the
// longer axis, joined by two straight edges, filling the box centre +-
// (rx, ry). Outline points come from the midpoint method and go one at a
// time through plot_offset_point; the straight edges and the rows of filled
// discs are drawn with `line`, and so are clipped and mapped as lines are.
// Everything is written in the current write mode.
//
// Other drawing routines of the driver call these directly.
#pragma once

#include <stdint.h>

namespace mcga {

// The shape centred at (x, y). Only the low byte of `fill` is tested: 0 the
// outline, anything else the filled shape.
//
// The current position becomes the centre before any test, so a shape that
// is not drawn leaves it there; an outline also ends at the centre, a filled
// circle at the right-hand end of its last row (the row above the centre of
// the last pair of rows, in world units, as `line` leaves it).
//
// Nothing is drawn when the box lies wholly outside the clip window (one
// that only touches it is drawn), when either radius is 0, and when the
// arithmetic would leave signed 16 bits: a radius of 32768 or more (radii
// are compared as unsigned values), centre +- radius, a radius above 16384
// (the midpoint start value 1 - 2r), or, for a filled circle, centre +-
// radius x zoom divisor (its rows are offset in multiples of the divisor).
//
// A filled disc is sized in device pixels: its rows are offset by multiples
// of the zoom divisor, which the mapping divides away again, so it measures
// r device pixels from its mapped centre at every divisor, while an outline
// measures r world units.
//
// A filled obround (radii different) is one wide line with round ends along
// the long axis and nothing else: wide_line(x - o, y, x + o, y, 2r + 1, 2)
// when rx > ry, wide_line(x, y - o, x, y + o, 2r + 1, 2) when rx < ry. The
// current position ends at its second end point.
void circle(int16_t x, int16_t y, int16_t rx, int16_t ry, uint16_t fill);

// The same, centred at the current position + (dx, dy) (16-bit wrapping sums).
void circle_rel(int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint16_t fill);

}  // namespace mcga
