#include "screen/cursor.h"

#include "image/entry_routines.h"
#include "raster/frame_buffer.h"
#include "raster/rect.h"
#include "raster/shape_raster.h"
#include "state/driver_state.h"
#include "state/mapping.h"
#include "state/word_range.h"

namespace mcga {

namespace {

// The arrow, a row a byte from its tip down, bit 7 the tip's column. A 1 in
// the or-mask sets the pixel (the body), a 0 in both clears it (the outline),
// a 1 in the and-mask alone leaves it.
//   #o......  ##o.....  ###o....  ####o...  #####o..  ######o.  #######o
//   ####oooo  ##o##o..  #oo##o..  o..o##o.  ...o##o.  ....o##o  ....o##o
//   ....oooo
constexpr uint8_t kArrowAnd[kArrowRows] = {0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0x00,
                                           0x03, 0x03, 0x61, 0xE1, 0xF0, 0xF0, 0xF0};
constexpr uint8_t kArrowOr[kArrowRows] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xF0,
                                          0xD8, 0x98, 0x0C, 0x0C, 0x06, 0x06, 0x00};

constexpr bool masks_disjoint() {
    for (uint8_t r = 0; r < kArrowRows; ++r)
        if (kArrowAnd[r] & kArrowOr[r]) return false;
    return true;
}
static_assert(masks_disjoint(), "no arrow pixel is both kept and set");

// Both bars through (cx, cy), toggled; the pixel where they cross is toggled
// twice. Ends past the 16-bit range stop at it (the window cannot reach
// further); a negative half-size reverses the corners and draws nothing.
void invert_crosshair(int16_t cx, int16_t cy, int16_t h) {
    if (h == 0) return;
    invert_rect(cx, saturate16(int32_t{cy} - h), cx, saturate16(int32_t{cy} + h));
    invert_rect(saturate16(int32_t{cx} - h), cy, saturate16(int32_t{cx} + h), cy);
}

// Device position of the arrow's tip, false when the arrow stays hidden.
bool arrow_position(int16_t x, int16_t y, int16_t& dev_x, int16_t& dev_y) {
    const DriverState& s = drv();
    const int16_t rx = static_cast<int16_t>(x - s.clip_xmin), ry = static_cast<int16_t>(y - s.clip_ymin);
    if (rx < 0 || ry < 0) return false;
    uint16_t ux = static_cast<uint16_t>(rx), uy = static_cast<uint16_t>(ry);
    if (s.zoom != 1) {
        // Only the part of the table filled for the divisor is read.
        if (ux >= s.zoom_filled || uy >= s.zoom_filled) return false;
        ux = zoom_lookup(ux);
        uy = zoom_lookup(uy);
    }
    const int32_t X = int32_t{ux} + s.origin_x, Y = int32_t{uy} + s.origin_y;
    // Wholly on the screen, and clear of its last row.
    if (X < 0 || Y < 0 || X + 7 > kScreenWidth - 1 || Y >= kScreenHeight - 1) return false;
    dev_x = static_cast<int16_t>(X);
    dev_y = static_cast<int16_t>(Y);
    return true;
}

}  // namespace

void update_cursor(uint16_t show, int16_t x, int16_t y) {
    CursorState& c = drv().cursor;
    const bool shown = (show & 0xFF) != 0;
    if (c.kind != 0) {
        if (c.visible) invert_crosshair(c.cross_x, c.cross_y, c.half_size);
        c.visible = 0;
        if (!shown) return;
        c.cross_x = x;
        c.cross_y = y;
        invert_crosshair(x, y, c.half_size);
        c.visible = 1;  // also when nothing of it lies in the window
        return;
    }
    if (c.visible) restore_shape_raster(c.arrow_offset, c.arrow_bytes_per_row, c.arrow_rows, c.arrow_saved);
    c.visible = 0;
    int16_t X, Y;
    if (!shown || !arrow_position(x, y, X, Y)) return;
    // Cut at the bottom so that its lowest row is 478.
    const uint8_t rows = Y > kScreenHeight - 1 - kArrowRows ? static_cast<uint8_t>(kScreenHeight - 1 - Y) : kArrowRows;
    c.arrow_offset = pixel_offset(X, Y);
    c.arrow_bytes_per_row = mask_shape_raster(X, Y, kArrowAnd, kArrowOr, rows, c.arrow_saved);
    c.arrow_rows = rows;
    c.visible = 1;
}

void set_cursor_kind(uint16_t kind, int16_t half_size) {
    update_cursor(0, 0, 0);
    CursorState& c = drv().cursor;
    c.kind = static_cast<uint8_t>(kind);
    c.half_size = half_size;
}

uint32_t entry_update_cursor(EntryArgs a) {
    update_cursor(arg_u16(a, 0), arg_i16(a, 1), arg_i16(a, 2));
    return 0;
}
uint32_t entry_set_cursor_kind(EntryArgs a) {
    set_cursor_kind(arg_u16(a, 0), arg_i16(a, 1));
    return 0;
}

}  // namespace mcga
