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
    const uint16_t rows = static_cast<uint16_t>(bottom - top + 1);
    if (full_row(span)) {
        write_whole<Write>(span.off, static_cast<uint16_t>(rows * kBytesPerRow));
        return;
    }
    // Column by column: the partial first byte down all rows, the whole
    // bytes of all rows (a last byte of 0xFF among them), the partial last
    // byte down all rows. Each byte is written once, so the order is free.
    uint16_t off = span.off;
    if (span.first != 0) {
        line_walk::column<Write>(off, span.first, rows);
        if (span.last == 0) return;
        ++off;
    }
    const uint16_t whole = static_cast<uint16_t>(span.whole + (span.last == 0xFF ? 1 : 0));
    if (whole != 0) write_whole_rows<Write>(off, whole, rows);
    if (span.last != 0xFF) line_walk::column<Write>(static_cast<uint16_t>(off + whole), span.last, rows);
}

// Sets every pixel to 0 whatever the write mode; whole bytes are one block
// store a row.
void clear_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Toggles every pixel whatever the write mode.
void invert_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom);

}  // namespace mcga
