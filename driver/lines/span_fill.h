// The span fill of a band in any direction: its four edges are walked into
// the SpanTable at the start of the ScratchBuffer, one pair of signed words
// (left x, right x) per row, keeping only each row's extreme x; then every
// row that an edge reached is drawn as one horizontal span in the write mode.
//
// Rows and columns are "span units": world units at zoom divisor 1, and at a
// divisor n the world coordinate's distance from the clip window's minimum
// divided by n (rounded down) added back to that minimum, so that one span
// unit is one device pixel at every divisor. Row i of the table is span row
// clip_ymin + i and device row origin_y + i. The table has
// N = B - clip_ymin + 1 rows, B being the last span row of the clip window
// that falls on the screen; rows above the screen are kept but never drawn.
// Each span is cut to the clip window and to the screen.
#pragma once

#include <stdint.h>

#include "lines/wide_geometry.h"

namespace mcga {

enum class SpanFill : uint8_t {
    Drawn,       // the band is filled (or has no row on the screen)
    NoTable,     // no ScratchBuffer is held, or N rows do not fit in it
};

// Span units of a world coordinate, given the clip minimum on its axis.
int16_t span_unit(int16_t v, int16_t min);

// B in span units as a 32-bit value (below clip_ymin when no row of the
// window falls on the screen).
int32_t span_bottom();

// Fills the band with corners p[0..3] (world units).
SpanFill fill_band_spans(const Corner p[4]);

}  // namespace mcga
