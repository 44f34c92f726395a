// The host's pointer cursor: an arrow 8 pixels wide and 15 rows high (kind
// 0, the kind after loading) or a crosshair of two one-unit bars (any other
// kind). Neither follows the write mode. The crosshair is toggled with
// invert_rect, so drawing it again takes it away; the arrow is masked into
// the frame buffer after the bytes beneath have been saved and is taken away
// by writing them back, whatever was drawn there meanwhile (the host hides
// the cursor before it draws).
#pragma once

#include <stdint.h>

namespace mcga {

// Takes away the cursor on the screen, then, when the low byte of `show` is
// not 0, shows it with its hot spot (the arrow's tip, the crosshair's centre)
// at world point (x, y). The arrow stays hidden left of or above the clip
// window, where its mapped position would leave the screen or its right
// column pass column 639, where its tip would be on row 479 or below, and
// at a divisor other than 1 where the position lies beyond the filled part
// of the ZoomTable; near the bottom it is cut so that row 479 stays free.
void update_cursor(uint16_t show, int16_t x, int16_t y);

// Hides the cursor, then selects the kind (low byte) and the crosshair's
// half-size (world units; 0 or below draws nothing).
void set_cursor_kind(uint16_t kind, int16_t half_size);

}  // namespace mcga
