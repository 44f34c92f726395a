// Thick arcs: the part of a ring (inner radius r, outer radius r + (w OR 1)
// - 1, world units) between two rays from the centre, on one side of the
// vertical line through the centre. The boundary (two straight edges along
// the rays, the inner and the outer arc) is recorded row by row in the
// SpanTable at the start of the ScratchBuffer, one (left, right) pair of
// world x a world row from clip_ymin down; each row that holds a span is
// then drawn as one horizontal line, which clips, maps and writes it in the
// write mode and leaves the current position at its right end.
//
// Nothing is drawn (and nothing changes) without a ScratchBuffer, for an
// empty clip window, r <= 0 or an outer radius above 32767, a ring wholly
// outside the window, rays on opposite sides, a ray whose squared length
// reaches the square root's limit, or more rows than the table holds.
#pragma once

#include <stdint.h>

namespace mcga {

// Rows of the SpanTable: 4 bytes a row fill the 16 KiB ScratchBuffer.
inline constexpr uint16_t kSpanTableRows = 4096;

void thick_arc(int16_t xc, int16_t yc, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r, int16_t w);

}  // namespace mcga
