/*
 * Plots a list of points from host memory by moving the current position to the first pair,
 * passing later pairs to the plotter as offsets from it, then restoring the saved position.
 */
#include "curves/pixel_list.h"

#include "curves/plot_point.h"
#include "image/entry_routines.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"

namespace mcga {

void pixel_list(int16_t count, FarPtr points) {
    DriverState& s = drv();
    const int16_t saved_x = s.current_x, saved_y = s.current_y;
    const int16_t x = static_cast<int16_t>(platform::peek16(points));
    const int16_t y = static_cast<int16_t>(platform::peek16(far_add(points, 2)));
    s.current_x = x;
    s.current_y = y;
    const RasterOps& ops = raster();
    plot_offset_point(ops, 0, 0);
    // A count of 1 or less, negatives included, leaves the loop below nothing to do.
    const int16_t pairs = count > kMaxPixelListPairs ? kMaxPixelListPairs : count;
    // Pair k lies 4(k - 1) bytes on; with at most 8190 pairs the offset
    // stays below 32,768.
    uint16_t off = 4;
    for (int16_t k = 2; k <= pairs; ++k, off = static_cast<uint16_t>(off + 4)) {
        const int16_t dx = static_cast<int16_t>(platform::peek16(far_add(points, off)));
        const int16_t dy = static_cast<int16_t>(platform::peek16(far_add(points, static_cast<uint16_t>(off + 2))));
        if (dx == 0 && dy == 0) break;
        // The plotter's own sum wraps: x = 32767 with dx = 1 would become -32768, so such a pair
        // is skipped and the list goes on.
        if (fits16(static_cast<int32_t>(x) + dx) && fits16(static_cast<int32_t>(y) + dy)) plot_offset_point(ops, dx, dy);
    }
    s.current_x = saved_x;
    s.current_y = saved_y;
}

uint32_t entry_pixel_list(EntryArgs a) {
    pixel_list(arg_i16(a, 0), arg_far(a, 1));
    return 0;
}

}  // namespace mcga
