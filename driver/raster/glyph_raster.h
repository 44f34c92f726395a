// The glyph blit: one 8x8 character cell with its bottom-left pixel at
// device (x, y), combined into the frame buffer by Write, plus a one-row
// overbar on row y - 9 when asked. `rows` holds the cell's eight pattern
// bytes, the bottom row first, bit 7 the left column (the bitmap font's
// layout); the font itself lives above this layer and passes its bytes in.
// Each glyph row is one byte write, or two shifted ones when x is not a
// multiple of 8.
//
// The caller keeps the cell on the screen: 0 <= x <= 632, 7 <= y <= 479.
// The overbar row is tested here, once per character: a bar that would lie
// above the top of the screen (y < 9) is left out.
#pragma once

#include <stdint.h>

#include "raster/frame_buffer.h"

namespace mcga {

template <class Write>
void glyph_raster(const uint8_t* rows, uint8_t overbar, int16_t x, int16_t y) {
    const uint8_t shift = static_cast<uint8_t>(x & 7);
    uint16_t off = pixel_offset(x, y);
    if (shift == 0) {
        for (uint8_t k = 0; k < 8; ++k, off = static_cast<uint16_t>(off - 80))
            if (rows[k] != 0) Write::apply(off, rows[k]);
    } else {
        const uint8_t back = static_cast<uint8_t>(8 - shift);
        for (uint8_t k = 0; k < 8; ++k, off = static_cast<uint16_t>(off - 80)) {
            if (rows[k] == 0) continue;
            Write::apply(off, static_cast<uint8_t>(rows[k] >> shift));
            const uint8_t spill = static_cast<uint8_t>(rows[k] << back);
            if (spill != 0) Write::apply(static_cast<uint16_t>(off + 1), spill);
        }
    }
    if (overbar == 0 || y < 9) return;
    // off is now row y - 8, which stays blank; the bar is one row above it.
    off = static_cast<uint16_t>(off - 80);
    if (shift == 0) {
        Write::apply(off, 0xFF);
    } else {
        Write::apply(off, kLeftEdgeMask[shift]);
        Write::apply(static_cast<uint16_t>(off + 1), static_cast<uint8_t>(~kLeftEdgeMask[shift]));
    }
}

}  // namespace mcga
