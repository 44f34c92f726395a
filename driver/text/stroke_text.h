// Text in the StrokeFont: each character's program of pen moves, scaled by
// the size (one font unit = |size| world units) and drawn as solid lines
// through line_rel, so strokes are clipped, mapped through the ZoomTable and
// written in the write mode exactly as host lines are. A negative size runs
// the text downwards, each glyph upright, 10 units a line; size 0 draws
// nothing. At size 1 and divisor 1 most strings go to bitmap text instead.
//
// After every call the current position is the string's start point, except
// after the symbol escape (a zero length byte followed by FFh, given to
// stroke_text), which only arms `symbol_escape` for the next character
// drawn in strokes. Every other call clears the escape when it is done.
//
// A string whose scaled moves or pen positions would leave the signed 16-bit
// range anywhere along it is not drawn at all (decided once per call, before
// the first stroke), so no stroke wraps onto another part of the world; a
// size of -32768 therefore never draws.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "text/text_source.h"

namespace mcga {

// current position := (x, y), then the string is drawn from there.
void stroke_text(FarPtr s, int16_t x, int16_t y, int16_t size);
// current position := current position + (dx, dy), then as stroke_text;
// here a zero length byte followed by FFh is an ordinary empty string.
void stroke_text_rel(FarPtr s, int16_t dx, int16_t dy, int16_t size);
// The same for a NUL-terminated host string, copied into the TextBuffer by
// the rules of text_from_cstring; a converted string is never the escape.
void stroke_text_cstr(int16_t limit, FarPtr s, int16_t x, int16_t y, int16_t size);
void stroke_text_cstr_rel(int16_t limit, FarPtr s, int16_t dx, int16_t dy, int16_t size);

}  // namespace mcga
