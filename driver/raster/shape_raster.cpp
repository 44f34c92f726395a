/*
 * Draws a masked shape into the frame buffer and puts the old screen bytes back from a save
 * buffer. That buffer has two bytes a row at either alignment, so both routines index it alike.
 * Between the calls the caller keeps the top-left byte's offset and the returned byte count,
 * because restoring needs both.
 */
#include "raster/shape_raster.h"

#include "platform/platform.h"
#include "raster/frame_buffer.h"

namespace mcga {

uint8_t mask_shape_raster(int16_t x, int16_t y, const uint8_t* and_mask, const uint8_t* or_mask, uint8_t rows,
                          uint8_t* saved) {
    uint16_t off = pixel_offset(x, y);
    const uint8_t b = static_cast<uint8_t>(x & 7);
    if (b == 0) {
        for (uint8_t r = 0; r < rows; ++r, off = static_cast<uint16_t>(off + kBytesPerRow)) {
            const uint8_t old = platform::fb_read(off);
            // The odd slot of the pair stays unwritten here; returning 1 keeps the restore from
            // reading it.
            saved[2 * r] = old;
            platform::fb_store(off, static_cast<uint8_t>((old & and_mask[r]) | or_mask[r]));
        }
        return 1;
    }
    // With b = 3, keep_left is 0xE0 and keep_right 0x1F: the shape takes the low five bits of the
    // first byte and the top three of the second.
    const uint8_t keep_left = static_cast<uint8_t>(0xFF << (8 - b));  // pixels left of the shape
    const uint8_t keep_right = static_cast<uint8_t>(0xFF >> b);       // pixels right of it
    for (uint8_t r = 0; r < rows; ++r, off = static_cast<uint16_t>(off + kBytesPerRow)) {
        const uint16_t next = static_cast<uint16_t>(off + 1);
        const uint8_t left = platform::fb_read(off), right = platform::fb_read(next);
        saved[2 * r] = left;
        saved[2 * r + 1] = right;
        const uint8_t and_left = static_cast<uint8_t>((and_mask[r] >> b) | keep_left);
        const uint8_t and_right = static_cast<uint8_t>((and_mask[r] << (8 - b)) | keep_right);
        platform::fb_store(off, static_cast<uint8_t>((left & and_left) | (or_mask[r] >> b)));
        platform::fb_store(next, static_cast<uint8_t>((right & and_right) | static_cast<uint8_t>(or_mask[r] << (8 - b))));
    }
    return 2;
}

void restore_shape_raster(uint16_t offset, uint8_t bytes_per_row, uint8_t rows, const uint8_t* saved) {
    for (uint8_t r = 0; r < rows; ++r, offset = static_cast<uint16_t>(offset + kBytesPerRow)) {
        platform::fb_store(offset, saved[2 * r]);
        if (bytes_per_row == 2) platform::fb_store(static_cast<uint16_t>(offset + 1), saved[2 * r + 1]);
    }
}

}  // namespace mcga
