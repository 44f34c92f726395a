// draw_glyph: one character cell of the bitmap font with its bottom-left
// pixel at device (x, y), combined into the frame buffer by Write, plus the
// overbar on row y - 9 when bit 7 of the code is set. Codes whose low seven
// bits are below 0x20 draw nothing. Each glyph row is one byte write, or two
// shifted ones when x is not a multiple of 8.
//
// The caller keeps the cell on the screen: 0 <= x <= 632, 7 <= y <= 479.
// The overbar row is tested here, once per character: a bar that would lie
// above the top of the screen (y < 9) is left out.
#pragma once

#include <stdint.h>

#include "raster/frame_buffer.h"
#include "text/bitmap_font.h"

namespace mcga {

template <class Write>
void glyph_raster(uint8_t code, int16_t x, int16_t y) {
    const uint8_t c = static_cast<uint8_t>(code & 0x7F);
    if (c < kFirstGlyphCode) return;
    const uint8_t* g = glyph_bytes(c);
    const uint8_t shift = static_cast<uint8_t>(x & 7);
    uint16_t off = pixel_offset(x, y);
    if (shift == 0) {
        for (uint8_t k = 0; k < 8; ++k, off = static_cast<uint16_t>(off - 80))
            if (g[k] != 0) Write::apply(off, g[k]);
    } else {
        const uint8_t back = static_cast<uint8_t>(8 - shift);
        for (uint8_t k = 0; k < 8; ++k, off = static_cast<uint16_t>(off - 80)) {
            if (g[k] == 0) continue;
            Write::apply(off, static_cast<uint8_t>(g[k] >> shift));
            const uint8_t spill = static_cast<uint8_t>(g[k] << back);
            if (spill != 0) Write::apply(static_cast<uint16_t>(off + 1), spill);
        }
    }
    if ((code & 0x80) == 0 || y < 9) return;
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
