#include "image/dispatch.h"

#include "image/entry_routines.h"
#if defined(MCGA_RECORD)
#include "record/call_recorder.h"
#endif

namespace mcga {

// Indexed by entry number; a null slot is an entry that is not built yet.
// One line per entry.
static const EntryRoutine kRoutines[] = {
    &entry_enter_graphics,            // 0
    &entry_leave_graphics,            // 1
    &entry_acquire_memory,            // 2
    &entry_release_memory,            // 3
    &entry_get_scratch_buffer,        // 4
    &entry_show_identification,       // 5
    &entry_get_screen_extent,         // 6
    &entry_get_colour,                // 7
    &entry_set_colour,                // 8
    &entry_get_zoom,                  // 9
    &entry_set_zoom,                  // 10
    &entry_set_clip_window,           // 11
    &entry_set_viewport_origin,       // 12
    &entry_update_cursor,             // 13
    &entry_set_cursor_kind,           // 14
    &entry_save_state,                // 15
    &entry_restore_state,             // 16
    &entry_thick_arc,                 // 17
    &entry_reserved,                  // 18
    &entry_bus_line,                  // 19
    &entry_bus_line_rel,              // 20
    &entry_circle,                    // 21
    &entry_circle_rel,                // 22
    &entry_dashed_line,               // 23
    &entry_dashed_line_rel,           // 24
    &entry_dot_grid,                  // 25
    &entry_dot_grid_offset,           // 26
    &entry_pixel_list,                // 27
    &entry_line,                      // 28
    &entry_line_rel,                  // 29
    &entry_move_to,                   // 30
    &entry_move_rel,                  // 31
    &entry_draw_image,                // 32
    &entry_text_cstr,                 // 33
    &entry_text_cstr_rel,             // 34
    &entry_stroke_text_cstr,          // 35
    &entry_stroke_text_cstr_rel,      // 36
    &entry_text,                      // 37
    &entry_text_rel,                  // 38
    &entry_stroke_text,               // 39
    &entry_stroke_text_rel,           // 40
    &entry_wide_line,                 // 41
    &entry_wide_line_rel,             // 42
    &entry_clear_rect,                // 43
    &entry_fill_rect,                 // 44
    &entry_invert_rect,               // 45
    &entry_set_xor_mode,              // 46
    &entry_set_or_mode,               // 47
    &entry_set_xor_mode,              // 48
    &entry_save_region,               // 49
    &entry_restore_region,            // 50
    &entry_capture_rows,              // 51
};
static_assert(sizeof(kRoutines) / sizeof(kRoutines[0]) == 52, "one routine slot per entry");

uint32_t dispatch(uint16_t entry, EntryArgs args) {
#if defined(MCGA_RECORD)
    // The recording image logs every call, those of entries not built too.
    record_call_start(entry, args);
    const uint32_t result = entry >= 52 || kRoutines[entry] == nullptr ? 0 : kRoutines[entry](args);
    record_call_end(entry, args, result);
    return result;
#else
    if (entry >= 52 || kRoutines[entry] == nullptr) return 0;
    return kRoutines[entry](args);
#endif
}

bool entry_available(uint16_t entry) { return entry < 52 && kRoutines[entry] != nullptr; }

}  // namespace mcga
