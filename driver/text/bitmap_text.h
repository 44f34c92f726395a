// Text in the 8x8 bitmap font at the screen's own resolution: one font pixel
// is one device pixel and every character takes a cell 8 pixels wide. The
// string is drawn only at zoom divisor 1; at any other divisor the entries
// only set the current position. After every call the current position is
// the string's start point (the left column of the first cell, the bottom
// row of all cells), in world units.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "text/text_source.h"

namespace mcga {

// current position := (x, y); the string is drawn from there.
void text(TextSource s, int16_t x, int16_t y);
// current position := current position + (dx, dy) (16-bit wrap); then as text.
void text_rel(TextSource s, int16_t dx, int16_t dy);
// As text / text_rel for a NUL-terminated host string, copied into the
// TextBuffer by the rules of text_from_cstring. At a divisor other than 1
// the string is not read.
void text_cstr(int16_t limit, FarPtr s, int16_t x, int16_t y);
void text_cstr_rel(int16_t limit, FarPtr s, int16_t dx, int16_t dy);

// The driver's description and version on one line at device column 0,
// baseline row 28, whatever the mapping; changes no state.
void show_identification();

}  // namespace mcga
