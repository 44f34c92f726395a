// Image row transfer: rows of a monochrome image (bit 7 leftmost, 1 = set)
// written into the frame buffer a byte at a time, at any bit position,
// instantiated once per write mode (see write_mode.cpp). Clear image bits
// leave the screen as it is; set bits are ORed, or XORed in XOR mode.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "raster/frame_buffer.h"

namespace mcga {

// `rows` image rows of `bytes` bytes, the first at src and each further one
// `stride` bytes on (16-bit offsets wrap within src's segment), go to the
// device rows y, y + 1, ..., the first byte's leftmost pixel at (x, y).
// With s = x mod 8 > 0 a row writes bytes + 1 frame-buffer bytes: each one
// takes the low s bits of the previous image byte (0 before the first) and
// the high 8 - s bits of the next (0 after the last).
//
// Callers have cut the block to the screen: rows >= 1, bytes >= 1,
// 0 <= y, y + rows <= 480, 0 <= x and x + 8 x bytes <= 640, so every byte a
// row writes, the spill byte of a shifted row too, lies in that row.
template <class Write>
void image_rows_raster(FarPtr src, uint16_t stride, uint16_t rows, uint16_t bytes, int16_t x, int16_t y) {
    // One row is read in a single block move: at most 80 bytes fit.
    uint8_t row[kBytesPerRow];
    const uint8_t s = static_cast<uint8_t>(x & 7);
    const uint8_t back = static_cast<uint8_t>(8 - s);
    uint16_t line = pixel_offset(x, y);
    for (; rows != 0; --rows, src.off = static_cast<uint16_t>(src.off + stride),
                      line = static_cast<uint16_t>(line + kBytesPerRow)) {
        platform::far_read(row, src, bytes);
        uint16_t off = line;
        if (s == 0) {
            for (uint16_t k = 0; k < bytes; ++k) Write::apply(off++, row[k]);
            continue;
        }
        uint8_t carry = 0;
        for (uint16_t k = 0; k < bytes; ++k) {
            const uint8_t b = row[k];
            Write::apply(off++, static_cast<uint8_t>((carry << back) | (b >> s)));
            carry = b;
        }
        Write::apply(off, static_cast<uint8_t>(carry << back));
    }
}

}  // namespace mcga
