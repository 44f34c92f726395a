// World-to-device mapping of a clipped point: subtract the clip window's
// top-left corner, divide by the zoom divisor through the ZoomTable, add the
// viewport origin. All arithmetic is 16-bit and wraps. Callers have clipped
// in world units: the clip-relative value lies in 0 .. window size.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "state/driver_state.h"

namespace mcga {

// ZoomTable word u (the quotient u div zoom). An index past the part of the
// table filled for the current divisor reads the last filled word, so a
// lookup never leaves the block. With nothing filled (no table, or a divisor
// of 32768 or more, whose quotients within the table's reach are all 0) the
// result is 0 and no memory is read. zoom_filled is at most 32767, so the
// byte offset fits in 16 bits.
// Out of line: the common divisor 1 never reaches it (zoom_scale).
__attribute__((noinline)) inline uint16_t zoom_lookup(uint16_t u) {
    const DriverState& s = drv();
    if (s.zoom_filled == 0) return 0;
    if (u >= s.zoom_filled) u = static_cast<uint16_t>(s.zoom_filled - 1);
    return platform::peek16(FarPtr{static_cast<uint16_t>(u * 2), s.zoom_table_segment});
}

// Clip-relative value through the table (only when the divisor is not 1).
// Inline, as are map_x and map_y: at divisor 1 a mapped point costs a
// subtraction and an addition.
MCGA_INNER_LOOP uint16_t zoom_scale(uint16_t u) { return drv().zoom == 1 ? u : zoom_lookup(u); }

// u div zoom, exact for every u: the ZoomTable word where the filled part
// of the table holds it, one division past that. Images reach past the
// window by amounts the table does not cover; a lookup there is bounded by
// the table's filled part and the rest is computed.
inline uint32_t zoom_quotient(uint32_t u) {
    const DriverState& s = drv();
    if (s.zoom == 1) return u;
    if (u < s.zoom_filled) return platform::peek16(FarPtr{static_cast<uint16_t>(u * 2), s.zoom_table_segment});
    return u / s.zoom;
}

MCGA_INNER_LOOP int16_t map_x(int16_t x) {
    const DriverState& s = drv();
    const uint16_t u = zoom_scale(static_cast<uint16_t>(x - s.clip_xmin));
    return static_cast<int16_t>(u + s.origin_x);
}

MCGA_INNER_LOOP int16_t map_y(int16_t y) {
    const DriverState& s = drv();
    const uint16_t v = zoom_scale(static_cast<uint16_t>(y - s.clip_ymin));
    return static_cast<int16_t>(v + s.origin_y);
}

}  // namespace mcga
