// Point and pixel primitive: writes the single-pixel mask of x mod 8 into
// the byte of (x, y). Callers have clipped and mapped.
#pragma once

#include "raster/frame_buffer.h"

namespace mcga {

template <class Write>
void point_raster(int16_t x, int16_t y) {
    Write::apply(pixel_offset(x, y), kPixelMask[x & 7]);
}

}  // namespace mcga
