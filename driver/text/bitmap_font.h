// The 8x8 bitmap font: 96 glyphs for the codes 0x20..0x7F in code order,
// 8 bytes each. Byte k of a glyph is the pixel row k rows above the cell's
// bottom row (byte 0 the bottom row, byte 7 the top row); bit 7 is the left
// column. The design keeps to the left seven columns (only the underscore
// fills the eighth, so that underscores join) and uses the bottom row only
// for descenders and the underscore.
#pragma once

#include <stdint.h>

namespace mcga {

inline constexpr uint8_t kFirstGlyphCode = 0x20;
inline constexpr uint8_t kGlyphCount = 96;

struct BitmapFont {
    uint8_t glyph[kGlyphCount][8];
};

extern const BitmapFont kBitmapFont;

// Glyph bytes of code c, 0x20 <= c <= 0x7F.
inline const uint8_t* glyph_bytes(uint8_t c) { return kBitmapFont.glyph[c - kFirstGlyphCode]; }

}  // namespace mcga
