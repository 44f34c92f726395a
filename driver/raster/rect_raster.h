// The three rectangle rasterisers, in device pixels: left <= right and
// top <= bottom, all inclusive and all on the screen (the rectangle front
// end has clipped, mapped and cut them to the screen). Each has its own copy
// of the span loop, so no byte write tests the operation: the span's shape is
// worked out once and every row reuses it, 80 bytes further on. Whole bytes
// are block operations of the platform, and rows that span the screen's
// width are one block for the whole rectangle.
#pragma once

#include <stdint.h>

#include "raster/frame_buffer.h"
#include "raster/line_raster.h"
#include "raster/span.h"

namespace mcga {

// Filling follows the write mode: bound per mode in write_mode.cpp. A single
// column goes through the solid line rasteriser as a vertical line.
template <class Write>
void fill_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (left == right) {
        solid_line_raster<Write>(left, top, left, bottom);
        return;
    }
    const Span span = make_span(left, right, top);
    uint16_t rows = static_cast<uint16_t>(bottom - top + 1);
    if (full_row(span)) {
        write_whole<Write>(span.off, static_cast<uint16_t>(rows * kBytesPerRow));
        return;
    }
    uint16_t row_off = 0;
    for (; rows != 0; --rows) {
        write_span<Write>(span, row_off);
        row_off = static_cast<uint16_t>(row_off + kBytesPerRow);
    }
}

// Sets every pixel to 0 whatever the write mode; whole bytes are one block
// store a row.
void clear_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Toggles every pixel whatever the write mode.
void invert_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom);

}  // namespace mcga
