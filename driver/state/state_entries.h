// The plain drawing-state entries: current position, clip window, viewport
// origin, colour, and the one-deep save area. None of them draws or looks at
// whether graphics mode is on.
#pragma once

#include <stdint.h>

namespace mcga {

void move_to(int16_t x, int16_t y);
void move_rel(int16_t dx, int16_t dy);  // 16-bit wrapping
void set_clip_window(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax);
void set_viewport_origin(int16_t x, int16_t y);
void set_colour(uint16_t index);  // low byte only; above 15 is ignored
uint8_t get_colour();
void save_state();
void restore_state();  // also refills the ZoomTable for a restored divisor it does not hold

}  // namespace mcga
