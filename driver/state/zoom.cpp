#include "state/zoom.h"

#include "image/entry_routines.h"
#include "platform/platform.h"
#include "state/driver_state.h"

namespace mcga {

static_assert(zoom_fill_words(2) == 1280 && zoom_fill_words(8) == 5120);
static_assert(zoom_quotients(51) == 640 && zoom_fill_words(51) == 32640);
static_assert(zoom_quotients(52) == 630 && zoom_fill_words(52) == 32760);
static_assert(zoom_quotients(100) == 327 && zoom_fill_words(100) == 32700);
static_assert(zoom_quotients(200) == 163 && zoom_fill_words(200) == 32600);
static_assert(zoom_quotients(32768) == 0 && zoom_fill_words(0xFFFF) == 0);

bool zoom_table_holds(uint16_t n) {
    const DriverState& s = drv();
    return n != 0 && s.zoom_table_segment != 0 && zoom_fill_words(n) <= s.zoom_table_words;
}

void fill_zoom_table(uint16_t n) {
    DriverState& s = drv();
    const uint16_t c = zoom_quotients(n);
    // n words of 0, n words of 1, ... n words of c - 1. At most 32767 words,
    // so every word lies within the block's first 64 KiB.
    uint16_t off = 0;
    for (uint16_t v = 0; v < c; ++v)
        for (uint16_t k = 0; k < n; ++k, off = static_cast<uint16_t>(off + 2))
            platform::poke16(FarPtr{off, s.zoom_table_segment}, v);
    s.built_zoom = n;
    s.zoom_filled = static_cast<uint16_t>(n * c);
}

void set_zoom(uint16_t n) {
    DriverState& s = drv();
    if (n == 1) {
        // The table keeps built_zoom's quotients, so returning to it is free.
        s.zoom = 1;
        return;
    }
    if (!zoom_table_holds(n)) return;
    if (n != s.built_zoom) fill_zoom_table(n);
    s.zoom = n;
}

uint16_t get_zoom() { return drv().zoom; }

uint32_t entry_set_zoom(EntryArgs a) { set_zoom(arg_u16(a, 0)); return 0; }
uint32_t entry_get_zoom(EntryArgs) { return get_zoom(); }

}  // namespace mcga
