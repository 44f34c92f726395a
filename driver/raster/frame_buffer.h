// Addressing of the mode 11h frame buffer: pixel (x, y) is bit 7 - (x mod 8)
// of byte row_offset[y] + x div 8. The row table avoids a multiply per pixel.
#pragma once

#include <stdint.h>

namespace mcga {

inline constexpr int16_t kScreenWidth = 640;
inline constexpr int16_t kScreenHeight = 480;

struct RowOffsetTable {
    uint16_t at[480];
    constexpr RowOffsetTable() : at{} {
        for (uint16_t y = 0; y < 480; ++y) at[y] = static_cast<uint16_t>(y * 80);
    }
};
inline constexpr RowOffsetTable row_offset{};

// Indexed by the bit position b = x mod 8.
inline constexpr uint8_t kLeftEdgeMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};   // pixels b..7
inline constexpr uint8_t kRightEdgeMask[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};  // pixels 0..b
inline constexpr uint8_t kPixelMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};      // pixel b

// Byte offset of device pixel (x, y); both on the screen.
inline uint16_t pixel_offset(int16_t x, int16_t y) {
    return static_cast<uint16_t>(row_offset.at[static_cast<uint16_t>(y)] + (static_cast<uint16_t>(x) >> 3));
}

}  // namespace mcga
