// The write mode: OR sets pixels, XOR toggles them. Switching the mode binds
// the raster operation of every set-pixel primitive at once by selecting the
// table of primitive variants for that mode; the primitives' inner loops
// never test the mode.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "state/driver_state.h"

namespace mcga {

// The byte operations the variants are built from: `apply` combines one
// byte with a mask, `whole` sets or toggles `count` whole bytes as one block
// (ORing with ones is a store of 0xFF).
struct OrWrite {
    static MCGA_INNER_LOOP void apply(uint16_t off, uint8_t mask) { platform::fb_or(off, mask); }
    static MCGA_INNER_LOOP void whole(uint16_t off, uint16_t count) { platform::fb_fill(off, 0xFF, count); }
    // The same bytes in `rows` rows, 80 bytes apart.
    static MCGA_INNER_LOOP void whole_rows(uint16_t off, uint16_t count, uint16_t rows) {
        platform::fb_fill_rows(off, 0xFF, count, rows);
    }
};
struct XorWrite {
    static MCGA_INNER_LOOP void apply(uint16_t off, uint8_t mask) { platform::fb_xor(off, mask); }
    static MCGA_INNER_LOOP void whole(uint16_t off, uint16_t count) { platform::fb_invert(off, count); }
};

// One variant of each set-pixel primitive, bound to one write mode. All
// coordinates are device pixels that callers have clipped and mapped.
struct RasterOps {
    // Point and pixel primitive: one pixel.
    void (*point)(int16_t x, int16_t y);
    // Solid line rasteriser, both ends included.
    void (*solid_line)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // Dashed line rasteriser.
    void (*dashed_line)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    // fill_rect_raster: left <= right, top <= bottom.
    void (*fill_rect)(int16_t left, int16_t top, int16_t right, int16_t bottom);
    // Glyph blit: the eight pattern rows of one 8x8 cell (bottom row first)
    // with its bottom-left pixel at (x, y), and an overbar when overbar != 0.
    void (*glyph)(const uint8_t* rows, uint8_t overbar, int16_t x, int16_t y);
    // Dot grid: nx by ny pixels from (x0, y0), `step` apart, all on the screen.
    void (*dot_grid)(int16_t x0, int16_t y0, uint16_t step, uint16_t nx, uint16_t ny);
    // Point set (point_set.h): count pixels at (x0, y0) + offset pairs, all on the screen.
    void (*point_set)(int16_t x0, int16_t y0, const int16_t* offsets, uint8_t count);
    // Image row transfer (image_raster.h): rows of an image, cut to the screen.
    void (*image_rows)(FarPtr src, uint16_t stride, uint16_t rows, uint16_t bytes, int16_t x, int16_t y);
};

extern const RasterOps kOrRasterOps;
extern const RasterOps kXorRasterOps;

inline const RasterOps& raster() { return *drv().raster; }

// Switches the mode with interrupts off, and turns them on afterwards.
void set_write_mode(WriteMode mode);

}  // namespace mcga
