// A horizontal span of one row cut into its byte writes: an optional first
// byte with a left-edge mask, whole bytes, and an optional last byte with a
// right-edge mask. The shape is worked out once per span (or once per
// rectangle, whose rows all share it); the writes then need no more tests.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "raster/frame_buffer.h"

namespace mcga {

struct Span {
    uint16_t off;    // byte of the span's first pixel
    uint8_t first;   // mask of a partial first byte, 0 when the span starts on a byte boundary
    uint16_t whole;  // whole bytes after the first one
    uint8_t last;    // mask of the byte after the whole bytes, 0 when the first byte holds the span
};

// Device pixels left..right of row y, left <= right, all on the screen.
inline Span make_span(int16_t left, int16_t right, int16_t y) {
    Span s{pixel_offset(left, y), 0, 0, 0};
    const uint8_t b = static_cast<uint8_t>(left & 7);
    const uint16_t n = static_cast<uint16_t>(right - left);
    uint16_t c = n;
    if (b != 0) {
        if (n + b <= 7) {
            // The whole span lies in one byte.
            s.first = static_cast<uint8_t>(kLeftEdgeMask[b] & kRightEdgeMask[n + b]);
            return s;
        }
        s.first = kLeftEdgeMask[b];
        // Distance from the first pixel of the next byte to the right end.
        c = static_cast<uint16_t>(right - ((left & ~7) + 8));
    }
    s.whole = static_cast<uint16_t>(c >> 3);
    // Always covers at least one pixel.
    s.last = kRightEdgeMask[c & 7];
    return s;
}

// `count` whole bytes from `off` on, as one block when Write has a block
// operation (`Write::whole`), else a byte at a time.
template <class Write>
MCGA_INNER_LOOP void write_whole(uint16_t off, uint16_t count) {
    if constexpr (requires { Write::whole(off, count); }) {
        Write::whole(off, count);
    } else {
        for (; count != 0; --count) Write::apply(off++, 0xFF);
    }
}

// `count` whole bytes from `off` on in each of `rows` rows, 80 bytes apart:
// one block operation for all rows when Write has one (`Write::whole_rows`).
template <class Write>
MCGA_INNER_LOOP void write_whole_rows(uint16_t off, uint16_t count, uint16_t rows) {
    if constexpr (requires { Write::whole_rows(off, count, rows); }) {
        Write::whole_rows(off, count, rows);
    } else {
        for (; rows != 0; --rows, off = static_cast<uint16_t>(off + kBytesPerRow)) write_whole<Write>(off, count);
    }
}

// True when the span is a whole row of 80 bytes: the rows of a rectangle
// that spans the screen's width are one block together.
inline bool full_row(const Span& s) { return s.first == 0 && s.whole == kBytesPerRow - 1 && s.last == 0xFF; }

// Writes one span, shifted down by `row_off` bytes, through Write; a last
// byte of 0xFF joins the block of whole bytes.
template <class Write>
inline void write_span(const Span& s, uint16_t row_off) {
    uint16_t off = static_cast<uint16_t>(s.off + row_off);
    if (s.first != 0) {
        Write::apply(off, s.first);
        if (s.last == 0) return;
        ++off;
    }
    if (s.last == 0xFF) {
        write_whole<Write>(off, static_cast<uint16_t>(s.whole + 1));
        return;
    }
    if (s.whole != 0) write_whole<Write>(off, s.whole);
    Write::apply(static_cast<uint16_t>(off + s.whole), s.last);
}

}  // namespace mcga
