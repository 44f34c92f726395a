#include "text/bitmap_text.h"

#include "image/entry_routines.h"
#include "raster/frame_buffer.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/state_entries.h"
#include "text/draw_glyph.h"

namespace mcga {

namespace {

// Highest left column and lowest baseline of a cell that stays on the
// screen; a cell's rows are baseline - 7 .. baseline.
constexpr int16_t kLastCellColumn = kScreenWidth - 8;
constexpr int16_t kFirstBaseline = 7;

// Draws s with its first cell at world (x, y), the current position.
void draw_string(TextSource s, int16_t x, int16_t y) {
    const DriverState& st = drv();
    if (st.zoom != 1) return;
    const uint8_t n = s.length();
    if (n == 0) return;

    // Whole-string test, signed 16-bit in world units: every row of the
    // cells must lie inside the window; there is no partial vertical clip.
    if (static_cast<int16_t>(x + 8 * n) < st.clip_xmin || x > st.clip_xmax || y > st.clip_ymax ||
        static_cast<int16_t>(y - 7) < st.clip_ymin)
        return;

    // Divisor 1: the mapping without the ZoomTable.
    const int16_t x0 = static_cast<int16_t>(x - st.clip_xmin + st.origin_x);
    const int16_t dy = static_cast<int16_t>(y - st.clip_ymin + st.origin_y);
    // A window placed so that it maps off the screen would put these rows
    // outside the frame buffer; such a string is left out whole.
    if (dy < kFirstBaseline || dy >= kScreenHeight) return;

    const RasterOps& ops = raster();
    for (uint8_t i = 0; i < n; ++i) {
        const int16_t xi = static_cast<int16_t>(x + 8 * i);
        // A cell that begins left of the window is dropped whole; the first
        // that reaches past its right edge ends the run.
        if (xi < st.clip_xmin) continue;
        if (static_cast<int16_t>(xi + 8) > st.clip_xmax) break;
        const int16_t dx = static_cast<int16_t>(x0 + 8 * i);
        // Likewise a cell that would map off the screen is skipped.
        if (dx < 0 || dx > kLastCellColumn) continue;
        draw_glyph(ops, s.at(i), dx, dy);
    }
}

}  // namespace

void text(TextSource s, int16_t x, int16_t y) {
    move_to(x, y);
    draw_string(s, x, y);
}

void text_rel(TextSource s, int16_t dx, int16_t dy) {
    move_rel(dx, dy);
    draw_string(s, drv().current_x, drv().current_y);
}

void text_cstr(int16_t limit, FarPtr s, int16_t x, int16_t y) {
    move_to(x, y);
    if (drv().zoom != 1) return;
    draw_string(text_from_cstring(limit, s), x, y);
}

void text_cstr_rel(int16_t limit, FarPtr s, int16_t dx, int16_t dy) {
    move_rel(dx, dy);
    if (drv().zoom != 1) return;
    draw_string(text_from_cstring(limit, s), drv().current_x, drv().current_y);
}

uint32_t entry_text(EntryArgs a) {
    text(text_from_far(arg_far(a, 0)), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}

uint32_t entry_text_rel(EntryArgs a) {
    text_rel(text_from_far(arg_far(a, 0)), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}

uint32_t entry_text_cstr(EntryArgs a) {
    text_cstr(arg_i16(a, 0), arg_far(a, 1), arg_i16(a, 3), arg_i16(a, 4));
    return 0;
}

uint32_t entry_text_cstr_rel(EntryArgs a) {
    text_cstr_rel(arg_i16(a, 0), arg_far(a, 1), arg_i16(a, 3), arg_i16(a, 4));
    return 0;
}

}  // namespace mcga
