// The geometry of a wide line in world units: the width made odd, the band's
// four corners and, for bands that are neither axis-aligned nor at 45
// degrees, the integer length of the line. Integer arithmetic only: 1/sqrt(2)
// is the fixed-point factor 7071/10000 and the length comes from at most
// eight steps of Newton's iteration.
#pragma once

#include <stdint.h>

namespace mcga {

enum class BandKind : uint8_t { Horizontal, Vertical, Diagonal, General };

struct Corner {
    int16_t x, y;
};

struct WideBand {
    BandKind kind;
    int16_t w;       // the width with its lowest bit set
    int16_t h;       // w >> 1
    int16_t a;       // diagonal bands: w / sqrt(2) to the nearest, halved downwards
    int16_t ox, oy;  // corner offset, perpendicular to the line (diagonal, general)
    uint16_t length; // general bands: L
    // p[0], p[1] at the start point and p[2], p[3] at the end point; p[0]
    // and p[2] on one side of the line, p[1] and p[3] on the other.
    Corner p[4];
};

// Integer square root of s by Newton's iteration from `start`: a divisor of
// 0 counts as 1, each quotient is rounded half up, and the iteration stops
// when a step repeats its value or after eight steps. The last value, or 1
// when that is 0.
uint16_t newton_length(uint32_t s, uint16_t start);

// The band from (x1, y1) to (x2, y2) of the given width. The cases are
// tested in this order: no vertical extent (horizontal, which includes the
// zero-length line), no horizontal extent (vertical), equal extents
// (diagonal), any other. False, with `band` unspecified, for what the
// 16-bit arithmetic cannot hold: a width above 32767, a corner outside the
// signed 16-bit range, a diagonal or general band whose extents do not fit
// signed 16 bits, or a general band with 2 * max + min + 1 above 65535
// (max and min being the larger and smaller extent).
bool wide_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width, WideBand& band);

}  // namespace mcga
