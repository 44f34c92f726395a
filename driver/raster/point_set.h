// Point set: `count` device pixels (x0 + dx, y0 + dy), with the offsets as
// (dx, dy) pairs, each written with its single-pixel mask. Used for the
// eight symmetric points of a circle step when the caller has found the
// whole shape inside the clip window and on the screen: every point is on
// the screen, so there is no test per pixel.
#pragma once

#include <stdint.h>

#include "raster/frame_buffer.h"

namespace mcga {

template <class Write>
void point_set_raster(int16_t x0, int16_t y0, const int16_t* offsets, uint8_t count) {
    for (; count != 0; --count, offsets += 2) {
        const int16_t x = static_cast<int16_t>(x0 + offsets[0]);
        Write::apply(pixel_offset(x, static_cast<int16_t>(y0 + offsets[1])), kPixelMask[x & 7]);
    }
}

}  // namespace mcga
