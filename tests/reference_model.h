// A plain pixel-by-pixel model of the line and rectangle entries, written
// from their rules without the driver's byte masks, walkers or screen cut:
// 64-bit arithmetic, one pixel at a time, every pixel tested against the
// screen. The tests compare whole frame buffers of the driver with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace refmodel {

struct Pt {
    int64_t x, y;
};

// The pixels of the walk from (x1, y1) to (x2, y2) in walking order: along
// x from the left end when |dx| >= |dy|, else along y from the top end;
// decision value d = 2e - a, a step of the minor axis when d > 0.
inline std::vector<Pt> walk(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    int64_t a = x2 - x1 < 0 ? x1 - x2 : x2 - x1;
    int64_t e = y2 - y1 < 0 ? y1 - y2 : y2 - y1;
    const bool along_x = a >= e;
    if (along_x ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    std::vector<Pt> out;
    if (along_x) {
        const int64_t sy = y1 <= y2 ? 1 : -1;
        int64_t d = 2 * e - a, y = y1;
        for (int64_t x = x1;; ++x) {
            out.push_back({x, y});
            if (x == x2) break;
            if (d > 0) { y += sy; d += 2 * e - 2 * a; } else { d += 2 * e; }
        }
    } else {
        const int64_t sx = x1 <= x2 ? 1 : -1;
        int64_t d = 2 * a - e, x = x1;
        for (int64_t y = y1;; ++y) {
            out.push_back({x, y});
            if (y == y2) break;
            if (d > 0) { x += sx; d += 2 * a - 2 * e; } else { d += 2 * a; }
        }
    }
    return out;
}

struct Model {
    // The screen in the frame buffer's layout, so it compares as a whole.
    std::vector<uint8_t> fb = std::vector<uint8_t>(38400, 0);
    bool xor_mode = false;
    int64_t xmin = 0, ymin = 0, xmax = 0, ymax = 0, ox = 0, oy = 0;
    int64_t cx = 0, cy = 0;
    int64_t zoom = 1;
    int64_t zoom_filled = 0;  // words of the table filled for `zoom`

    static int16_t w16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }
    bool lit(int x, int y) const { return (fb[y * 80 + x / 8] >> (7 - x % 8)) & 1; }
    static bool on(int64_t x, int64_t y) { return x >= 0 && x < 640 && y >= 0 && y < 480; }

    void set(int64_t x, int64_t y, int op) {  // op: 0 write mode, 1 clear, 2 toggle
        if (!on(x, y)) return;
        uint8_t& b = fb[static_cast<size_t>(y * 80 + x / 8)];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
        if (op == 1) b = static_cast<uint8_t>(b & ~bit);
        else if (op == 2 || xor_mode) b ^= bit;
        else b |= bit;
    }

    int64_t scale(int64_t u) const {  // u: 0..65535
        if (zoom == 1) return u;
        if (u >= zoom_filled) u = zoom_filled - 1;
        return u / zoom;
    }
    // The 16-bit mapping of a clipped world point.
    int64_t map_x(int64_t x) const { return w16(scale(static_cast<uint16_t>(w16(x - xmin))) + ox); }
    int64_t map_y(int64_t y) const { return w16(scale(static_cast<uint16_t>(w16(y - ymin))) + oy); }
    bool window_empty() const { return xmin > xmax || ymin > ymax; }

    int outcode(int64_t x, int64_t y) const {
        int c = 0;
        if (y > ymax) c = 8; else if (y < ymin) c = 4;
        if (x > xmax) c |= 2; else if (x < xmin) c |= 1;
        return c;
    }
    static int64_t trunc_div(int64_t n, int64_t d) { return n / d; }  // C++ truncates towards zero

    bool clip(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) const {
        int c2 = outcode(x2, y2);
        for (;;) {
            int c1 = outcode(x1, y1);
            if (c1 & c2) return false;
            if (!c1 && !c2) return true;
            if (!c1) { std::swap(x1, x2); std::swap(y1, y2); c1 = c2; c2 = 0; }
            if (c1 & 8) { x1 += trunc_div((x2 - x1) * (ymax - y1), y2 - y1); y1 = ymax; }
            else if (c1 & 4) { x1 += trunc_div((x2 - x1) * (ymin - y1), y2 - y1); y1 = ymin; }
            else if (c1 & 2) { y1 += trunc_div((y2 - y1) * (xmax - x1), x2 - x1); x1 = xmax; }
            else { y1 += trunc_div((y2 - y1) * (xmin - x1), x2 - x1); x1 = xmin; }
        }
    }

    void draw(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool dashed) {
        const std::vector<Pt> p = walk(map_x(x1), map_y(y1), map_x(x2), map_y(y2));
        for (size_t i = 0; i < p.size(); ++i)
            if (!dashed || i % 4 < 2) set(p[i].x, p[i].y, 0);
    }

    void line_rel(int64_t dx, int64_t dy, bool dashed = false) {
        int64_t x1 = cx, y1 = cy, x2 = w16(cx + dx), y2 = w16(cy + dy);
        cx = x2;
        cy = y2;
        if (window_empty()) return;
        if (!dashed && dx == 0) {
            if (x1 < xmin || x1 > xmax) return;
            int64_t ya = std::min(y1, y2), yb = std::max(y1, y2);
            if (ya > ymax || yb < ymin) return;
            draw(x1, std::max(ya, ymin), x1, std::min(yb, ymax), false);
        } else if (!dashed && dy == 0) {
            if (y1 < ymin || y1 > ymax) return;
            int64_t xa = std::min(x1, x2), xb = std::max(x1, x2);
            if (xa > xmax || xb < xmin) return;
            draw(std::max(xa, xmin), y1, std::min(xb, xmax), y1, false);
        } else if (clip(x1, y1, x2, y2)) {
            draw(x1, y1, x2, y2, dashed);
        }
    }
    void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool dashed = false) {
        cx = x1;
        cy = y1;
        line_rel(w16(x2 - x1), w16(y2 - y1), dashed);
    }

    // op: 0 fill (write mode), 1 clear, 2 invert.
    void rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int op) {
        if (window_empty()) return;
        if (x1 > x2 || x1 > xmax || x2 < xmin || y1 > y2 || y1 > ymax || y2 < ymin) return;
        const int64_t l = scale(std::max(x1, xmin) - xmin) + ox, r = scale(std::min(x2, xmax) - xmin) + ox;
        const int64_t t = scale(std::max(y1, ymin) - ymin) + oy, b = scale(std::min(y2, ymax) - ymin) + oy;
        // Only the screen part is visited; set() tests each pixel anyway.
        for (int64_t y = std::max<int64_t>(t, 0); y <= std::min<int64_t>(b, 479); ++y)
            for (int64_t x = std::max<int64_t>(l, 0); x <= std::min<int64_t>(r, 639); ++x) set(x, y, op);
    }
};

}  // namespace refmodel
