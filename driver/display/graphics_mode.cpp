#include "display/graphics_mode.h"

#include "display/high_block.h"
#include "image/entry_routines.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/zoom.h"

namespace mcga {

namespace {

// Word i of a fresh table holds i, over the whole block, which may pass
// 64 KiB: the segment steps a paragraph at a time.
void fill_identity(uint16_t segment, uint16_t paragraphs) {
    uint16_t value = 0;
    for (uint16_t p = 0; p < paragraphs; ++p)
        for (uint16_t k = 0; k < 16; k = static_cast<uint16_t>(k + 2), ++value)
            platform::poke16(FarPtr{k, static_cast<uint16_t>(segment + p)}, value);
}

// The ZoomTable step: 0, or 8 when the block could not be taken.
uint8_t zoom_table_step(uint16_t max_zoom) {
    DriverState& s = drv();
    if (s.zoom_table_segment != 0) return kStatusOk;  // kept, whatever max_zoom says now
    s.built_zoom = kNoZoom;
    s.zoom_filled = 0;
    if (max_zoom == 1) return kStatusOk;
    const uint16_t paragraphs = zoom_table_paragraphs(max_zoom);
    const DosResult r = take_high_block(paragraphs);
    if (!r.ok) return kStatusNoZoomTable;
    s.zoom_table_segment = r.value;
    s.zoom_table_words = static_cast<uint16_t>(paragraphs * 8);
    fill_identity(r.value, paragraphs);
    return kStatusOk;
}

void set_scratch_segment(uint16_t segment) {
    DriverState& s = drv();
    s.scratch_buffer = FarPtr{0, segment};
    s.scratch_upper = FarPtr{kScratchUpperOffset, segment};
}

// The ScratchBuffer step: 0, or the low byte of the DOS error. The segment
// goes to the host only when a buffer exists.
uint8_t scratch_step(FarPtr buffer_segment) {
    if (drv().scratch_buffer.seg == 0) {
        const DosResult r = take_high_block(kScratchParagraphs);
        if (!r.ok) return static_cast<uint8_t>(r.value);
        set_scratch_segment(r.value);
    }
    platform::poke16(buffer_segment, drv().scratch_buffer.seg);
    return kStatusOk;
}

void free_scratch() {
    DriverState& s = drv();
    if (s.scratch_buffer.seg == 0) return;
    platform::dos_free(s.scratch_buffer.seg);
    set_scratch_segment(0);
    s.scratch_use = ScratchUse::None;  // a later buffer holds nothing of this one
}

}  // namespace

uint16_t acquire_memory(FarPtr buffer_segment, uint16_t max_zoom, FarPtr status) {
    const uint8_t zoom_status = zoom_table_step(max_zoom);
    if (zoom_status != kStatusOk) {
        platform::poke8(status, zoom_status);
        return 0;
    }
    platform::poke8(status, scratch_step(buffer_segment));
    set_write_mode(WriteMode::Or);
    return 0;
}

uint16_t enter_graphics(FarPtr buffer_segment, uint16_t max_zoom, FarPtr status) {
    DriverState& s = drv();
    // The acquisition, keeping its status rather than storing it: a failure
    // there must not be overwritten by a later success.
    uint8_t result = zoom_table_step(max_zoom);
    if (result == kStatusOk) result = scratch_step(buffer_segment);
    if (s.graphics_on == 0) {
        // Set before the mode: entering cannot fail, even when the buffer does.
        s.graphics_on = 0xFF;
        platform::bios_get_mode(s.saved_video_mode, s.saved_video_page);
        platform::bios_set_mode(kGraphicsMode);  // the BIOS clears the screen
        const uint8_t again = scratch_step(buffer_segment);
        if (result == kStatusOk) result = again;
    }
    platform::poke8(status, result);
    s.zoom = 1;
    set_write_mode(WriteMode::Or);
    return 0;
}

void leave_graphics() {
    DriverState& s = drv();
    if (s.graphics_on != 0) {
        s.graphics_on = 0;
        platform::bios_set_mode(s.saved_video_mode);
        platform::bios_set_page(s.saved_video_page);
        platform::bios_set_cursor(s.saved_video_page, 0, 0);
        free_scratch();
    }
    release_memory();
}

void release_memory() {
    DriverState& s = drv();
    if (s.zoom_table_segment != 0) {
        platform::dos_free(s.zoom_table_segment);  // errors are not examined
        s.zoom_table_segment = 0;
        s.zoom_table_words = 0;
    }
    s.built_zoom = kNoZoom;
    s.zoom_filled = 0;
    free_scratch();
}

FarPtr get_scratch_buffer() { return drv().scratch_buffer; }

void get_screen_extent(FarPtr max_x, FarPtr max_y) {
    platform::poke16(max_x, static_cast<uint16_t>(kScreenMaxX));
    platform::poke16(max_y, static_cast<uint16_t>(kScreenMaxY));
}

// Far pointers come as segment then offset: buffer_segment is words 0-1,
// max_zoom word 2, status words 3-4.
uint32_t entry_enter_graphics(EntryArgs a) { return enter_graphics(arg_far(a, 0), arg_u16(a, 2), arg_far(a, 3)); }
uint32_t entry_leave_graphics(EntryArgs) { leave_graphics(); return 0; }
uint32_t entry_acquire_memory(EntryArgs a) { return acquire_memory(arg_far(a, 0), arg_u16(a, 2), arg_far(a, 3)); }
uint32_t entry_release_memory(EntryArgs) { release_memory(); return 0; }
uint32_t entry_get_scratch_buffer(EntryArgs) {
    const FarPtr p = get_scratch_buffer();
    return result_dxax(p.seg, p.off);
}
uint32_t entry_get_screen_extent(EntryArgs a) { get_screen_extent(arg_far(a, 0), arg_far(a, 2)); return 0; }

}  // namespace mcga
