// The one record of drawing state shared by all entries, and the one-deep
// save area with which the host brackets a temporary change of it.
//
// Every mutable byte of the driver lives in DriverData: the real-mode image
// holds exactly one instance in its data part (its load-time values are the
// default member initialisers, so a freshly loaded image has them without
// any call), while the native build gives each PC model its own instance.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "state/cursor_state.h"

namespace mcga {

enum class WriteMode : uint8_t { Or = 0, Xor = 1 };

struct RasterOps;
extern const RasterOps kOrRasterOps;

// The copy taken by save_state, in this order.
struct SavedState {
    uint8_t colour = 0x0F;
    uint16_t zoom = 1;
    int16_t current_x = 0;
    int16_t current_y = 0;
    int16_t clip_xmin = 0;
    int16_t clip_ymin = 0;
    int16_t clip_xmax = 0;
    int16_t clip_ymax = 0;
    int16_t origin_x = 0;
    int16_t origin_y = 0;
};

// The last user of the ScratchBuffer. Every routine that lays its data in
// the buffer records itself here, so that restore_region writes back only a
// region that nothing has overwritten since it was saved.
enum class ScratchUse : uint8_t { None = 0, SavedRegion = 1, CapturedRows = 2, OrientedImage = 3, SpanTable = 4 };

// The record of the last save_region, in device units; its bytes lie at the
// start of the ScratchBuffer, row after row.
struct SavedRegion {
    uint8_t saved = 0;           // saved and not yet restored
    uint16_t address = 0;        // frame-buffer offset of the top-left byte
    uint16_t bytes_per_row = 0;
    uint16_t rows = 0;
};

struct DriverState {
    // Drawing state (world units, except the origin which is in device pixels).
    int16_t current_x = 0;
    int16_t current_y = 0;
    uint8_t colour = 0x0F;
    uint16_t zoom = 1;
    uint16_t built_zoom = 0xFFFF;
    int16_t clip_xmin = 0;
    int16_t clip_ymin = 0;
    int16_t clip_xmax = 0;
    int16_t clip_ymax = 0;
    int16_t origin_x = 0;
    int16_t origin_y = 0;
    SavedState saved{};

    // Video mode and memory bookkeeping.
    uint8_t graphics_on = 0;
    uint8_t saved_video_mode = 0;
    uint8_t saved_video_page = 0;
    uint16_t zoom_table_segment = 0;
    // Words of the ZoomTable block (0 when there is none), and how many of
    // them hold the quotients of built_zoom; lookups never go past these.
    uint16_t zoom_table_words = 0;
    uint16_t zoom_filled = 0;
    FarPtr scratch_buffer{0x0000, 0};
    FarPtr scratch_upper{0x2000, 0};
    ScratchUse scratch_use = ScratchUse::None;

    // Screen regions.
    SavedRegion region{};

    // The cursor (not copied by save_state).
    CursorState cursor{};

    // Raster operation of the set-pixel primitives: the mode, and the table
    // of primitive variants bound to it at the switch.
    WriteMode write_mode = WriteMode::Or;
    const RasterOps* raster = &kOrRasterOps;

    // Stroke text: one-shot symbol escape.
    uint8_t symbol_escape = 0;
};

// Room for a length byte and 255 characters.
inline constexpr uint16_t kTextBufferBytes = 256;

struct DriverData {
    DriverState state{};
    uint8_t text_buffer[kTextBufferBytes] = {};
};

#if defined(MCGA_REALMODE)
extern DriverData g_driver_data;
inline DriverData& driver_data() { return g_driver_data; }
#else
// Natively each PC model owns its driver; the host sets the current one
// around every call into the driver. Constant-initialised, so reading it
// needs no call (sanitizer builds reach it through the general TLS model,
// see CMakeLists.txt).
extern constinit thread_local DriverData* g_current_driver;
inline DriverData& driver_data() { return *g_current_driver; }
#endif

inline DriverState& drv() { return driver_data().state; }

}  // namespace mcga
