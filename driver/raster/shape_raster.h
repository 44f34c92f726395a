// An 8-pixel-wide masked shape in device pixels, with the screen bytes it
// covers saved first, and those bytes put back. Neither follows the write
// mode: every pixel becomes (pixel AND and-mask) OR or-mask.
#pragma once

#include <stdint.h>

namespace mcga {

// Masks `rows` rows of the shape (mask bit 7 is its left column) into the
// frame buffer with its top-left pixel at (x, y), after saving the bytes
// beneath into `saved`, 2 bytes a row. Off a byte boundary each row spans two
// bytes, the masks shifted right across them with 1 bits of the and-mask
// outside the shape. Callers have checked 0 <= x <= 632 and 0 <= y, y + rows
// <= 480, rows <= 15. Returns the bytes per row, 1 or 2.
uint8_t mask_shape_raster(int16_t x, int16_t y, const uint8_t* and_mask, const uint8_t* or_mask, uint8_t rows,
                          uint8_t* saved);

// Writes the saved bytes back: `bytes_per_row` of row r at offset + 80r.
void restore_shape_raster(uint16_t offset, uint8_t bytes_per_row, uint8_t rows, const uint8_t* saved);

}  // namespace mcga
