#include "raster/rect_raster.h"

#include "platform/platform.h"

namespace mcga {

namespace {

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
    // Whole bytes after the first, the last one included when it is whole.
    const uint16_t whole = static_cast<uint16_t>(s.whole + (s.last == 0xFF ? 1 : 0));
    const uint8_t last = s.last == 0xFF ? 0 : s.last;
    for (uint16_t row = s.off; rows != 0; --rows, row = static_cast<uint16_t>(row + kBytesPerRow)) {
        uint16_t off = row;
        if (s.first != 0) {
            Edge::apply(off, s.first);
            if (s.last == 0) continue;
            ++off;
        }
        if (whole != 0) Block::run(off, whole);
        if (last != 0) Edge::apply(static_cast<uint16_t>(off + whole), last);
    }
}

struct ClearEdge {
    static MCGA_INNER_LOOP void apply(uint16_t off, uint8_t mask) { platform::fb_and(off, static_cast<uint8_t>(~mask)); }
};
struct ClearBlock {
    static MCGA_INNER_LOOP void run(uint16_t off, uint16_t count) { platform::fb_fill(off, 0, count); }
};
struct InvertEdge {
    static MCGA_INNER_LOOP void apply(uint16_t off, uint8_t mask) { platform::fb_xor(off, mask); }
};
struct InvertBlock {
    static MCGA_INNER_LOOP void run(uint16_t off, uint16_t count) { platform::fb_invert(off, count); }
};

}  // namespace

void clear_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect_rows<ClearEdge, ClearBlock>(left, top, right, bottom);
}

void invert_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect_rows<InvertEdge, InvertBlock>(left, top, right, bottom);
}

}  // namespace mcga
