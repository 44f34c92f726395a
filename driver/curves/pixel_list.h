// pixel_list: isolated points from the host's PixelList, signed 16-bit
// (x, y) word pairs, 4 bytes a pair, x first. Pair 1 is the absolute world
// position of the first point; pairs 2 .. count are offsets from that first
// point (not from the previous pair), and a (0, 0) offset ends the list
// early. Each point goes through plot_offset_point: cut to the clip window,
// mapped, cut to the screen, set in the write mode. The first point is
// always taken, whatever the count, even when it lies outside the window.
//
// At most kMaxPixelListPairs pairs are read: a larger count is capped, so
// the list is never read past its 32,760th byte. A point whose offset sum
// leaves signed 16 bits is not plotted. The current position is unchanged.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

inline constexpr int16_t kMaxPixelListPairs = 8190;

void pixel_list(int16_t count, FarPtr points);

}  // namespace mcga
