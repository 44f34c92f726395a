// A plain model of draw_image, written from its rules without the driver's
// ScratchBuffer steps, byte shifts or 16-bit cuts: the orientation table
// applied pixel by pixel, and the clipping with 64-bit arithmetic and exact
// divisions, one pixel at a time. The tests compare whole frame buffers of
// the driver with it.
#pragma once

#include <cstdint>
#include <vector>

namespace imagemodel {

// A MonoImage: `rows` rows of `bytes` bytes, bit 7 leftmost.
struct Mono {
    int rows = 0, bytes = 0;
    std::vector<uint8_t> data;

    bool bit(int x, int y) const { return (data[static_cast<size_t>(y * bytes + x / 8)] >> (7 - x % 8)) & 1; }
    void set(int x, int y) { data[static_cast<size_t>(y * bytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
};

inline Mono blank(int rows, int bytes) { return Mono{rows, bytes, std::vector<uint8_t>(static_cast<size_t>(rows * bytes), 0)}; }

// The drawn form of a source of (a + 1) x (b + 1) pixels for orientation
// `code`: code 0 is the source itself and code 6 its rows in reverse order,
// both with their tail bits; the others place every source pixel by the
// table, with tail bits 0.
inline Mono oriented(const Mono& src, int a, int b, int code) {
    if (code == 0) return src;
    if (code == 6) {
        Mono out = blank(src.rows, src.bytes);
        for (int r = 0; r < src.rows; ++r)
            for (int k = 0; k < src.bytes; ++k)
                out.data[static_cast<size_t>(r * src.bytes + k)] = src.data[static_cast<size_t>((src.rows - 1 - r) * src.bytes + k)];
        return out;
    }
    const bool turned = code & 1;
    Mono out = turned ? blank(a + 1, b / 8 + 1) : blank(b + 1, a / 8 + 1);
    for (int y = 0; y <= b; ++y)
        for (int x = 0; x <= a; ++x) {
            if (!src.bit(x, y)) continue;
            int px = x, py = y;
            switch (code) {
                case 1: px = y; py = a - x; break;
                case 2: px = a - x; py = b - y; break;
                case 3: px = b - y; py = x; break;
                case 4: px = a - x; py = y; break;
                case 5: px = y; py = x; break;
                case 7: px = b - y; py = a - x; break;
            }
            out.set(px, py);
        }
    return out;
}

struct View {
    int64_t xmin = 0, ymin = 0, xmax = 639, ymax = 479, ox = 0, oy = 0, zoom = 1;
    bool xor_mode = false;
};

inline int64_t ceil_div(int64_t v, int64_t z) { return v <= 0 ? 0 : (v + z - 1) / z; }

// Draws the drawn image `img` with its top-left corner at world (x, y) into
// `fb` (mode 11h layout): rows and bytes that overhang the clip window are
// cut (columns in whole bytes, taken upward), the corner is mapped (a
// negative clip-relative value divided toward zero), and a byte is drawn
// only when its row and all eight of its pixels lie on the screen.
inline void draw(std::vector<uint8_t>& fb, const View& v, int64_t x, int64_t y, const Mono& img) {
    const int64_t z = v.zoom, rows = img.rows, bytes = img.bytes;
    if (v.xmin > v.xmax || v.ymin > v.ymax) return;
    if (x > v.xmax || y > v.ymax || x + 8 * bytes * z < v.xmin || y + rows * z < v.ymin) return;
    const int64_t bottom = ceil_div(y + rows * z - 1 - v.ymax, z), top = ceil_div(v.ymin - y, z);
    const int64_t right = ceil_div(x + 8 * bytes * z - 1 - v.xmax, z), left = ceil_div(v.xmin - x, z);
    const int64_t L = (left + 7) / 8, R = (right + 7) / 8;
    const int64_t X = v.ox + (x - v.xmin) / z, Y = v.oy + (y - v.ymin) / z;  // C++ divides toward zero
    for (int64_t r = top; r < rows - bottom; ++r) {
        const int64_t dy = Y + r;
        if (dy < 0 || dy > 479) continue;
        for (int64_t j = L; j < bytes - R; ++j) {
            const int64_t dx = X + 8 * j;
            if (dx < 0 || dx + 7 > 639) continue;
            for (int k = 0; k < 8; ++k) {
                if (!img.bit(static_cast<int>(8 * j + k), static_cast<int>(r))) continue;
                const int64_t px = dx + k;
                uint8_t& byte = fb[static_cast<size_t>(dy * 80 + px / 8)];
                const uint8_t m = static_cast<uint8_t>(0x80 >> (px % 8));
                byte = v.xor_mode ? static_cast<uint8_t>(byte ^ m) : static_cast<uint8_t>(byte | m);
            }
        }
    }
}

}  // namespace imagemodel
