// StrokeFont data: every glyph program written as its pen operations, in
// font units (y down). D(dx, dy) draws a stroke from the pen to the pen plus
// (dx, dy), M(dx, dy) moves the pen without drawing, END closes a program.
//
// The printable glyphs share one construction: strokes on a grid of whole
// units, corners of bowls and arches cut by one-unit diagonals, stems on
// x = 0, 2 or 4 (x = 1 for f and t), cap height 7, x-height 4, descenders 2.
// The zero carries a slash so that it never reads as O; I has serifs at
// both ends, 1 a flag and a foot, l a top serif and a foot turned right.
#include "text/stroke_font.h"

namespace mcga {

// Never defined: called only when an operation cannot be encoded, which makes
// the constant initialiser ill-formed and so stops the build.
void pen_operation_out_of_range();

namespace {

consteval PenOp op(int dx, int dy, bool down) {
    if (dx < -128 || dx > 127 || dy < -64 || dy > 63) pen_operation_out_of_range();
    if (!down && dx == 0 && dy == 0) pen_operation_out_of_range();  // that pair ends a program
    return PenOp{static_cast<uint8_t>(dx & 0xFF),
                 static_cast<uint8_t>((down ? kPenDownBit : 0) | (dy & 0x7F))};
}
consteval PenOp D(int dx, int dy) { return op(dx, dy, true); }
consteval PenOp M(int dx, int dy) { return op(dx, dy, false); }
constexpr PenOp END{0, 0};

// ---- main index 0x00..0x15: the small symbols, reached without the escape
// 0x00 small wedge, upright side on the left
constexpr PenOp kMain00[] = {D(8, 0), D(-8, -3), D(0, 3), END};
// 0x01 small wedge, upright side on the right
constexpr PenOp kMain01[] = {D(8, 0), D(0, -3), D(-8, 3), END};
// 0x02 small chevron pointing right, with a centre line
constexpr PenOp kMain02[] = {D(8, -3), D(-8, -3), M(0, 3), D(8, 0), END};
// 0x03 small chevron pointing left, with a centre line
constexpr PenOp kMain03[] = {M(8, 0), D(-8, -3), D(8, -3), M(0, 3), D(-8, 0), END};
// 0x04 small chevrons back to back with a centre line
constexpr PenOp kMain04[] = {
    M(8, 0), D(-8, -3), D(8, -3), M(2, 0), D(8, 3), D(-8, 3), M(8, -3), D(-18, 0), END
};
// 0x05 small open chevron pointing right
constexpr PenOp kMain05[] = {D(8, -3), D(-8, -3), END};
// 0x06 small open chevron pointing left
constexpr PenOp kMain06[] = {M(8, 0), D(-8, -3), D(8, -3), END};
// 0x07 small diagonal cross
constexpr PenOp kMain07[] = {D(6, -6), M(-6, 0), D(6, 6), END};
// 0x08 small arch
constexpr PenOp kMain08[] = {D(0, -5), D(1, -1), D(2, 0), D(1, 1), D(0, 5), END};
// 0x09 small triangle pointing down
constexpr PenOp kMain09[] = {M(0, -6), D(6, 0), D(-3, 6), D(-3, -6), END};
// 0x0A small triangle pointing right
constexpr PenOp kMain0A[] = {D(0, -6), D(6, 3), D(-6, 3), END};
// 0x0B small triangle pointing left
constexpr PenOp kMain0B[] = {M(0, -3), D(6, -3), D(0, 6), D(-6, -3), END};
// 0x0C small diamond with lines through its middle and along its base
constexpr PenOp kMain0C[] = {
    D(6, 0), M(-3, 0), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), M(-3, -3), D(6, 0), END
};
// 0x0D small diamond with lines through its middle and along its top
constexpr PenOp kMain0D[] = {
    M(0, -6), D(6, 0), M(-3, 6), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), M(-3, -3), D(6, 0), END
};
// 0x0E small diamond
constexpr PenOp kMain0E[] = {M(3, 0), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), END};
// 0x0F small diamond with a line along its top
constexpr PenOp kMain0F[] = {M(0, -6), D(6, 0), M(-3, 6), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), END};
// 0x10 small diamond with a line along its base
constexpr PenOp kMain10[] = {D(6, 0), M(-3, 0), D(-3, -3), D(3, -3), D(3, 3), D(-3, 3), END};
// 0x11 top and right sides of a small square
constexpr PenOp kMain11[] = {M(0, -6), D(6, 0), D(0, 6), END};
// 0x12 small loop of two offset L shapes
constexpr PenOp kMain12[] = {D(8, 0), D(0, -6), M(-6, 6), D(0, -6), D(8, 0), END};
// 0x13 small rectangular pulse
constexpr PenOp kMain13[] = {D(6, 0), D(0, -6), D(6, 0), D(0, 6), D(6, 0), END};
// 0x14 small arrow pointing right
constexpr PenOp kMain14[] = {D(10, 0), D(-4, -2), D(0, 4), D(4, -2), END};
// 0x15 small arrow pointing left
constexpr PenOp kMain15[] = {M(10, 0), D(-10, 0), D(4, -2), D(0, 4), D(-4, -2), END};

// ---- main index 0x20..0x7F: the printable characters; main 0x16..0x1F share the blank
// 0x20 space, and every blank code of both indexes
constexpr PenOp kBlank[] = {M(8, 0), END};
// 0x21 exclamation mark
constexpr PenOp kMain21[] = {M(2, 0), D(0, -1), M(0, -1), D(0, -5), M(6, 7), END};
// 0x22 quotation mark: two ticks
constexpr PenOp kMain22[] = {M(1, -7), D(0, 2), M(2, -2), D(0, 2), M(5, 5), END};
// 0x23 number sign
constexpr PenOp kMain23[] = {
    M(1, -1), D(0, -5), M(2, 0), D(0, 5), M(-3, -1), D(4, 0), M(0, -3), D(-4, 0), M(8, 5), END
};
// 0x24 dollar sign: S with a stem
constexpr PenOp kMain24[] = {
    M(4, -5), D(-1, -1), D(-2, 0), D(-1, 1), D(1, 1), D(2, 1), D(1, 1), D(-1, 1), D(-2, 0), D(-1, -1),
    M(2, -5), D(0, 7), M(6, 0), END
};
// 0x25 percent sign: slash between two small squares
constexpr PenOp kMain25[] = {
    D(4, -7), M(-4, 1), D(1, 0), D(0, -1), D(-1, 0), D(0, 1), M(3, 6), D(1, 0), D(0, -1), D(-1, 0),
    D(0, 1), M(5, 0), END
};
// 0x26 ampersand
constexpr PenOp kMain26[] = {
    M(4, 0), D(-3, -5), D(0, -1), D(1, -1), D(1, 1), D(0, 1), D(-3, 3), D(0, 1), D(1, 1), D(1, 0),
    D(2, -2), M(4, 2), END
};
// 0x27 apostrophe
constexpr PenOp kMain27[] = {M(2, -7), D(0, 2), M(6, 5), END};
// 0x28 left parenthesis
constexpr PenOp kMain28[] = {M(3, -7), D(-2, 2), D(0, 4), D(2, 2), M(5, -1), END};
// 0x29 right parenthesis
constexpr PenOp kMain29[] = {M(1, -7), D(2, 2), D(0, 4), D(-2, 2), M(7, -1), END};
// 0x2A asterisk
constexpr PenOp kMain2A[] = {M(2, -6), D(0, 4), M(-2, -3), D(4, 2), M(-4, 0), D(4, -2), M(4, 5), END};
// 0x2B plus sign
constexpr PenOp kMain2B[] = {M(0, -3), D(4, 0), M(-2, -2), D(0, 4), M(6, 1), END};
// 0x2C comma: the full stop with a tail
constexpr PenOp kMain2C[] = {M(1, 0), D(0, -1), D(1, 0), D(0, 2), D(-1, 1), M(7, -2), END};
// 0x2D hyphen
constexpr PenOp kMain2D[] = {M(0, -3), D(4, 0), M(4, 3), END};
// 0x2E full stop
constexpr PenOp kMain2E[] = {M(1, 0), D(1, 0), D(0, -1), D(-1, 0), D(0, 1), M(7, 0), END};
// 0x2F solidus
constexpr PenOp kMain2F[] = {D(4, -7), M(4, 7), END};
// 0x30 digit zero, slashed
constexpr PenOp kMain30[] = {
    D(4, -7), M(-1, 0), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -5), D(-1, -1),
    M(5, 7), END
};
// 0x31 digit one: flag and foot
constexpr PenOp kMain31[] = {M(1, -6), D(1, -1), D(0, 7), M(-1, 0), D(2, 0), M(5, 0), END};
// 0x32 digit two
constexpr PenOp kMain32[] = {M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 2), D(-4, 4), D(4, 0), M(4, 0), END};
// 0x33 digit three
constexpr PenOp kMain33[] = {
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0),
    D(-1, -1), M(1, -3), D(2, 0), M(5, 4), END
};
// 0x34 digit four
constexpr PenOp kMain34[] = {M(3, 0), D(0, -7), D(-3, 5), D(4, 0), M(4, 2), END};
// 0x35 digit five
constexpr PenOp kMain35[] = {
    M(4, -7), D(-4, 0), D(0, 3), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0), D(-1, -1), M(8, 1), END
};
// 0x36 digit six
constexpr PenOp kMain36[] = {
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-1, -1),
    D(-3, 0), M(8, 4), END
};
// 0x37 digit seven
constexpr PenOp kMain37[] = {M(0, -7), D(4, 0), D(-3, 7), M(7, 0), END};
// 0x38 digit eight
constexpr PenOp kMain38[] = {
    M(1, -4), D(-1, -1), D(0, -1), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-1, 1), D(-2, 0), D(-1, 1),
    D(0, 2), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-1, -1), M(5, 4), END
};
// 0x39 digit nine
constexpr PenOp kMain39[] = {
    M(0, -1), D(1, 1), D(2, 0), D(1, -1), D(0, -5), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 2), D(1, 1),
    D(3, 0), M(4, 3), END
};
// 0x3A colon: two full stops
constexpr PenOp kMain3A[] = {
    M(1, 0), D(1, 0), D(0, -1), D(-1, 0), D(0, 1), M(0, -3), D(1, 0), D(0, -1), D(-1, 0), D(0, 1),
    M(7, 3), END
};
// 0x3B semicolon
constexpr PenOp kMain3B[] = {
    M(1, -3), D(1, 0), D(0, -1), D(-1, 0), D(0, 1), M(0, 3), D(0, -1), D(1, 0), D(0, 2), D(-1, 1),
    M(7, -2), END
};
// 0x3C less-than sign
constexpr PenOp kMain3C[] = {M(4, -6), D(-4, 3), D(4, 3), M(4, 0), END};
// 0x3D equals sign
constexpr PenOp kMain3D[] = {M(0, -4), D(4, 0), M(0, 2), D(-4, 0), M(8, 2), END};
// 0x3E greater-than sign
constexpr PenOp kMain3E[] = {M(0, -6), D(4, 3), D(-4, 3), M(8, 0), END};
// 0x3F question mark
constexpr PenOp kMain3F[] = {
    M(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 1), D(-2, 2), D(0, 1), M(0, 1), D(0, 1), M(6, 0), END
};
// 0x40 commercial at
constexpr PenOp kMain40[] = {
    M(3, -5), D(-2, 0), D(0, 3), D(3, 0), D(0, -4), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1),
    D(3, 0), M(-1, -5), D(0, 3), M(5, 2), END
};
// 0x41 capital A
constexpr PenOp kMain41[] = {D(0, -6), D(1, -1), D(2, 0), D(1, 1), D(0, 6), M(0, -3), D(-4, 0), M(8, 3), END};
// 0x42 capital B
constexpr PenOp kMain42[] = {
    D(0, -7), D(3, 0), D(1, 1), D(0, 1), D(-1, 1), D(-3, 0), M(3, 0), D(1, 1), D(0, 2), D(-1, 1),
    D(-3, 0), M(8, 0), END
};
// 0x43 capital C
constexpr PenOp kMain43[] = {
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), M(4, 1), END
};
// 0x44 capital D
constexpr PenOp kMain44[] = {D(0, -7), D(3, 0), D(1, 1), D(0, 5), D(-1, 1), D(-3, 0), M(8, 0), END};
// 0x45 capital E
constexpr PenOp kMain45[] = {M(4, 0), D(-4, 0), D(0, -7), D(4, 0), M(-4, 3), D(3, 0), M(5, 4), END};
// 0x46 capital F
constexpr PenOp kMain46[] = {D(0, -7), D(4, 0), M(-4, 3), D(3, 0), M(5, 4), END};
// 0x47 capital G
constexpr PenOp kMain47[] = {
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 5), D(1, 1), D(2, 0), D(1, -1), D(0, -2), D(-2, 0),
    M(6, 3), END
};
// 0x48 capital H
constexpr PenOp kMain48[] = {D(0, -7), M(0, 3), D(4, 0), M(0, -3), D(0, 7), M(4, 0), END};
// 0x49 capital I: serifs at both ends
constexpr PenOp kMain49[] = {M(1, 0), D(2, 0), M(-1, 0), D(0, -7), M(-1, 0), D(2, 0), M(5, 7), END};
// 0x4A capital J
constexpr PenOp kMain4A[] = {M(4, -7), D(0, 6), D(-1, 1), D(-2, 0), D(-1, -1), D(0, -1), M(8, 2), END};
// 0x4B capital K
constexpr PenOp kMain4B[] = {D(0, -7), M(4, 0), D(-4, 4), M(1, -1), D(3, 4), M(4, 0), END};
// 0x4C capital L
constexpr PenOp kMain4C[] = {M(0, -7), D(0, 7), D(4, 0), M(4, 0), END};
// 0x4D capital M
constexpr PenOp kMain4D[] = {D(0, -7), D(2, 3), D(2, -3), D(0, 7), M(4, 0), END};
// 0x4E capital N
constexpr PenOp kMain4E[] = {D(0, -7), D(4, 7), D(0, -7), M(4, 7), END};
// 0x4F capital O: unslashed, unlike the zero
constexpr PenOp kMain4F[] = {
    M(1, 0), D(-1, -1), D(0, -5), D(1, -1), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), M(7, 0), END
};
// 0x50 capital P
constexpr PenOp kMain50[] = {D(0, -7), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 3), END};
// 0x51 capital Q
constexpr PenOp kMain51[] = {
    M(1, 0), D(-1, -1), D(0, -5), D(1, -1), D(2, 0), D(1, 1), D(0, 5), D(-1, 1), D(-2, 0), M(1, -2),
    D(2, 2), M(4, 0), END
};
// 0x52 capital R
constexpr PenOp kMain52[] = {
    D(0, -7), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(2, 0), D(2, 3), M(4, 0), END
};
// 0x53 capital S
constexpr PenOp kMain53[] = {
    M(4, -6), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 1), D(1, 1), D(2, 0), D(1, 1), D(0, 2), D(-1, 1),
    D(-2, 0), D(-1, -1), M(8, 1), END
};
// 0x54 capital T
constexpr PenOp kMain54[] = {M(0, -7), D(4, 0), M(-2, 0), D(0, 7), M(6, 0), END};
// 0x55 capital U
constexpr PenOp kMain55[] = {M(0, -7), D(0, 6), D(1, 1), D(2, 0), D(1, -1), D(0, -6), M(4, 7), END};
// 0x56 capital V
constexpr PenOp kMain56[] = {M(0, -7), D(2, 7), D(2, -7), M(4, 7), END};
// 0x57 capital W
constexpr PenOp kMain57[] = {M(0, -7), D(1, 7), D(1, -4), D(1, 4), D(1, -7), M(4, 7), END};
// 0x58 capital X
constexpr PenOp kMain58[] = {D(4, -7), M(-4, 0), D(4, 7), M(4, 0), END};
// 0x59 capital Y
constexpr PenOp kMain59[] = {M(0, -7), D(2, 3), D(2, -3), M(-2, 3), D(0, 4), M(6, 0), END};
// 0x5A capital Z
constexpr PenOp kMain5A[] = {M(0, -7), D(4, 0), D(-4, 7), D(4, 0), M(4, 0), END};
// 0x5B left square bracket
constexpr PenOp kMain5B[] = {M(3, -7), D(-2, 0), D(0, 8), D(2, 0), M(5, -1), END};
// 0x5C reverse solidus
constexpr PenOp kMain5C[] = {M(0, -7), D(4, 7), M(4, 0), END};
// 0x5D right square bracket
constexpr PenOp kMain5D[] = {M(1, -7), D(2, 0), D(0, 8), D(-2, 0), M(7, -1), END};
// 0x5E circumflex accent
constexpr PenOp kMain5E[] = {M(0, -5), D(2, -2), D(2, 2), M(4, 5), END};
// 0x5F underscore
constexpr PenOp kMain5F[] = {D(8, 0), END};
// 0x60 grave accent
constexpr PenOp kMain60[] = {M(1, -7), D(2, 2), M(5, 5), END};
// 0x61 small a: two storeys
constexpr PenOp kMain61[] = {
    M(1, -4), D(2, 0), D(1, 1), D(0, 3), M(0, -2), D(-3, 0), D(-1, 1), D(1, 1), D(3, 0), M(4, 0), END
};
// 0x62 small b
constexpr PenOp kMain62[] = {
    M(0, -7), D(0, 7), D(3, 0), D(1, -1), D(0, -2), D(-1, -1), D(-3, 0), M(8, 4), END
};
// 0x63 small c
constexpr PenOp kMain63[] = {M(4, -4), D(-3, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0), END};
// 0x64 small d
constexpr PenOp kMain64[] = {
    M(4, -7), D(0, 7), D(-3, 0), D(-1, -1), D(0, -2), D(1, -1), D(3, 0), M(4, 4), END
};
// 0x65 small e
constexpr PenOp kMain65[] = {
    M(0, -2), D(4, 0), D(0, -1), D(-1, -1), D(-2, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0), END
};
// 0x66 small f
constexpr PenOp kMain66[] = {M(1, 0), D(0, -6), D(1, -1), D(1, 0), D(1, 1), M(-4, 2), D(3, 0), M(5, 4), END};
// 0x67 small g
constexpr PenOp kMain67[] = {
    M(1, 2), D(2, 0), D(1, -1), D(0, -5), D(-3, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0), END
};
// 0x68 small h
constexpr PenOp kMain68[] = {M(0, -7), D(0, 7), M(0, -4), D(3, 0), D(1, 1), D(0, 3), M(4, 0), END};
// 0x69 small i
constexpr PenOp kMain69[] = {M(1, -4), D(1, 0), D(0, 4), M(0, -5), D(0, -1), M(6, 6), END};
// 0x6A small j
constexpr PenOp kMain6A[] = {
    M(2, -4), D(1, 0), D(0, 5), D(-1, 1), D(-1, 0), M(2, -7), D(0, -1), M(5, 6), END
};
// 0x6B small k
constexpr PenOp kMain6B[] = {M(0, -7), D(0, 7), M(3, -4), D(-3, 3), M(1, -1), D(2, 2), M(5, 0), END};
// 0x6C small l: serif at the top, foot turned right
constexpr PenOp kMain6C[] = {M(1, -7), D(1, 0), D(0, 6), D(1, 1), D(1, 0), M(4, 0), END};
// 0x6D small m
constexpr PenOp kMain6D[] = {
    D(0, -4), D(1, 0), D(1, 1), D(1, -1), D(1, 1), D(0, 3), M(-2, -3), D(0, 3), M(6, 0), END
};
// 0x6E small n
constexpr PenOp kMain6E[] = {D(0, -4), D(3, 0), D(1, 1), D(0, 3), M(4, 0), END};
// 0x6F small o
constexpr PenOp kMain6F[] = {
    M(1, 0), D(-1, -1), D(0, -2), D(1, -1), D(2, 0), D(1, 1), D(0, 2), D(-1, 1), D(-2, 0), M(7, 0), END
};
// 0x70 small p
constexpr PenOp kMain70[] = {M(0, 2), D(0, -6), D(3, 0), D(1, 1), D(0, 2), D(-1, 1), D(-3, 0), M(8, 0), END};
// 0x71 small q
constexpr PenOp kMain71[] = {M(4, 2), D(0, -6), D(-3, 0), D(-1, 1), D(0, 2), D(1, 1), D(3, 0), M(4, 0), END};
// 0x72 small r
constexpr PenOp kMain72[] = {D(0, -4), D(3, 0), D(1, 1), M(4, 3), END};
// 0x73 small s
constexpr PenOp kMain73[] = {
    M(4, -4), D(-3, 0), D(-1, 1), D(1, 1), D(2, 0), D(1, 1), D(-1, 1), D(-3, 0), M(8, 0), END
};
// 0x74 small t
constexpr PenOp kMain74[] = {M(1, -6), D(0, 5), D(1, 1), D(2, 0), M(-4, -4), D(3, 0), M(5, 4), END};
// 0x75 small u
constexpr PenOp kMain75[] = {M(0, -4), D(0, 3), D(1, 1), D(3, 0), D(0, -4), M(4, 4), END};
// 0x76 small v
constexpr PenOp kMain76[] = {M(0, -4), D(2, 4), D(2, -4), M(4, 4), END};
// 0x77 small w
constexpr PenOp kMain77[] = {M(0, -4), D(1, 4), D(1, -3), D(1, 3), D(1, -4), M(4, 4), END};
// 0x78 small x
constexpr PenOp kMain78[] = {D(4, -4), M(-4, 0), D(4, 4), M(4, 0), END};
// 0x79 small y
constexpr PenOp kMain79[] = {M(0, -4), D(2, 4), M(2, -4), D(-3, 6), D(-1, 0), M(8, -2), END};
// 0x7A small z
constexpr PenOp kMain7A[] = {M(0, -4), D(4, 0), D(-4, 4), D(4, 0), M(4, 0), END};
// 0x7B left curly bracket
constexpr PenOp kMain7B[] = {M(3, -7), D(-1, 1), D(0, 2), D(-1, 1), D(1, 1), D(0, 2), D(1, 1), M(5, -1), END};
// 0x7C vertical line
constexpr PenOp kMain7C[] = {M(2, -7), D(0, 8), M(6, -1), END};
// 0x7D right curly bracket
constexpr PenOp kMain7D[] = {M(1, -7), D(1, 1), D(0, 2), D(1, 1), D(-1, 1), D(0, 2), D(-1, 1), M(7, -1), END};
// 0x7E tilde
constexpr PenOp kMain7E[] = {M(0, -3), D(1, -1), D(2, 2), D(1, -1), M(4, 3), END};
// 0x7F square spiral
constexpr PenOp kMain7F[] = {
    D(0, -7), D(6, 0), D(0, 7), D(-5, 0), D(0, -6), D(4, 0), D(0, 5), D(-3, 0), D(0, -4), D(2, 0),
    D(0, 3), D(-1, 0), D(0, -2), M(5, 4), END
};

// ---- symbol index 0x00..0x1A, after the escape; 0x1B..0x1F are blank
// 0x00 right-angled wedge, 12 wide and 6 high, upright side on the left
constexpr PenOp kSymbol00[] = {D(12, 0), D(-12, -6), D(0, 6), END};
// 0x01 the same wedge, upright side on the right
constexpr PenOp kSymbol01[] = {D(12, 0), D(0, -6), D(-12, 6), END};
// 0x02 open chevron 12 by 8 pointing right, with a centre line
constexpr PenOp kSymbol02[] = {D(12, -4), D(-12, -4), M(0, 4), D(12, 0), END};
// 0x03 the same, pointing left
constexpr PenOp kSymbol03[] = {M(12, 0), D(-12, -4), D(12, -4), M(0, 4), D(-12, 0), END};
// 0x04 two chevrons back to back with a centre line, 26 wide
constexpr PenOp kSymbol04[] = {
    M(12, 0), D(-12, -4), D(12, -4), M(2, 0), D(12, 4), D(-12, 4), M(12, -4), D(-26, 0), END
};
// 0x05 open chevron pointing right, 12 by 8
constexpr PenOp kSymbol05[] = {D(12, -4), D(-12, -4), END};
// 0x06 open chevron pointing left
constexpr PenOp kSymbol06[] = {M(12, 0), D(-12, -4), D(12, -4), END};
// 0x07 diagonal cross, 8 by 8
constexpr PenOp kSymbol07[] = {D(8, -8), M(-8, 0), D(8, 8), END};
// 0x08 arch, 6 wide and 8 high
constexpr PenOp kSymbol08[] = {D(0, -6), D(2, -2), D(2, 0), D(2, 2), D(0, 6), END};
// 0x09 closed triangle pointing down, 8 by 8
constexpr PenOp kSymbol09[] = {M(0, -8), D(8, 0), D(-4, 8), D(-4, -8), END};
// 0x0A closed triangle pointing right
constexpr PenOp kSymbol0A[] = {D(0, -8), D(8, 4), D(-8, 4), END};
// 0x0B closed triangle pointing left
constexpr PenOp kSymbol0B[] = {M(0, -4), D(8, -4), D(0, 8), D(-8, -4), END};
// 0x0C diamond 8 by 8 with a line through its middle and one along its base
constexpr PenOp kSymbol0C[] = {
    D(8, 0), M(-4, 0), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), M(-4, -4), D(8, 0), END
};
// 0x0D diamond with a line through its middle and one along its top
constexpr PenOp kSymbol0D[] = {
    M(0, -8), D(8, 0), M(-4, 8), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), M(-4, -4), D(8, 0), END
};
// 0x0E diamond
constexpr PenOp kSymbol0E[] = {M(4, 0), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), END};
// 0x0F diamond with a line along its top
constexpr PenOp kSymbol0F[] = {M(0, -8), D(8, 0), M(-4, 8), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), END};
// 0x10 diamond with a line along its base
constexpr PenOp kSymbol10[] = {D(8, 0), M(-4, 0), D(-4, -4), D(4, -4), D(4, 4), D(-4, 4), END};
// 0x11 top and right sides of an 8 by 8 square
constexpr PenOp kSymbol11[] = {M(0, -8), D(8, 0), D(0, 8), END};
// 0x12 two offset L shapes forming a loop, 16 wide and 8 high
constexpr PenOp kSymbol12[] = {D(12, 0), D(0, -8), M(-8, 8), D(0, -8), D(12, 0), END};
// 0x13 rectangular pulse: 8 low, 8 high, 8 low
constexpr PenOp kSymbol13[] = {D(8, 0), D(0, -8), D(8, 0), D(0, 8), D(8, 0), END};
// 0x14 arrow 12 long pointing right
constexpr PenOp kSymbol14[] = {D(12, 0), D(-6, -2), D(0, 4), D(6, -2), END};
// 0x15 arrow 12 long pointing left
constexpr PenOp kSymbol15[] = {M(12, 0), D(-12, 0), D(6, -2), D(0, 4), D(-6, -2), END};
// 0x16 less-than-or-equal sign
constexpr PenOp kSymbol16[] = {M(0, -1), D(4, 0), M(0, -1), D(-4, -2), D(4, -2), END};
// 0x17 greater-than-or-equal sign
constexpr PenOp kSymbol17[] = {M(0, -1), D(4, 0), M(-4, -1), D(4, -2), D(-4, -2), END};
// 0x18 not-equal sign
constexpr PenOp kSymbol18[] = {M(0, -2), D(6, 0), M(0, -2), D(-6, 0), M(5, -2), D(-4, 6), END};
// 0x19 capital sigma
constexpr PenOp kSymbol19[] = {M(7, -1), D(0, 1), D(-7, 0), D(3, -3), D(-3, -3), D(7, 0), D(0, 1), END};
// 0x1A capital pi
constexpr PenOp kSymbol1A[] = {M(2, 0), D(0, -6), M(-2, 0), D(7, 0), D(-2, 0), D(0, 6), END};

}  // namespace

const PenOp* const kStrokeMainIndex[kStrokeMainCodes] = {
    kMain00, kMain01, kMain02, kMain03, kMain04, kMain05, kMain06, kMain07,  // 0x00
    kMain08, kMain09, kMain0A, kMain0B, kMain0C, kMain0D, kMain0E, kMain0F,  // 0x08
    kMain10, kMain11, kMain12, kMain13, kMain14, kMain15, kBlank, kBlank,  // 0x10
    kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,  // 0x18
    kBlank, kMain21, kMain22, kMain23, kMain24, kMain25, kMain26, kMain27,  // 0x20
    kMain28, kMain29, kMain2A, kMain2B, kMain2C, kMain2D, kMain2E, kMain2F,  // 0x28
    kMain30, kMain31, kMain32, kMain33, kMain34, kMain35, kMain36, kMain37,  // 0x30
    kMain38, kMain39, kMain3A, kMain3B, kMain3C, kMain3D, kMain3E, kMain3F,  // 0x38
    kMain40, kMain41, kMain42, kMain43, kMain44, kMain45, kMain46, kMain47,  // 0x40
    kMain48, kMain49, kMain4A, kMain4B, kMain4C, kMain4D, kMain4E, kMain4F,  // 0x48
    kMain50, kMain51, kMain52, kMain53, kMain54, kMain55, kMain56, kMain57,  // 0x50
    kMain58, kMain59, kMain5A, kMain5B, kMain5C, kMain5D, kMain5E, kMain5F,  // 0x58
    kMain60, kMain61, kMain62, kMain63, kMain64, kMain65, kMain66, kMain67,  // 0x60
    kMain68, kMain69, kMain6A, kMain6B, kMain6C, kMain6D, kMain6E, kMain6F,  // 0x68
    kMain70, kMain71, kMain72, kMain73, kMain74, kMain75, kMain76, kMain77,  // 0x70
    kMain78, kMain79, kMain7A, kMain7B, kMain7C, kMain7D, kMain7E, kMain7F,  // 0x78
};

const PenOp* const kStrokeSymbolIndex[kStrokeSymbolCodes] = {
    kSymbol00, kSymbol01, kSymbol02, kSymbol03, kSymbol04, kSymbol05, kSymbol06, kSymbol07,  // 0x00
    kSymbol08, kSymbol09, kSymbol0A, kSymbol0B, kSymbol0C, kSymbol0D, kSymbol0E, kSymbol0F,  // 0x08
    kSymbol10, kSymbol11, kSymbol12, kSymbol13, kSymbol14, kSymbol15, kSymbol16, kSymbol17,  // 0x10
    kSymbol18, kSymbol19, kSymbol1A, kBlank, kBlank, kBlank, kBlank, kBlank,  // 0x18
};

}  // namespace mcga
