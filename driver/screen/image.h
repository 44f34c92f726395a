// draw_image: a monochrome image from the host's memory (rows top to bottom,
// whole bytes a row, bit 7 leftmost, 1 = set) drawn pixel for pixel in
// device pixels at the current position, in one of eight orientations.
// Its position and its clipping are worked out in world units; set bits are
// ORed into the screen, or XORed in XOR mode.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

// Moves the current position by (dx, dy), drawn or not; the new position is
// the image's top-left corner. rows x bytes is the drawn size (after
// orientation, tail bits included); a and b are the source's width - 1 and
// height - 1, read only for codes 1 to 7 (the low byte of `code`).
//
// Clipping: rows and columns outside the clip window are cut, the columns in
// whole bytes (a byte with any pixel outside is not drawn), and so is
// anything the mapping puts off the screen. Nothing is drawn for rows or
// bytes below 1, a code above 7, an oriented image the ScratchBuffer cannot
// hold (see orient_image.h) or whose drawn size is not the one its
// orientation gives, and any code but 0 while no ScratchBuffer is held.
void draw_image(FarPtr image, int16_t rows, int16_t bytes, int16_t dx, int16_t dy, int16_t a, int16_t b,
                uint16_t code);

}  // namespace mcga
