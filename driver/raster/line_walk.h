// The walks of on-screen lines, written so that a pixel costs a write, an
// addition and a branch, and the tests that a plain loop repeats per pixel
// (has the mask wrapped, is the line done, is this pixel dashed) are made
// once per byte, per step of the minor axis or not at all.
//
// A walk keeps the byte offset and the decision value in one 32-bit word:
// the offset in the low half (an index into the frame buffer, so at most
// 38,399 + 80), the decision in the high half in carry form,
// w = d + 0xFFFF - inc, where inc is the decision's increment without a
// minor step (2e along x, 2a along y). Adding inc << 16 to the word then
// carries out of bit 31 exactly when d > 0, Bresenham's test for a minor
// step, and the step itself is one more addition of a constant that moves
// the offset and takes the other increment off the decision together. The
// halves never disturb each other: the offset never leaves 0..65535, and
// whatever the high half borrows or carries beyond bit 31 is dropped, as
// the 16-bit decision would drop it. Needs 2a + 2e < 65536, true on the
// screen.
//
// Along x, the eight pixels of a byte are unrolled with their masks fixed,
// so the mask never shifts and the count is tested once a byte; a dashed
// walk along x has the same phase at the same bit of every byte, so its off
// pixels are left out of the unrolled byte altogether. Natively the pixels
// of one byte and row are gathered into a mask and the byte written once
// (platform::kGatherByteMasks); on the image each pixel stays one OR or XOR
// of an immediate into the frame buffer. Along y, the walk is
// a loop per bit position that writes down the column until the decision
// steps x; only the steps of x are counted, and the last run, after the
// final step, is counted by its rows.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "raster/frame_buffer.h"

namespace mcga::line_walk {

// One pixel along x: the mask moves by a bit, the offset by a byte when the
// bit position wraps. `off` is a plain byte offset or a walk's word, whose
// low half is the offset.
template <bool Right, class Offset>
MCGA_INNER_LOOP void step_x(Offset& off, uint8_t& mask) {
    if (Right) {
        mask = static_cast<uint8_t>(mask >> 1);
        if (mask == 0) { mask = 0x80; ++off; }
    } else {
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) { mask = 0x01; --off; }
    }
}

// The word of a walk: offset `off`, decision d with its increment `inc`.
inline uint32_t pack(uint16_t off, int16_t d, uint16_t inc) {
    const uint16_t w = static_cast<uint16_t>(d + 0xFFFF - inc);
    return (static_cast<uint32_t>(w) << 16) | off;
}
inline uint32_t high(uint16_t v) { return static_cast<uint32_t>(v) << 16; }
MCGA_INNER_LOOP uint16_t offset_of(uint32_t s) { return static_cast<uint16_t>(s); }
// Adds `inc` to the decision half; true when the minor axis steps.
MCGA_INNER_LOOP bool decide(uint32_t& s, uint32_t inc) { return __builtin_add_overflow(s, inc, &s); }

// Dash patterns by the phase of bit 0 of a byte (pixels of phases 0 and 1
// drawn): phase 0 draws bits 0, 1, 4, 5 (0xCC), phase 1 bits 0, 3, 4, 7, ...
inline constexpr uint8_t kBytePattern[4] = {0xCC, 0x99, 0x33, 0x66};

// ------------------------------------------------------------ along x

// One pixel of an unrolled byte: mask M of pattern P, then the decision.
// Gathered (platform::kGatherByteMasks), the pixel's bit joins `acc`, and
// the byte is written when the row steps and after the byte's last bit, so
// a step beyond the last pixel writes nothing.
template <class Write, uint8_t M, uint8_t P>
MCGA_INNER_LOOP void x_pixel(uint32_t& s, uint8_t& acc, uint32_t inc, uint32_t step) {
    if constexpr (!platform::kGatherByteMasks) {
        if constexpr ((M & P) != 0) Write::apply(offset_of(s), static_cast<uint8_t>(M & P));
        if (decide(s, inc)) s += step;
    } else {
        if constexpr ((M & P) != 0) acc = static_cast<uint8_t>(acc | (M & P));
        if constexpr (M == 0x01) {
            Write::apply(offset_of(s), acc);
            acc = 0;
            if (decide(s, inc)) s += step;
        } else if (decide(s, inc)) {
            Write::apply(offset_of(s), acc);
            acc = 0;
            s += step;
        }
    }
}

// The rest of the byte at s from bit b, then `bytes` whole bytes of eight
// pixels each: the walk enters the unrolled byte at its first pixel's bit.
template <class Write, uint8_t P>
MCGA_INNER_LOOP void x_bytes(uint32_t& s, uint8_t b, uint16_t bytes, uint32_t inc, uint32_t step) {
    uint8_t acc = 0;
    ++bytes;
    switch (b) {
    default:
        do {
            x_pixel<Write, 0x80, P>(s, acc, inc, step);
            [[fallthrough]];
        case 1: x_pixel<Write, 0x40, P>(s, acc, inc, step); [[fallthrough]];
        case 2: x_pixel<Write, 0x20, P>(s, acc, inc, step); [[fallthrough]];
        case 3: x_pixel<Write, 0x10, P>(s, acc, inc, step); [[fallthrough]];
        case 4: x_pixel<Write, 0x08, P>(s, acc, inc, step); [[fallthrough]];
        case 5: x_pixel<Write, 0x04, P>(s, acc, inc, step); [[fallthrough]];
        case 6: x_pixel<Write, 0x02, P>(s, acc, inc, step); [[fallthrough]];
        case 7: x_pixel<Write, 0x01, P>(s, acc, inc, step);
            ++s;
        } while (--bytes != 0);
    }
}

// Gathered: `count` pixels from `mask` on within one byte, their bits
// joined and the byte written at each step of the row and after the last.
template <class Write>
MCGA_INNER_LOOP void x_pixels_in_byte(uint32_t& s, uint8_t mask, uint16_t count, uint8_t pattern, uint32_t inc,
                                      uint32_t step) {
    if (count == 0) return;
    uint8_t acc = 0;
    for (;;) {
        acc = static_cast<uint8_t>(acc | (mask & pattern));
        if (--count == 0) break;
        if (decide(s, inc)) {
            Write::apply(offset_of(s), acc);
            acc = 0;
            s += step;
        }
        mask = static_cast<uint8_t>(mask >> 1);
    }
    Write::apply(offset_of(s), acc);
}

// `count` pixels from `mask` on, the mask shifting (the few pixels before
// the first whole byte and after the last). `pattern` holds the dash phase
// of the pixels as the bits of a byte, rotated along with the mask.
template <class Write>
MCGA_INNER_LOOP void x_pixels(uint32_t& s, uint8_t& mask, uint16_t count, uint8_t pattern, uint32_t inc, uint32_t step) {
    for (; count != 0; --count) {
        Write::apply(offset_of(s), static_cast<uint8_t>(mask & pattern));
        if (decide(s, inc)) s += step;
        mask = static_cast<uint8_t>(mask >> 1);
        if (mask == 0) {
            mask = 0x80;
            ++s;
        }
    }
}

// A walk along x to the right of a + 1 pixels, a >= e, from the byte `off`
// and bit b of the first pixel; `row_step` +80 or -80. Dashed: the pattern
// on, on, off, off from the first pixel.
template <class Write, bool Dashed>
MCGA_INNER_LOOP void along_x(uint16_t off, uint8_t b, uint16_t a, uint16_t e, int16_t row_step) {
    uint32_t s = pack(off, static_cast<int16_t>(2 * e - a), static_cast<uint16_t>(2 * e));
    const uint32_t inc = high(static_cast<uint16_t>(2 * e));
    // Takes 2a off the decision and moves a row, in one addition.
    const uint32_t step = static_cast<uint32_t>(static_cast<int32_t>(row_step)) - high(static_cast<uint16_t>(2 * a));
    uint16_t count = static_cast<uint16_t>(a + 1);
    uint8_t mask = kPixelMask[b];
    // The first pixel, at bit b, has phase 0; bit 0 of every byte has the
    // phase (8 - b) mod 4.
    const uint8_t phase0 = static_cast<uint8_t>((8 - b) & 3);
    const uint8_t pattern = Dashed ? kBytePattern[phase0] : uint8_t{0xFF};
    if (count < static_cast<uint16_t>(8 - b)) {
        // The whole line within its first byte.
        if constexpr (platform::kGatherByteMasks)
            x_pixels_in_byte<Write>(s, mask, count, pattern, inc, step);
        else
            x_pixels<Write>(s, mask, count, pattern, inc, step);
        return;
    }
    // The first byte from bit b, the whole bytes, then the last pixels.
    count = static_cast<uint16_t>(count - (8 - b));
    const uint16_t bytes = static_cast<uint16_t>(count >> 3);
    if (Dashed) {
        switch (phase0) {
        case 0: x_bytes<Write, kBytePattern[0]>(s, b, bytes, inc, step); break;
        case 1: x_bytes<Write, kBytePattern[1]>(s, b, bytes, inc, step); break;
        case 2: x_bytes<Write, kBytePattern[2]>(s, b, bytes, inc, step); break;
        default: x_bytes<Write, kBytePattern[3]>(s, b, bytes, inc, step); break;
        }
    } else {
        x_bytes<Write, 0xFF>(s, b, bytes, inc, step);
    }
    mask = 0x80;
    if constexpr (platform::kGatherByteMasks)
        x_pixels_in_byte<Write>(s, mask, static_cast<uint16_t>(count & 7), pattern, inc, step);
    else
        x_pixels<Write>(s, mask, static_cast<uint16_t>(count & 7), pattern, inc, step);
}

// ------------------------------------------------------------ along y

// Eight rows of a column or a diagonal, unrolled: row K has the mask of
// bit K (Right) or of bit 7 - K (left), or `mask` in every row (Column).
template <class Write, int Kind, int K>
MCGA_INNER_LOOP void eight_rows(uint16_t& off, uint8_t mask) {
    constexpr uint8_t kRight = static_cast<uint8_t>(0x80 >> K), kLeft = static_cast<uint8_t>(0x01 << K);
    Write::apply(off, Kind == 0 ? mask : Kind == 1 ? kRight : kLeft);
    off = static_cast<uint16_t>(off + kBytesPerRow);
    if constexpr (K < 7) eight_rows<Write, Kind, K + 1>(off, mask);
}

// `count` bytes down from `off`, eight rows a loop pass.
template <class Write>
inline void column(uint16_t off, uint8_t mask, uint16_t count) {
    for (uint16_t n = static_cast<uint16_t>(count & 7); n != 0; --n, off = static_cast<uint16_t>(off + kBytesPerRow))
        Write::apply(off, mask);
    for (uint16_t n = static_cast<uint16_t>(count >> 3); n != 0; --n) eight_rows<Write, 0, 0>(off, mask);
}


// Pixels with mask M down the column until the decision steps x; then the
// step. Solid walks only.
template <class Write, uint8_t M>
MCGA_INNER_LOOP void y_run(uint32_t& s, uint32_t inc, uint32_t step) {
    do Write::apply(offset_of(s), M);
    while (!decide(s, inc));
    s += step;
}

// A solid walk down of e + 1 pixels, e > a > 0, x to the right or the left.
// The a runs that end in a step of x are written by y_run at each bit
// position in turn, entered at the first pixel's; the last run goes on to
// the end offset.
template <class Write, bool Right>
MCGA_INNER_LOOP void along_y(uint16_t off, uint8_t b, uint16_t a, uint16_t e, uint16_t end_off) {
    uint8_t mask = 0;
    uint32_t s = pack(off, static_cast<int16_t>(2 * a - e), static_cast<uint16_t>(2 * a));
    const uint32_t inc = high(static_cast<uint16_t>(2 * a)) + kBytesPerRow;
    // Takes 2e off the decision; at a byte's edge the offset moves too.
    const uint32_t step = 0u - high(static_cast<uint16_t>(2 * e));
    const uint32_t step_byte = Right ? step + 1 : step - 1;
    uint16_t steps = a;
    // Bit positions in the order the walk visits them.
#define MCGA_Y_RUN(label, m, next_label, next_mask, st)   \
    label:                                                \
    y_run<Write, m>(s, inc, st);                          \
    if (--steps == 0) {                                   \
        mask = next_mask;                                 \
        goto last;                                        \
    }                                                     \
    goto next_label;
    if (Right) {
        switch (b) {
        case 0: goto r0; case 1: goto r1; case 2: goto r2; case 3: goto r3;
        case 4: goto r4; case 5: goto r5; case 6: goto r6; default: goto r7;
        }
        MCGA_Y_RUN(r0, 0x80, r1, 0x40, step)
        MCGA_Y_RUN(r1, 0x40, r2, 0x20, step)
        MCGA_Y_RUN(r2, 0x20, r3, 0x10, step)
        MCGA_Y_RUN(r3, 0x10, r4, 0x08, step)
        MCGA_Y_RUN(r4, 0x08, r5, 0x04, step)
        MCGA_Y_RUN(r5, 0x04, r6, 0x02, step)
        MCGA_Y_RUN(r6, 0x02, r7, 0x01, step)
        MCGA_Y_RUN(r7, 0x01, r0, 0x80, step_byte)
    } else {
        switch (b) {
        case 7: goto l0; case 6: goto l1; case 5: goto l2; case 4: goto l3;
        case 3: goto l4; case 2: goto l5; case 1: goto l6; default: goto l7;
        }
        MCGA_Y_RUN(l0, 0x01, l1, 0x02, step)
        MCGA_Y_RUN(l1, 0x02, l2, 0x04, step)
        MCGA_Y_RUN(l2, 0x04, l3, 0x08, step)
        MCGA_Y_RUN(l3, 0x08, l4, 0x10, step)
        MCGA_Y_RUN(l4, 0x10, l5, 0x20, step)
        MCGA_Y_RUN(l5, 0x20, l6, 0x40, step)
        MCGA_Y_RUN(l6, 0x40, l7, 0x80, step)
        MCGA_Y_RUN(l7, 0x80, l0, 0x01, step_byte)
    }
#undef MCGA_Y_RUN
last:
    // No step of x is left: the column down to the end, its rows counted
    // from the offsets once (a count, so no fault can make it run on).
    const uint16_t o = offset_of(s);
    column<Write>(o, mask, static_cast<uint16_t>(static_cast<uint16_t>(end_off - o) / kBytesPerRow + 1));
}

// One row of a dashed walk down: written when On, then the decision, and
// on a step of x the mask moves (and at a byte's edge the offset).
template <class Write, bool Right, bool On>
MCGA_INNER_LOOP void dashed_row(uint32_t& s, uint8_t& mask, uint32_t inc, uint32_t step) {
    if (On) Write::apply(offset_of(s), mask);
    if (decide(s, inc)) {
        s += step;
        step_x<Right>(s, mask);
    }
}

// A dashed walk down of e + 1 pixels, e > a >= 0, from bit b. Rows come in
// fours from the first, whose phases are on, on, off, off: the pattern is
// fixed in the unrolled rows and the count tested once per four.
template <class Write, bool Right>
MCGA_INNER_LOOP void dashed_along_y(uint16_t off, uint8_t b, uint16_t a, uint16_t e) {
    uint8_t mask = kPixelMask[b];
    uint32_t s = pack(off, static_cast<int16_t>(2 * a - e), static_cast<uint16_t>(2 * a));
    const uint32_t inc = high(static_cast<uint16_t>(2 * a)) + kBytesPerRow;
    const uint32_t step = 0u - high(static_cast<uint16_t>(2 * e));
    const uint16_t rows = static_cast<uint16_t>(e + 1);
    for (uint16_t n = static_cast<uint16_t>(rows >> 2); n != 0; --n) {
        dashed_row<Write, Right, true>(s, mask, inc, step);
        dashed_row<Write, Right, true>(s, mask, inc, step);
        dashed_row<Write, Right, false>(s, mask, inc, step);
        dashed_row<Write, Right, false>(s, mask, inc, step);
    }
    // The last rows: phases 0, 1 and 2 at most, the first two drawn.
    const uint8_t left = static_cast<uint8_t>(rows & 3);
    if (left == 0) return;
    dashed_row<Write, Right, true>(s, mask, inc, step);
    if (left >= 2) Write::apply(offset_of(s), mask);
}

// ------------------------------------------------------------ diagonals

// A diagonal of `count` pixels down and to the right (Right) or the left
// from bit b of the byte `off`; the eight pixels of a byte unrolled with
// their masks fixed.
template <class Write, bool Right>
inline void diagonal(uint16_t off, uint8_t b, uint16_t count) {
    uint8_t mask = kPixelMask[b];
    const uint8_t aligned = Right ? 0x80 : 0x01;
    // Pixels up to the first byte boundary, and the few after the last.
    auto single = [&]() {
        Write::apply(off, mask);
        off = static_cast<uint16_t>(off + kBytesPerRow);
        step_x<Right>(off, mask);
    };
    for (; count != 0 && mask != aligned; --count) single();
    for (uint16_t n = static_cast<uint16_t>(count >> 3); n != 0; --n) {
        eight_rows<Write, Right ? 1 : 2, 0>(off, 0);
        off = static_cast<uint16_t>(Right ? off + 1 : off - 1);
    }
    for (count &= 7; count != 0; --count) single();
}

}  // namespace mcga::line_walk
