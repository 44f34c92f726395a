// The cursor's part of the driver state: which kind is on the screen, where,
// and for the arrow the screen bytes it covers. Changed only by the cursor
// entries; save_state does not copy it.
#pragma once

#include <stdint.h>

namespace mcga {

inline constexpr uint8_t kArrowRows = 15;

struct CursorState {
    uint8_t visible = 0;      // a cursor is on the screen now
    uint8_t kind = 0;         // 0 arrow, any other value crosshair
    int16_t half_size = 10;   // crosshair arm, world units
    int16_t cross_x = 0;      // centre of the crosshair last shown, world units
    int16_t cross_y = 0;
    uint16_t arrow_offset = 0;        // frame-buffer byte of the arrow's top-left pixel
    uint8_t arrow_bytes_per_row = 0;  // 1 on a byte boundary, else 2
    uint8_t arrow_rows = 0;           // rows drawn, 1..15
    uint8_t arrow_saved[kArrowRows * 2] = {};  // the bytes beneath, 2 a row
};

}  // namespace mcga
