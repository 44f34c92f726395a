#include "raster/rect_raster.h"

#include "platform/platform.h"

namespace mcga {

void clear_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    uint16_t rows = static_cast<uint16_t>(bottom - top + 1);
    if (left == right) {
        const uint8_t keep = static_cast<uint8_t>(~kPixelMask[left & 7]);
        for (uint16_t off = pixel_offset(left, top); rows != 0; --rows, off = static_cast<uint16_t>(off + kBytesPerRow))
            platform::fb_and(off, keep);
        return;
    }
    const Span s = make_span(left, right, top);
    const uint8_t keep_first = static_cast<uint8_t>(~s.first);
    const uint8_t keep_last = static_cast<uint8_t>(~s.last);
    for (uint16_t row = s.off; rows != 0; --rows, row = static_cast<uint16_t>(row + kBytesPerRow)) {
        uint16_t off = row;
        if (s.first != 0) {
            platform::fb_and(off, keep_first);
            if (s.last == 0) continue;
            ++off;
        }
        if (s.whole != 0) platform::fb_fill(off, 0, s.whole);
        platform::fb_and(static_cast<uint16_t>(off + s.whole), keep_last);
    }
}

void invert_rect_raster(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    uint16_t rows = static_cast<uint16_t>(bottom - top + 1);
    if (left == right) {
        const uint8_t mask = kPixelMask[left & 7];
        for (uint16_t off = pixel_offset(left, top); rows != 0; --rows, off = static_cast<uint16_t>(off + kBytesPerRow))
            platform::fb_xor(off, mask);
        return;
    }
    const Span s = make_span(left, right, top);
    for (uint16_t row = s.off; rows != 0; --rows, row = static_cast<uint16_t>(row + kBytesPerRow)) {
        uint16_t off = row;
        if (s.first != 0) {
            platform::fb_xor(off, s.first);
            if (s.last == 0) continue;
            ++off;
        }
        for (uint16_t k = s.whole; k != 0; --k) platform::fb_xor(off++, 0xFF);
        platform::fb_xor(off, s.last);
    }
}

}  // namespace mcga
