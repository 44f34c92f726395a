// Dot-grid rasteriser in device pixels: nx by ny single pixels from (x0, y0),
// `step` pixels apart along both axes. The caller has checked that every dot
// lies on the screen. The positions come from adding the step to a byte
// offset and a bit position, with no multiplication, table lookup or test
// per dot.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "raster/frame_buffer.h"
#include "raster/write_mode.h"

namespace mcga {

namespace dot_detail {
template <class Write>
struct Toggles {
    static constexpr bool value = false;
};
template <>
struct Toggles<XorWrite> {
    static constexpr bool value = true;
};
}  // namespace dot_detail

template <class Write>
void dot_grid_raster(int16_t x0, int16_t y0, uint16_t step, uint16_t nx, uint16_t ny) {
    if (nx == 0 || ny == 0) return;
    const uint16_t first = pixel_offset(x0, y0);
    if (step == 0) {
        // Every dot falls on the first one's pixel: OR sets it once, XOR
        // toggles it nx * ny times, which leaves it toggled when that is odd.
        const uint32_t count = static_cast<uint32_t>(nx) * ny;
        if (dot_detail::Toggles<Write>::value && (count & 1) == 0) return;
        Write::apply(first, kPixelMask[x0 & 7]);
        return;
    }
    // With more than one row the step is at most 479, so a row step of
    // 80 * step bytes fits 16 bits.
    const uint16_t row_step = static_cast<uint16_t>(step * kBytesPerRow);
    const uint16_t byte_step = static_cast<uint16_t>(step >> 3);
    const uint8_t bit_step = static_cast<uint8_t>(step & 7);
    uint16_t row = first;
    for (uint16_t j = ny; j != 0; --j, row = static_cast<uint16_t>(row + row_step)) {
        uint16_t off = row;
        uint8_t bit = static_cast<uint8_t>(x0 & 7);
        for (uint16_t i = nx;;) {
            Write::apply(off, static_cast<uint8_t>(0x80 >> bit));
            if (--i == 0) break;
            bit = static_cast<uint8_t>(bit + bit_step);
            off = static_cast<uint16_t>(off + byte_step + (bit >> 3));
            bit &= 7;
        }
    }
}

}  // namespace mcga
