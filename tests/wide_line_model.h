// A plain model of wide lines and dot grids on top of the line and
// rectangle model, written from their rules: 64-bit arithmetic, the span
// fill as a map of rows walked with the model's own line walk, every pixel
// set one at a time and tested against the screen.
//
// Its choices where the rules leave room match the driver's: inputs whose
// 16-bit arithmetic would overflow draw nothing; a filled general band draws
// nothing without a ScratchBuffer or with more rows than it holds; spans are
// cut to the clip window; at a divisor n, span rows and columns are world
// distances from the window's minimum divided by n, rounded down.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "curve_model.h"

namespace refmodel {

struct WideModel : CurveModel {
    bool scratch = true;  // a ScratchBuffer is held

    static bool fits16(int64_t v) { return v >= -32768 && v <= 32767; }
    static int64_t sgn(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
    static int64_t round_div(int64_t n, int64_t d) { return n / d + (2 * (n % d) >= d ? 1 : 0); }
    static int64_t floor_div(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

    static int64_t newton(int64_t s, int64_t x) {
        int64_t next = x;
        for (int i = 0; i < 8; ++i) {
            next = (x + round_div(s, x == 0 ? 1 : x)) / 2;
            if (next == x) break;
            x = next;
        }
        return next == 0 ? 1 : next;
    }

    // Span units: world units at divisor 1, device pixels otherwise.
    int64_t span_x(int64_t x) const { return zoom == 1 ? x : xmin + floor_div(x - xmin, zoom); }
    int64_t span_y(int64_t y) const { return zoom == 1 ? y : ymin + floor_div(y - ymin, zoom); }
    int64_t span_bottom() const { return std::min<int64_t>(scale(ymax - ymin) + oy, 479) - oy + ymin; }

    void wide_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, int64_t style) {
        band(x1, y1, x2, y2, width, style & 0xFF);
        cx = x2;
        cy = y2;
    }
    void wide_line_rel(int64_t dx, int64_t dy, int64_t width, int64_t style) {
        wide_line(cx, cy, w16(cx + dx), w16(cy + dy), width, style);
    }

    void band(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, int64_t style) {
        if (window_empty() || width > 32767) return;
        const int64_t wd = width | 1, h = wd >> 1;
        const int64_t dx = x2 - x1, dy = y2 - y1, u = std::abs(dx), v = std::abs(dy);
        Pt p[4];
        const bool axis = dx == 0 || dy == 0;
        int64_t a = 0;
        if (dy == 0) {
            p[0] = {x1, y1 + h}; p[1] = {x1, y1 - h}; p[2] = {x2, y1 + h}; p[3] = {x2, y1 - h};
        } else if (dx == 0) {
            p[0] = {x1 - h, y1}; p[1] = {x1 + h, y1}; p[2] = {x1 - h, y2}; p[3] = {x1 + h, y2};
        } else {
            if (u > 32767 || v > 32767) return;
            int64_t ox, oy;
            if (u == v) {
                a = ((wd * 7071 + 5000) / 10000) >> 1;
                ox = dy > 0 ? a : -a;
                oy = dx < 0 ? a : -a;
            } else {
                if (2 * std::max(u, v) + std::min(u, v) + 1 > 65535) return;
                const int64_t l = newton(u * u + v * v, std::max(u, v));
                ox = sgn(dy) * (round_div(wd * v, l) >> 1);
                oy = -sgn(dx) * (round_div(wd * u, l) >> 1);
            }
            p[0] = {x1 + ox, y1 + oy}; p[1] = {x1 - ox, y1 - oy}; p[2] = {x2 + ox, y2 + oy}; p[3] = {x2 - ox, y2 - oy};
        }
        for (const Pt& c : p)
            if (!fits16(c.x) || !fits16(c.y)) return;
        if (!axis) {
            int64_t xl = p[0].x, xh = xl, yl = p[0].y, yh = yl;
            for (const Pt& c : p) {
                xl = std::min(xl, c.x); xh = std::max(xh, c.x);
                yl = std::min(yl, c.y); yh = std::max(yh, c.y);
            }
            if (xl > xmax || xh < xmin || span_y(yl) > span_bottom() || yh < ymin) return;
        }
        if (style == 0) {
            line(p[0].x, p[0].y, p[1].x, p[1].y);
            line(p[0].x, p[0].y, p[2].x, p[2].y);
            line(p[3].x, p[3].y, p[1].x, p[1].y);
            line(p[3].x, p[3].y, p[2].x, p[2].y);
            return;
        }
        if (axis) {
            rect(std::min(p[0].x, p[3].x), std::min(p[0].y, p[3].y), std::max(p[0].x, p[3].x), std::max(p[0].y, p[3].y), 0);
        } else if (u == v) {
            const int64_t gx = sgn(p[0].x - x1), gy = sgn(p[0].y - y1), sx = -gx, sy = -gy;
            for (int64_t k = a;;) {
                const int64_t px = gx * k, py = gy * k;
                line(x1 - px, y1 - py - sy, x2 - px - sx, y2 - py);
                line(x1 - px, y1 - py, x2 - px, y2 - py);
                line(x1 + px + sx, y1 + py, x2 + px, y2 + py + sy);
                line(x1 + px, y1 + py, x2 + px, y2 + py);
                if (--k <= 0) break;
            }
            line(x1, y1, x2, y2);
        } else if (!spans(p)) {
            return;
        }
        if (style == 2 && h >= 2) {
            CurveModel::circle(x2, y2, h, h, 1);
            CurveModel::circle(x1, y1, h, h, 1);
        }
    }

    // circle with the filled obround drawn: one wide line with round ends.
    void circle(int64_t x, int64_t y, int64_t rx16, int64_t ry16, int64_t fill) {
        const int64_t rx = rx16 & 0xFFFF, ry = ry16 & 0xFFFF;
        const bool drawn = rx != 0 && ry != 0 && fits(x - rx) && fits(x + rx) && fits(y - ry) && fits(y + ry) &&
                           !(x - rx > xmax || x + rx < xmin || y - ry > ymax || y + ry < ymin) && std::min(rx, ry) <= 16384;
        if (!drawn || (fill & 0xFF) == 0 || rx == ry) return CurveModel::circle(x, y, rx16, ry16, fill);
        const int64_t r = std::min(rx, ry), o = std::abs(rx - ry);
        if (rx > ry) wide_line(w16(x - o), y, w16(x + o), y, 2 * r + 1, 2);
        else wide_line(x, w16(y - o), x, w16(y + o), 2 * r + 1, 2);
    }
    void circle_rel(int64_t dx, int64_t dy, int64_t rx, int64_t ry, int64_t fill) {
        circle(w16(cx + dx), w16(cy + dy), rx, ry, fill);
    }

    // False when the table cannot be laid (no ScratchBuffer, too many rows).
    bool spans(const Pt p[4]) {
        const int64_t bottom = span_bottom(), rows = bottom - ymin + 1;
        if (rows < 1) return true;
        if (!scratch || rows > 4096) return false;
        std::map<int64_t, std::pair<int64_t, int64_t>> row;  // span row -> (left, right)
        auto edge = [&](const Pt& a, const Pt& b) {
            for (const Pt& q : walk(span_x(a.x), span_y(a.y), span_x(b.x), span_y(b.y))) {
                if (q.y < ymin || q.y > bottom) continue;
                auto it = row.try_emplace(q.y, q.x, q.x).first;
                it->second.first = std::min(it->second.first, q.x);
                it->second.second = std::max(it->second.second, q.x);
            }
        };
        edge(p[0], p[2]);
        edge(p[0], p[1]);
        edge(p[1], p[3]);
        edge(p[2], p[3]);
        const int64_t right_edge = xmin + scale(xmax - xmin);
        for (const auto& [y, lr] : row) {
            const int64_t dev_y = y - ymin + oy;
            const int64_t l = std::max(lr.first, xmin) - xmin + ox, r = std::min(lr.second, right_edge) - xmin + ox;
            for (int64_t x = std::max<int64_t>(l, 0); x <= std::min<int64_t>(r, 639); ++x) set(x, dev_y, 0);
        }
        return true;
    }

    void dot_grid_offset(int64_t spacing, int64_t gx, int64_t gy) {
        if (spacing == 0 || gx < 0 || gy < 0) return;
        const int64_t ex = w16(xmax - xmin - gx), ey = w16(ymax - ymin - gy);
        if (ex < 0 || ey < 0) return;
        const int64_t nx = ex / spacing + 1, ny = ey / spacing + 1, step = spacing / zoom;
        const int64_t x0 = gx / zoom + ox, y0 = gy / zoom + oy;
        if (!on(x0, y0) || !on(x0 + (nx - 1) * step, y0 + (ny - 1) * step)) return;
        if (step == 0) {
            // Every dot on the first one's pixel, written nx * ny times.
            if (!xor_mode || (nx * ny) % 2 == 1) set(x0, y0, 0);
            return;
        }
        for (int64_t j = 0; j < ny; ++j)
            for (int64_t i = 0; i < nx; ++i) set(x0 + i * step, y0 + j * step, 0);
    }
};

}  // namespace refmodel
