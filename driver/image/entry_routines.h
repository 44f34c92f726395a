// The argument adapters of the host entries, one per entry routine. Each
// unpacks the argument words and calls the entry's C++ function, which other
// routines of the driver call directly (never through the dispatcher).
#pragma once

#include "image/dispatch.h"

namespace mcga {

uint32_t entry_enter_graphics(EntryArgs a);
uint32_t entry_leave_graphics(EntryArgs a);
uint32_t entry_acquire_memory(EntryArgs a);
uint32_t entry_release_memory(EntryArgs a);
uint32_t entry_get_scratch_buffer(EntryArgs a);
uint32_t entry_show_identification(EntryArgs a);
uint32_t entry_get_screen_extent(EntryArgs a);
uint32_t entry_get_colour(EntryArgs a);
uint32_t entry_set_colour(EntryArgs a);
uint32_t entry_get_zoom(EntryArgs a);
uint32_t entry_set_zoom(EntryArgs a);
uint32_t entry_set_clip_window(EntryArgs a);
uint32_t entry_set_viewport_origin(EntryArgs a);
uint32_t entry_update_cursor(EntryArgs a);
uint32_t entry_set_cursor_kind(EntryArgs a);
uint32_t entry_save_state(EntryArgs a);
uint32_t entry_restore_state(EntryArgs a);
uint32_t entry_thick_arc(EntryArgs a);
uint32_t entry_reserved(EntryArgs a);
uint32_t entry_bus_line(EntryArgs a);
uint32_t entry_bus_line_rel(EntryArgs a);
uint32_t entry_circle(EntryArgs a);
uint32_t entry_circle_rel(EntryArgs a);
uint32_t entry_dashed_line(EntryArgs a);
uint32_t entry_dashed_line_rel(EntryArgs a);
uint32_t entry_dot_grid(EntryArgs a);
uint32_t entry_dot_grid_offset(EntryArgs a);
uint32_t entry_pixel_list(EntryArgs a);
uint32_t entry_line(EntryArgs a);
uint32_t entry_line_rel(EntryArgs a);
uint32_t entry_move_to(EntryArgs a);
uint32_t entry_move_rel(EntryArgs a);
uint32_t entry_draw_image(EntryArgs a);
uint32_t entry_text_cstr(EntryArgs a);
uint32_t entry_text_cstr_rel(EntryArgs a);
uint32_t entry_stroke_text_cstr(EntryArgs a);
uint32_t entry_stroke_text_cstr_rel(EntryArgs a);
uint32_t entry_text(EntryArgs a);
uint32_t entry_text_rel(EntryArgs a);
uint32_t entry_stroke_text(EntryArgs a);
uint32_t entry_stroke_text_rel(EntryArgs a);
uint32_t entry_wide_line(EntryArgs a);
uint32_t entry_wide_line_rel(EntryArgs a);
uint32_t entry_clear_rect(EntryArgs a);
uint32_t entry_fill_rect(EntryArgs a);
uint32_t entry_invert_rect(EntryArgs a);
uint32_t entry_set_xor_mode(EntryArgs a);
uint32_t entry_set_or_mode(EntryArgs a);
uint32_t entry_save_region(EntryArgs a);
uint32_t entry_restore_region(EntryArgs a);
uint32_t entry_capture_rows(EntryArgs a);

}  // namespace mcga
