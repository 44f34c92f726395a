// Clipping of a line segment to the clip window in world units.
#pragma once

#include <stdint.h>

#include "state/driver_state.h"

namespace mcga {

struct Segment {
    int16_t x1, y1, x2, y2;
};

// A clip window with a minimum above its maximum holds no point.
inline bool clip_window_empty(const DriverState& s) {
    return s.clip_xmin > s.clip_xmax || s.clip_ymin > s.clip_ymax;
}

// Outcode bits: 8 below clip_ymax (y greater), 4 above clip_ymin, 2 right of
// clip_xmax, 1 left of clip_xmin. 8 and 4 exclude each other, as do 2 and 1.
uint8_t outcode(const DriverState& s, int16_t x, int16_t y);

// Cohen-Sutherland: moves the end points of `seg` onto the window, one edge a
// pass in the order 8, 4, 2, 1, recomputing only the outcode of the point
// being moved; exchanges the points when the first one is inside and the
// second is not. Returns false when the segment misses the window. The
// window must not be empty. The end points may come back exchanged.
bool clip_segment(const DriverState& s, Segment& seg);

}  // namespace mcga
