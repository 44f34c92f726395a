#include "screen/orient_image.h"

#include "display/graphics_mode.h"
#include "state/driver_state.h"

namespace mcga {

namespace {

constexpr uint16_t kMaxRowBytes = 127;

uint8_t bit_of(const uint8_t* row, int16_t x) { return static_cast<uint8_t>(row[x >> 3] & (0x80 >> (x & 7))); }

// Half turn: output row b - y is source row y read backwards. Each row is
// built in the driver's data and written with one block move.
void half_turn(FarPtr src, FarPtr out, int16_t a, int16_t b) {
    const uint16_t n = static_cast<uint16_t>(a / 8 + 1);
    uint8_t in[kMaxRowBytes], turned[kMaxRowBytes];
    for (int16_t y = 0; y <= b; ++y) {
        platform::far_read(in, far_add(src, static_cast<uint16_t>(y * n)), n);
        for (uint16_t k = 0; k < n; ++k) turned[k] = 0;
        for (int16_t x = 0; x <= a; ++x) {
            if (!bit_of(in, x)) continue;
            const int16_t ox = static_cast<int16_t>(a - x);
            turned[ox >> 3] = static_cast<uint8_t>(turned[ox >> 3] | (0x80 >> (ox & 7)));
        }
        platform::far_write(far_add(out, static_cast<uint16_t>((b - y) * n)), turned, n);
    }
}

// Quarter turns, one column of output bytes at a time: the (up to) eight
// source rows that land in output byte column k are read once, and every
// output byte is written once. Counter-clockwise, output pixel (y, a - x)
// comes from source pixel (x, y); clockwise, (b - y, x).
void quarter_turn(FarPtr src, FarPtr out, int16_t a, int16_t b, bool clockwise) {
    const uint16_t in_bytes = static_cast<uint16_t>(a / 8 + 1), out_bytes = static_cast<uint16_t>(b / 8 + 1);
    uint8_t rows[8][kMaxRowBytes];
    for (uint16_t k = 0; k < out_bytes; ++k) {
        // Bit 7 - i of column k's bytes is output column ox = 8k + i; the
        // columns past b are tail bits and stay 0.
        uint8_t n = 0;
        for (; n < 8 && static_cast<int16_t>(8 * k + n) <= b; ++n) {
            const int16_t ox = static_cast<int16_t>(8 * k + n);
            const int16_t y = clockwise ? static_cast<int16_t>(b - ox) : ox;
            platform::far_read(rows[n], far_add(src, static_cast<uint16_t>(y * in_bytes)), in_bytes);
        }
        for (int16_t oy = 0; oy <= a; ++oy) {
            const int16_t x = clockwise ? oy : static_cast<int16_t>(a - oy);
            uint8_t v = 0;
            for (uint8_t i = 0; i < n; ++i)
                if (bit_of(rows[i], x)) v = static_cast<uint8_t>(v | (0x80 >> i));
            platform::poke8(far_add(out, static_cast<uint16_t>(oy * out_bytes + k)), v);
        }
    }
}

// Turn t (1, 2 or 3; anything else as 2) of the source at `src` into the
// lower half of the ScratchBuffer, which is cleared first. Only pixels
// 0..a of a source row are read, never its tail bits.
void turn_image(FarPtr src, int16_t a, int16_t b, uint8_t t) {
    const FarPtr out = drv().scratch_buffer;
    // Covers the output with room to spare; the product stays in 16 bits
    // (orientation_fits), so the area ends within the lower 8 KiB.
    const uint16_t area = static_cast<uint16_t>((a + 9) * (b + 9));
    platform::far_fill(out, 0, static_cast<uint16_t>(2 * (((area / 8 + 1) / 2) + 1)));
    if (t == 1 || t == 3) quarter_turn(src, out, a, b, t == 3);
    else half_turn(src, out, a, b);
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
    FarPtr src = image;
    uint8_t turn = code;
    if (code & 4) {
        // Last row first into the upper half, whole bytes with their tail bits.
        // The copy lies in the upper half only: a saved region that ends
        // below it is still there to be written back.
        const SavedRegion& r = s.region;
        if (s.scratch_use != ScratchUse::SavedRegion ||
            static_cast<uint32_t>(r.bytes_per_row) * r.rows > kScratchUpperOffset)
            s.scratch_use = ScratchUse::OrientedImage;
        const uint16_t row_bytes = static_cast<uint16_t>(a / 8 + 1);
        uint16_t from = static_cast<uint16_t>(b * row_bytes);
        for (uint16_t to = 0, r = 0; r <= static_cast<uint16_t>(b);
             ++r, to = static_cast<uint16_t>(to + row_bytes), from = static_cast<uint16_t>(from - row_bytes))
            platform::far_copy(far_add(s.scratch_upper, to), far_add(image, from), row_bytes);
        src = s.scratch_upper;
        turn = static_cast<uint8_t>((code ^ 2) & 3);
        if (turn == 0) return src;
    }
    s.scratch_use = ScratchUse::OrientedImage;
    turn_image(src, a, b, turn);
    return s.scratch_buffer;
}

}  // namespace mcga
