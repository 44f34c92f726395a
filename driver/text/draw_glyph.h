// draw_glyph: one character of the bitmap font through the glyph blit of the
// current write mode. Bit 7 of the code asks for the overbar; codes whose
// low seven bits are below 0x20 draw nothing (no bar either). The caller
// keeps the cell on the screen (see raster/glyph_raster.h).
#pragma once

#include <stdint.h>

#include "raster/write_mode.h"
#include "text/bitmap_font.h"

namespace mcga {

inline void draw_glyph(const RasterOps& ops, uint8_t code, int16_t x, int16_t y) {
    const uint8_t c = static_cast<uint8_t>(code & 0x7F);
    if (c < kFirstGlyphCode) return;
    ops.glyph(glyph_bytes(c), static_cast<uint8_t>(code & 0x80), x, y);
}

}  // namespace mcga
