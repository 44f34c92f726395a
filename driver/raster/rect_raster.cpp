#include "raster/rect_raster.h"

#include "platform/platform.h"

namespace mcga {

namespace {

// One partial byte down `rows` rows.
template <class Edge>
MCGA_INNER_LOOP void edge_column(uint16_t off, uint8_t mask, uint16_t rows) {
    for (; rows != 0; --rows, off = static_cast<uint16_t>(off + kBytesPerRow)) Edge::apply(off, mask);
}

// The row loop of the clear and invert rasterisers: the partial bytes of
// each row through Edge, the whole bytes through Block (a last byte of 0xFF
// among them), full-width rows as one block.
template <class Edge, class Block>
void rect_rows(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    uint16_t rows = static_cast<uint16_t>(bottom - top + 1);
    if (left == right) {
        const uint8_t mask = kPixelMask[left & 7];
        for (uint16_t off = pixel_offset(left, top); rows != 0; --rows, off = static_cast<uint16_t>(off + kBytesPerRow))
            Edge::apply(off, mask);
        return;
    }
    const Span s = make_span(left, right, top);
    if (full_row(s)) {
        Block::run(s.off, static_cast<uint16_t>(rows * kBytesPerRow));
        return;
    }
    // Column by column, as fill_rect_raster does: the partial first byte,
    // the whole bytes of all rows (the last one among them when it is
    // whole), the partial last byte.
    uint16_t off = s.off;
    if (s.first != 0) {
        edge_column<Edge>(off, s.first, rows);
        if (s.last == 0) return;
        ++off;
    }
    const uint16_t whole = static_cast<uint16_t>(s.whole + (s.last == 0xFF ? 1 : 0));
    if (whole != 0) Block::rows(off, whole, rows);
    if (s.last != 0xFF) edge_column<Edge>(static_cast<uint16_t>(off + whole), s.last, rows);
}

struct ClearEdge {
    static MCGA_INNER_LOOP void apply(uint16_t off, uint8_t mask) { platform::fb_and(off, static_cast<uint8_t>(~mask)); }
};
struct ClearBlock {
    static MCGA_INNER_LOOP void run(uint16_t off, uint16_t count) { platform::fb_fill(off, 0, count); }
    static MCGA_INNER_LOOP void rows(uint16_t off, uint16_t count, uint16_t rows) {
        platform::fb_fill_rows(off, 0, count, rows);
    }
};
struct InvertEdge {
    static MCGA_INNER_LOOP void apply(uint16_t off, uint8_t mask) { platform::fb_xor(off, mask); }
};
struct InvertBlock {
    static MCGA_INNER_LOOP void run(uint16_t off, uint16_t count) { platform::fb_invert(off, count); }
    static MCGA_INNER_LOOP void rows(uint16_t off, uint16_t count, uint16_t rows) {
        for (; rows != 0; --rows, off = static_cast<uint16_t>(off + kBytesPerRow)) platform::fb_invert(off, count);
    }
};

}  // namespace

void clear_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect_rows<ClearEdge, ClearBlock>(left, top, right, bottom);
}

void invert_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect_rows<InvertEdge, InvertBlock>(left, top, right, bottom);
}

}  // namespace mcga
