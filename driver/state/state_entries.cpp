#include "state/state_entries.h"

#include "image/entry_routines.h"
#include "state/driver_state.h"
#include "state/zoom.h"

namespace mcga {

void move_to(int16_t x, int16_t y) {
    DriverState& s = drv();
    s.current_x = x;
    s.current_y = y;
}

void move_rel(int16_t dx, int16_t dy) {
    DriverState& s = drv();
    s.current_x = static_cast<int16_t>(s.current_x + dx);
    s.current_y = static_cast<int16_t>(s.current_y + dy);
}

void set_clip_window(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax) {
    DriverState& s = drv();
    s.clip_xmin = xmin;
    s.clip_ymin = ymin;
    s.clip_xmax = xmax;
    s.clip_ymax = ymax;
}

void set_viewport_origin(int16_t x, int16_t y) {
    DriverState& s = drv();
    s.origin_x = x;
    s.origin_y = y;
}

void set_colour(uint16_t index) {
    const uint8_t i = static_cast<uint8_t>(index);
    if (i > 15) return;
    drv().colour = i == 0 ? 0x00 : 0x0F;
}

uint8_t get_colour() { return drv().colour; }

void save_state() {
    DriverState& s = drv();
    SavedState& v = s.saved;
    v.colour = s.colour;
    v.zoom = s.zoom;
    v.current_x = s.current_x;
    v.current_y = s.current_y;
    v.clip_xmin = s.clip_xmin;
    v.clip_ymin = s.clip_ymin;
    v.clip_xmax = s.clip_xmax;
    v.clip_ymax = s.clip_ymax;
    v.origin_x = s.origin_x;
    v.origin_y = s.origin_y;
}

void restore_state() {
    DriverState& s = drv();
    const SavedState& v = s.saved;
    s.colour = v.colour;
    s.zoom = v.zoom;
    s.current_x = v.current_x;
    s.current_y = v.current_y;
    s.clip_xmin = v.clip_xmin;
    s.clip_ymin = v.clip_ymin;
    s.clip_xmax = v.clip_xmax;
    s.clip_ymax = v.clip_ymax;
    s.origin_x = v.origin_x;
    s.origin_y = v.origin_y;
    // The mapping reads the table for every divisor but 1, so a divisor that
    // the table was not last filled for is filled for now, as set_zoom would.
    if (s.zoom != 1 && s.zoom != s.built_zoom && zoom_table_holds(s.zoom)) fill_zoom_table(s.zoom);
}

uint32_t entry_move_to(EntryArgs a) { move_to(arg_i16(a, 0), arg_i16(a, 1)); return 0; }
uint32_t entry_move_rel(EntryArgs a) { move_rel(arg_i16(a, 0), arg_i16(a, 1)); return 0; }
uint32_t entry_set_clip_window(EntryArgs a) {
    set_clip_window(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}
uint32_t entry_set_viewport_origin(EntryArgs a) { set_viewport_origin(arg_i16(a, 0), arg_i16(a, 1)); return 0; }
uint32_t entry_set_colour(EntryArgs a) { set_colour(arg_u16(a, 0)); return 0; }
// AH is undefined for a byte result; returning the byte alone leaves it 0.
uint32_t entry_get_colour(EntryArgs) { return get_colour(); }
uint32_t entry_save_state(EntryArgs) { save_state(); return 0; }
uint32_t entry_restore_state(EntryArgs) { restore_state(); return 0; }
// Takes three words, does nothing with them and changes no state.
uint32_t entry_reserved(EntryArgs) { return 0; }

}  // namespace mcga
