// A plain model of the thick-arc and cursor entries on top of the line and
// rectangle model, written from their rules without the driver's table in
// memory, clipped loops or byte masks: 64-bit arithmetic, the square root by
// search, the sector's rows in a map, the arrow from its picture of '#', 'o'
// and '.' a pixel at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "reference_model.h"

namespace refmodel {

// The s >= 1 with s(s - 1) <= n < s(s + 1).
inline int64_t rounded_sqrt(int64_t n) {
    int64_t s = std::llround(std::sqrt(static_cast<double>(n)));
    while (s > 1 && s * (s - 1) > n) --s;
    while (n >= s * (s + 1)) ++s;
    return std::max<int64_t>(s, 1);
}

// The arrow from its tip down: '#' set, 'o' cleared, '.' left alone.
inline constexpr const char* kArrowPicture[15] = {
    "#o......", "##o.....", "###o....", "####o...", "#####o..", "######o.", "#######o", "####oooo",
    "##o##o..", "#oo##o..", "o..o##o.", "...o##o.", "....o##o", "....o##o", "....oooo",
};

struct ArcCursorModel : Model {
    bool scratch = true;  // the ScratchBuffer is held

    // Cursor state.
    bool visible = false;
    int kind = 0;
    int64_t half = 10, cross_x = 0, cross_y = 0;
    std::vector<std::pair<size_t, uint8_t>> arrow_saved;  // frame-buffer bytes beneath the arrow

    static int64_t clamp16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }

    void thick_arc(int64_t xc, int64_t yc, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t r, int64_t w) {
        if (!scratch || window_empty() || r <= 0) return;
        const int64_t r0 = r + (w | 1) - 1;
        if (r0 <= 0 || r0 > 32767) return;
        if (xc - r0 > xmax || xc + r0 < xmin || yc - r0 > ymax || yc + r0 < ymin) return;
        const int64_t u1x = w16(x1 - xc), u1y = w16(y1 - yc), u2x = w16(x2 - xc), u2y = w16(y2 - yc);
        int side;  // +1 right, -1 left
        if (u1x > 0) { if (u2x < 0) return; side = 1; }
        else if (u1x < 0) { if (u2x > 0) return; side = -1; }
        else if (u2x != 0) side = u2x > 0 ? 1 : -1;
        else side = u1y <= u2y ? 1 : -1;

        // Rows of the table: the window's rows on the screen at divisor 1;
        // at larger divisors down to the last row mapped onto the screen,
        // within 4096 rows.
        int64_t n = std::min(ymax - ymin + oy, int64_t{479}) - oy + 1;
        if (n < 1 || n > 4096) return;
        if (zoom != 1)
            for (int64_t u = n; u <= std::min(ymax - ymin, int64_t{4095}); ++u)
                if (scale(u) + oy <= 479) n = u + 1;
        const int64_t bottom = ymin + n - 1;

        const int64_t limit = int64_t{32767} * 32768;
        const int64_t n1 = u1x * u1x + u1y * u1y, n2 = u2x * u2x + u2y * u2y;
        if (n1 >= limit || n2 >= limit) return;
        const int64_t l1 = rounded_sqrt(n1), l2 = rounded_sqrt(n2);
        auto circle_x = [&](int64_t y, int64_t rho) { return side * rounded_sqrt(rho * rho - y * y); };
        auto corner = [&](int64_t uy, int64_t len, int64_t rho) {
            const int64_t m = uy < 0 ? -uy : uy;
            int64_t y = (2 * m * rho / len + 1) / 2;
            if (uy < 0) y = -y;
            return Pt{circle_x(y, rho), y};
        };
        const Pt i1 = corner(u1y, l1, r), i2 = corner(u2y, l2, r), o1 = corner(u1y, l1, r0), o2 = corner(u2y, l2, r0);

        std::map<int64_t, std::pair<int64_t, int64_t>> rows;  // world row -> (left, right)
        auto record = [&](int64_t dx, int64_t dy) {
            const int64_t y = yc + dy, x = clamp16(xc + dx);
            if (y < ymin || y > bottom) return;
            auto [it, fresh] = rows.try_emplace(y, x, x);
            if (!fresh) it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
        };
        auto edge = [&](Pt p, Pt q) {
            if (std::abs(q.x - p.x) <= std::abs(q.y - p.y)) {
                if (p.y > q.y) std::swap(p, q);
                const int64_t dx = q.x - p.x, dy = q.y == p.y ? 1 : q.y - p.y;
                for (int64_t y = p.y; y <= q.y; ++y) record(p.x + ((y - p.y) * dx + dy / 2) / dy, y);
            } else {
                if (p.x > q.x) std::swap(p, q);
                const int64_t dx = q.x - p.x, dy = q.y - p.y;
                for (int64_t x = p.x; x <= q.x; ++x) record(x, p.y + ((x - p.x) * dy + dx / 2) / dx);
            }
        };
        auto arc_rows = [&](int64_t ya, int64_t yb, int64_t rho) {
            for (int64_t y = std::min(ya, yb); y <= std::max(ya, yb); ++y) record(circle_x(y, rho), y);
        };
        edge(i1, o1);
        edge(i2, o2);
        arc_rows(i1.y, i2.y, r);
        arc_rows(o1.y, o2.y, r0);
        for (const auto& [y, span] : rows)
            if (span.first <= xmax && span.second >= xmin) line(span.first, y, span.second, y);
    }

    void crosshair(int64_t x, int64_t y, int64_t h) {
        if (h == 0) return;
        rect(x, clamp16(y - h), x, clamp16(y + h), 2);
        rect(clamp16(x - h), y, clamp16(x + h), y, 2);
    }

    void update_cursor(int64_t show, int64_t x, int64_t y) {
        const bool shown = (show & 0xFF) != 0;
        if (kind != 0) {
            if (visible) crosshair(cross_x, cross_y, half);
            visible = false;
            if (!shown) return;
            cross_x = x;
            cross_y = y;
            crosshair(x, y, half);
            visible = true;
            return;
        }
        if (visible)
            for (const auto& [i, v] : arrow_saved) fb[i] = v;
        visible = false;
        arrow_saved.clear();
        if (!shown) return;
        int64_t rx = w16(x - xmin), ry = w16(y - ymin);
        if (rx < 0 || ry < 0) return;
        if (zoom != 1) {
            if (rx >= zoom_filled || ry >= zoom_filled) return;
            rx /= zoom;
            ry /= zoom;
        }
        const int64_t X = rx + ox, Y = ry + oy;
        if (X < 0 || Y < 0 || X + 7 > 639 || Y >= 479) return;
        const int64_t n = std::min<int64_t>(15, 479 - Y);
        for (int64_t r = 0; r < n; ++r)
            for (int64_t b = X / 8; b <= (X + 7) / 8; ++b) {
                const size_t i = static_cast<size_t>((Y + r) * 80 + b);
                arrow_saved.push_back({i, fb[i]});
            }
        for (int64_t r = 0; r < n; ++r)
            for (int64_t c = 0; c < 8; ++c) {
                const char p = kArrowPicture[r][c];
                uint8_t& byte = fb[static_cast<size_t>((Y + r) * 80 + (X + c) / 8)];
                const uint8_t bit = static_cast<uint8_t>(0x80 >> ((X + c) % 8));
                if (p == '#') byte |= bit;
                else if (p == 'o') byte = static_cast<uint8_t>(byte & ~bit);
            }
        visible = true;
    }

    void set_cursor_kind(int64_t k, int64_t h) {
        update_cursor(0, 0, 0);
        kind = static_cast<int>(k & 0xFF);
        half = w16(h);
    }
};

}  // namespace refmodel
