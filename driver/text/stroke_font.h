// The StrokeFont: glyph programs of pen operations in font units, a main
// index of 128 codes and a symbol index of 32 codes reached through the
// symbol escape. Codes share a program by pointing at the same one.
//
// A program is a run of 2-byte operations ended by 00 00. Byte 0 is dx
// (signed 8-bit); byte 1 holds the pen in bit 7 (1 = draw a stroke to the
// new point, 0 = move) and dy in bits 0..6 (signed 7-bit, -64..63). World y
// grows downwards, so upward in a glyph is negative dy. The pen starts at
// the glyph origin, the left end of the baseline.
//
// Printable codes 0x20..0x7F end on the baseline 8 units to the right of
// their origin (the advance); their ink lies in x 0..4 (the underscore 0..8,
// the spiral 0..6) and y -7..+2, with capitals and ascenders at -7, the
// x-height at -4 and descenders at +2. The small symbols (main 0x00..0x15)
// and the symbol set end wherever their last move leaves the pen.
#pragma once

#include <stdint.h>

namespace mcga {

struct PenOp {
    uint8_t dx;      // signed 8-bit
    uint8_t pen_dy;  // bit 7 pen down, bits 0..6 signed dy
};
static_assert(sizeof(PenOp) == 2, "a pen operation is two bytes");

inline constexpr uint8_t kPenDownBit = 0x80;
inline constexpr int16_t kStrokeAdvance = 8;
inline constexpr uint8_t kStrokeMainCodes = 128;
inline constexpr uint8_t kStrokeSymbolCodes = 32;

constexpr bool pen_is_end(PenOp op) { return op.dx == 0 && op.pen_dy == 0; }
constexpr bool pen_is_down(PenOp op) { return (op.pen_dy & kPenDownBit) != 0; }
constexpr int8_t pen_dx(PenOp op) { return static_cast<int8_t>(op.dx); }
// Bits 0..6 as a two's-complement 7-bit value.
constexpr int8_t pen_dy(PenOp op) {
    const uint8_t v = op.pen_dy & 0x7F;
    return static_cast<int8_t>((v & 0x40) != 0 ? static_cast<int16_t>(v) - 128 : v);
}

extern const PenOp* const kStrokeMainIndex[kStrokeMainCodes];
extern const PenOp* const kStrokeSymbolIndex[kStrokeSymbolCodes];

}  // namespace mcga
