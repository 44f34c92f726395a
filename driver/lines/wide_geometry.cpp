#include "lines/wide_geometry.h"

#include "state/word_range.h"

namespace mcga {

namespace {

// q rounded half up: increased by one when twice the remainder is at least
// the divisor.
inline uint32_t div_round(uint32_t n, uint32_t d) {
    const uint32_t q = n / d, r = n % d;
    return 2 * r >= d ? q + 1 : q;
}

// Corners from the offset: p[0], p[2] at +(ox, oy), p[1], p[3] at -(ox, oy).
bool offset_corners(int16_t x1, int16_t y1, int16_t x2, int16_t y2, WideBand& b) {
    const int32_t c[4][2] = {{x1 + b.ox, y1 + b.oy}, {x1 - b.ox, y1 - b.oy}, {x2 + b.ox, y2 + b.oy}, {x2 - b.ox, y2 - b.oy}};
    for (int i = 0; i < 4; ++i) {
        if (!fits16(c[i][0]) || !fits16(c[i][1])) return false;
        b.p[i] = Corner{static_cast<int16_t>(c[i][0]), static_cast<int16_t>(c[i][1])};
    }
    return true;
}

}  // namespace

uint16_t newton_length(uint32_t s, uint16_t start) {
    uint32_t x = start;
    uint32_t next = x;
    for (int step = 0; step < 8; ++step) {
        const uint32_t d = x == 0 ? 1 : x;
        next = (x + div_round(s, d)) >> 1;
        if (next == x) break;
        x = next;
    }
    return next == 0 ? 1 : static_cast<uint16_t>(next);
}

bool wide_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width, WideBand& b) {
    if (width > 32767) return false;
    b.w = static_cast<int16_t>(width | 1);
    b.h = static_cast<int16_t>(b.w >> 1);
    b.a = 0;
    b.ox = b.oy = 0;
    b.length = 0;
    const int32_t dx = static_cast<int32_t>(x2) - x1;
    const int32_t dy = static_cast<int32_t>(y2) - y1;
    if (dy == 0 || dx == 0) {
        // Axis-aligned: the corners lie h either side of the line, whatever
        // its direction.
        b.kind = dy == 0 ? BandKind::Horizontal : BandKind::Vertical;
        const int16_t c = dy == 0 ? y1 : x1;
        if (!fits16(c + b.h) || !fits16(c - b.h)) return false;
        const int16_t hi = static_cast<int16_t>(c + b.h), lo = static_cast<int16_t>(c - b.h);
        if (dy == 0) {
            b.p[0] = {x1, hi}; b.p[1] = {x1, lo}; b.p[2] = {x2, hi}; b.p[3] = {x2, lo};
        } else {
            b.p[0] = {lo, y1}; b.p[1] = {hi, y1}; b.p[2] = {lo, y2}; b.p[3] = {hi, y2};
        }
        return true;
    }
    const int32_t u = abs32(dx), v = abs32(dy);
    if (u > 32767 || v > 32767) return false;
    if (u == v) {
        b.kind = BandKind::Diagonal;
        // w / sqrt(2) to the nearest (halves up), then halved downwards.
        b.a = static_cast<int16_t>(((static_cast<uint32_t>(b.w) * 7071 + 5000) / 10000) >> 1);
        b.ox = dy > 0 ? b.a : static_cast<int16_t>(-b.a);
        b.oy = dx < 0 ? b.a : static_cast<int16_t>(-b.a);
        return offset_corners(x1, y1, x2, y2, b);
    }
    b.kind = BandKind::General;
    const int32_t big = u > v ? u : v, small = u > v ? v : u;
    if (2 * big + small + 1 > 65535) return false;
    const uint32_t s = static_cast<uint32_t>(u * u) + static_cast<uint32_t>(v * v);
    b.length = newton_length(s, static_cast<uint16_t>(big));
    // Half the width along each axis, rounded half up before halving.
    const int16_t mx = static_cast<int16_t>(div_round(static_cast<uint32_t>(b.w) * v, b.length) >> 1);
    const int16_t my = static_cast<int16_t>(div_round(static_cast<uint32_t>(b.w) * u, b.length) >> 1);
    b.ox = dy > 0 ? mx : static_cast<int16_t>(-mx);
    b.oy = dx < 0 ? my : static_cast<int16_t>(-my);
    return offset_corners(x1, y1, x2, y2, b);
}

}  // namespace mcga
