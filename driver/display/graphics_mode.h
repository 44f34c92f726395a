// Graphics mode 11h and the driver's two MS-DOS blocks: the ZoomTable and
// the 16 KiB ScratchBuffer. Status bytes and the buffer segment are written
// into the host's memory through the far pointers it passes.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

inline constexpr uint8_t kGraphicsMode = 0x11;
inline constexpr uint16_t kScratchParagraphs = 0x400;
inline constexpr uint16_t kScratchUpperOffset = 0x2000;
inline constexpr uint8_t kStatusOk = 0;
inline constexpr uint8_t kStatusNoZoomTable = 8;
inline constexpr int16_t kScreenMaxX = 639;
inline constexpr int16_t kScreenMaxY = 479;

// Paragraphs of the ZoomTable block for `max_zoom`: max_zoom x 640 words
// (32768 when that is 0 or does not fit in 16 bits), and one paragraph more.
inline constexpr uint16_t zoom_table_paragraphs(uint16_t max_zoom) {
    const uint16_t words = max_zoom == 0 || max_zoom > 0xFFFF / 640 ? 0x8000 : static_cast<uint16_t>(max_zoom * 640);
    return static_cast<uint16_t>(words / 8 + 1);
}
static_assert(zoom_table_paragraphs(2) == 161 && zoom_table_paragraphs(60) == 4801);
static_assert(zoom_table_paragraphs(0) == 0x1001 && zoom_table_paragraphs(103) == 0x1001);
static_assert(zoom_table_paragraphs(102) == 8161 && zoom_table_paragraphs(0xFFFF) == 0x1001);

// Takes the ZoomTable (unless max_zoom is 1) and the ScratchBuffer, each only
// if it does not exist yet. *status = 0, 8 when the ZoomTable could not be
// taken (then nothing else happens), or the DOS error of the ScratchBuffer;
// *buffer_segment = the ScratchBuffer's segment when there is one. Ends in
// OR mode unless the ZoomTable failed. Returns 0.
uint16_t acquire_memory(FarPtr buffer_segment, uint16_t max_zoom, FarPtr status);

// As acquire_memory, then mode 11h (set only once: the first call saves the
// BIOS mode and page and clears the screen), divisor 1 and OR mode. *status
// is the first failure of any allocation step, 0 when all succeeded.
uint16_t enter_graphics(FarPtr buffer_segment, uint16_t max_zoom, FarPtr status);

// Restores the saved video mode and page and homes the text cursor when the
// driver set mode 11h, then gives both blocks back.
void leave_graphics();

// Gives both blocks back; built_zoom becomes none, the divisor is kept.
void release_memory();

FarPtr get_scratch_buffer();  // 0000:0000 when there is none

// *max_x = 639, *max_y = 479, at any time.
void get_screen_extent(FarPtr max_x, FarPtr max_y);

}  // namespace mcga
