// The zoom divisor and its ZoomTable: word i of the table holds i div n for
// the divisor n it was last filled for (built_zoom), so that mapping a
// coordinate costs one lookup and no division.
#pragma once

#include <stdint.h>

namespace mcga {

inline constexpr uint16_t kNoZoom = 0xFFFF;        // built_zoom when the table holds no divisor
inline constexpr uint16_t kDeviceWidth = 640;
inline constexpr uint16_t kZoomTableReach = 32767; // most words a fill may cover

// c, the count of quotients a fill for divisor n (n >= 1) writes: 640 while
// n x 640 stays within the table's reach, else 32767 div n.
inline constexpr uint16_t zoom_quotients(uint16_t n) {
    return n <= kZoomTableReach / kDeviceWidth ? kDeviceWidth : static_cast<uint16_t>(kZoomTableReach / n);
}

// Words a fill for divisor n (n >= 1) writes: n x c, never above 32767.
inline constexpr uint16_t zoom_fill_words(uint16_t n) { return static_cast<uint16_t>(n * zoom_quotients(n)); }

// Whether a ZoomTable exists and its block holds the fill for divisor n.
bool zoom_table_holds(uint16_t n);

// Fills the table for divisor n and records it in built_zoom; the caller has
// checked zoom_table_holds(n). Does not change the divisor in force.
void fill_zoom_table(uint16_t n);

// Entries 10 and 9. set_zoom refuses, changing nothing, a divisor the table
// cannot hold: 0, any divisor other than 1 when there is no table, and one
// whose fill would run past the table's block.
void set_zoom(uint16_t n);
uint16_t get_zoom();

}  // namespace mcga
