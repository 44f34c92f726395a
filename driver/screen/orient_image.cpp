#include "screen/orient_image.h"

#include "state/driver_state.h"

namespace mcga {

namespace {

constexpr uint16_t kMaxRowBytes = 127;

// The source pixel (x, y) of a (a + 1) x (b + 1) image after turn t
// (1, 2 or 3), ORed into `out`, whose rows are `out_bytes` long.
void set_turned(FarPtr out, uint16_t out_bytes, uint8_t t, int16_t a, int16_t b, int16_t x, int16_t y) {
    int16_t ox, oy;
    if (t == 1) {
        ox = y;
        oy = static_cast<int16_t>(a - x);
    } else if (t == 3) {
        ox = static_cast<int16_t>(b - y);
        oy = x;
    } else {
        ox = static_cast<int16_t>(a - x);
        oy = static_cast<int16_t>(b - y);
    }
    const FarPtr p = far_add(out, static_cast<uint16_t>(oy * out_bytes + (ox >> 3)));
    platform::poke8(p, static_cast<uint8_t>(platform::peek8(p) | (0x80 >> (ox & 7))));
}

// Turn t (1, 2 or 3; anything else as 2) of the source at `src` into the
// lower half of the ScratchBuffer, which is cleared first.
void turn_image(FarPtr src, int16_t a, int16_t b, uint8_t t) {
    const FarPtr out = drv().scratch_buffer;
    if (t != 1 && t != 3) t = 2;
    // Covers the output with room to spare; the product stays in 16 bits
    // (orientation_fits), so the area ends within the lower 8 KiB.
    const uint16_t area = static_cast<uint16_t>((a + 9) * (b + 9));
    platform::far_fill(out, 0, static_cast<uint16_t>(2 * (((area / 8 + 1) / 2) + 1)));
    const uint16_t in_bytes = static_cast<uint16_t>(a / 8 + 1);
    const uint16_t out_bytes = static_cast<uint16_t>((t == 2 ? a : b) / 8 + 1);
    uint8_t row[kMaxRowBytes];
    for (int16_t y = 0; y <= b; ++y) {
        platform::far_read(row, far_add(src, static_cast<uint16_t>(y * in_bytes)), in_bytes);
        // Pixels 0..a only: the source's tail bits are never read.
        for (int16_t x = 0; x <= a; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7))) set_turned(out, out_bytes, t, a, b, x, y);
    }
}

}  // namespace

bool orientation_fits(int16_t a, int16_t b, uint8_t code) {
    if (drv().scratch_buffer.seg == 0 || a < 0 || b < 0) return false;
    if (static_cast<int32_t>(a + 9) * (b + 9) >= 65528) return false;
    if (a / 8 + 1 > kMaxRowBytes) return false;
    return (code & 1) == 0 || b / 8 + 1 <= kMaxRowBytes;
}

FarPtr orient_image(FarPtr image, int16_t a, int16_t b, uint8_t code) {
    DriverState& s = drv();
    s.scratch_use = ScratchUse::OrientedImage;
    FarPtr src = image;
    uint8_t turn = code;
    if (code & 4) {
        // Last row first into the upper half, whole bytes with their tail bits.
        const uint16_t row_bytes = static_cast<uint16_t>(a / 8 + 1);
        uint16_t from = static_cast<uint16_t>(b * row_bytes);
        for (uint16_t to = 0, r = 0; r <= static_cast<uint16_t>(b);
             ++r, to = static_cast<uint16_t>(to + row_bytes), from = static_cast<uint16_t>(from - row_bytes))
            platform::far_copy(far_add(s.scratch_upper, to), far_add(image, from), row_bytes);
        src = s.scratch_upper;
        turn = static_cast<uint8_t>((code ^ 2) & 3);
        if (turn == 0) return src;
    }
    turn_image(src, a, b, turn);
    return s.scratch_buffer;
}

}  // namespace mcga
