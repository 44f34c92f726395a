// Screen regions: plain byte copies between the frame buffer and the start
// of the ScratchBuffer, in device pixels and rows (no zoom, origin, clip
// window or write mode). Nothing is written while no ScratchBuffer is held.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

// The rows of the ScratchBuffer (16,384 bytes) that full-width copies fill.
inline constexpr uint16_t kScratchBytes = 16384;
inline constexpr int16_t kMaxCapturedRows = static_cast<int16_t>(kScratchBytes / 80);  // 204

// Copies the rectangle (x1, y1)-(x2, y2), widened to whole bytes, row after
// row into the ScratchBuffer and records it for restore_region. Corners off
// the screen are cut to it, and rows beyond what the buffer holds are cut
// at the bottom; reversed corners save an empty region.
void save_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Writes the saved region back once, and only while the ScratchBuffer still
// holds it: not after it was given back or written by another use.
void restore_region();

// Fills *descriptor with the ScratchBuffer's address (0000:0000 when there
// is none) and 80, then copies the screen rows first_row .. first_row +
// row_count - 1 to the buffer's start, 80 bytes a row, requested rows off
// the screen as zero bytes. row_count is cut to 0..204.
void capture_rows(int16_t first_row, int16_t row_count, FarPtr descriptor);

}  // namespace mcga
