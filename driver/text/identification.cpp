// The identification line: the description, then the version text with its
// CR and LF, in bitmap cells from device column 0 on baseline row 28
// (rows 21..28). Fixed device position: nothing is mapped or clipped, it is
// drawn at any divisor, and no state changes.
#include "image/banner.h"
#include "image/entry_routines.h"
#include "raster/write_mode.h"
#include "text/bitmap_text.h"
#include "text/draw_glyph.h"

namespace mcga {

namespace {

constexpr int16_t kIdentificationBaseline = 28;

// Draws the NUL-terminated s from column x; returns the column after it.
// Bit 7 is cleared, so no overbar; control bytes take a blank cell.
int16_t draw_line_part(const char* s, int16_t x) {
    const RasterOps& ops = raster();
    for (; *s != '\0'; ++s, x = static_cast<int16_t>(x + 8)) {
        const uint8_t c = static_cast<uint8_t>(*s & 0x7F);
        if (c == 0) break;
        draw_glyph(ops, c, x, kIdentificationBaseline);
    }
    return x;
}

}  // namespace

void show_identification() { draw_line_part(kVersionText, draw_line_part(kDescription, 0)); }

uint32_t entry_show_identification(EntryArgs) {
    show_identification();
    return 0;
}

}  // namespace mcga
