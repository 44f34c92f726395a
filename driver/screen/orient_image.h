// The oriented copy of an image, built in the ScratchBuffer: for code c the
// source pixel (x, y), 0 <= x <= a, 0 <= y <= b, goes to
//   1 (y, a - x)   quarter turn counter-clockwise
//   2 (a - x, b - y) half turn
//   3 (b - y, x)   quarter turn clockwise
//   4 (a - x, y)   mirrored left to right
//   5 (y, x)       mirrored across the diagonal from the top-left corner
//   6 (x, b - y)   mirrored top to bottom
//   7 (b - y, a - x) mirrored across the other diagonal
// Codes 4 to 7 are the rows in reverse order (code 6, copied whole bytes and
// tail bits to offset 0x2000) followed by the turn (c XOR 2) AND 3, whose
// output goes to offset 0, packed as an image of the drawn size with tail
// bits 0.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

// Whether a code 1..7 image of source size (a + 1) x (b + 1) fits the
// ScratchBuffer, which must be held: a, b >= 0, (a + 9)(b + 9) < 65528 (the
// cleared area of a turn stays in the lower 8 KiB, clear of the mirrored
// copy above it), source rows and turned rows at most 127 bytes.
bool orientation_fits(int16_t a, int16_t b, uint8_t code);

// Rows and bytes per row of the drawn image for code `code`.
inline int16_t oriented_rows(int16_t a, int16_t b, uint8_t code) { return static_cast<int16_t>((code & 1) ? a + 1 : b + 1); }
inline int16_t oriented_bytes(int16_t a, int16_t b, uint8_t code) {
    return static_cast<int16_t>(((code & 1) ? b : a) / 8 + 1);
}

// Builds the copy of `image` for code 1..7, which orientation_fits has
// accepted, and returns its address in the ScratchBuffer.
FarPtr orient_image(FarPtr image, int16_t a, int16_t b, uint8_t code);

}  // namespace mcga
