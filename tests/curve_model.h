// The reference model extended to bus lines, circles, obrounds and pixel
// lists, written from their rules with 64-bit arithmetic: the midpoint
// loop in its textbook form (d += 2a + 3, or d += 2(a - b) + 5 and b - 1),
// each point clipped, mapped and tested against the screen one at a time,
// rows, edges and strokes through the model's own lines. Values that would
// leave signed 16 bits are tested up front, as the driver's rules say.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "reference_model.h"

namespace refmodel {

struct CurveModel : Model {
    static bool fits(int64_t v) { return v >= -32768 && v <= 32767; }

    // plot_offset_point: the world point, cut to the window, mapped, set.
    void plot(int64_t x, int64_t y) {
        if (x < xmin || x > xmax || y < ymin || y > ymax) return;
        set(map_x(x), map_y(y), 0);
    }

    void bus_line_rel(int64_t dx, int64_t dy) {
        const int64_t x = cx, y = cy;
        if (zoom > 2) return line_rel(dx, dy);
        const int64_t z = zoom;
        if (dx == 0 || dy == 0) {
            // Side strokes z across the line; the second runs backwards.
            const int64_t sx = dx == 0 ? z : 0, sy = dx == 0 ? 0 : z;
            cx = w16(x - sx); cy = w16(y - sy);
            line_rel(dx, dy);
            cx = w16(cx + 2 * sx); cy = w16(cy + 2 * sy);
            line_rel(w16(-dx), w16(-dy));
            cx = w16(cx - sx); cy = w16(cy - sy);
            line_rel(dx, dy);
            return;
        }
        const int64_t k = z == 1 ? 1 : 2;
        const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        // Start and end offsets of the two side strokes.
        int64_t o[8];
        if (ax < ay) { const int64_t t[8] = {-k, 0, -k, 0, k, 0, k, 0}; std::copy(t, t + 8, o); }
        else if (ax > ay) { const int64_t t[8] = {0, -k, 0, -k, 0, k, 0, k}; std::copy(t, t + 8, o); }
        else if ((dx < 0) != (dy < 0)) { const int64_t t[8] = {-k, 0, 0, -k, 0, k, k, 0}; std::copy(t, t + 8, o); }
        else { const int64_t t[8] = {0, -k, k, 0, -k, 0, 0, k}; std::copy(t, t + 8, o); }
        const int64_t ex = w16(x + dx), ey = w16(y + dy);
        line(w16(x + o[0]), w16(y + o[1]), w16(ex + o[2]), w16(ey + o[3]));
        line(w16(x + o[4]), w16(y + o[5]), w16(ex + o[6]), w16(ey + o[7]));
        line(x, y, ex, ey);
    }
    void bus_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        cx = x1; cy = y1;
        bus_line_rel(w16(x2 - x1), w16(y2 - y1));
    }

    // The midpoint steps of radius r: (a, b) for every pass of the loop,
    // then (a, a) once more when the loop ends on the diagonal; `east` says
    // whether the step keeps b.
    struct Step { int64_t a, b; bool east; };
    static std::vector<Step> midpoint(int64_t r) {
        std::vector<Step> out;
        int64_t a = 0, b = r, d = 1 - r;
        do {
            const bool east = d < 0;
            out.push_back({a, b, east});
            if (east) d += 2 * a + 3;
            else { d += 2 * (a - b) + 5; --b; }
            ++a;
        } while (a < b);
        if (a == b) out.push_back({a, b, true});
        return out;
    }

    void circle(int64_t x, int64_t y, int64_t rx16, int64_t ry16, int64_t fill) {
        cx = x; cy = y;
        const int64_t rx = rx16 & 0xFFFF, ry = ry16 & 0xFFFF;  // unsigned radii
        if (rx == 0 || ry == 0) return;
        if (!fits(x - rx) || !fits(x + rx) || !fits(y - ry) || !fits(y + ry)) return;
        if (x - rx > xmax || x + rx < xmin || y - ry > ymax || y + ry < ymin) return;
        const int64_t r = std::min(rx, ry), o = rx > ry ? rx - ry : ry - rx;
        if (r > 16384) return;
        const std::vector<Step> steps = midpoint(r);
        if ((fill & 0xFF) == 0) {
            if (rx > ry) { line(x - o, y + r, x + o, y + r); line(x - o, y - r, x + o, y - r); }
            if (rx < ry) { line(x + r, y - o, x + r, y + o); line(x - r, y - o, x - r, y + o); }
            cx = x; cy = y;
            const int64_t ox = rx > ry ? o : 0, oy = rx < ry ? o : 0;
            for (const Step& st : steps) {
                // (x term, sign of x term, y term, sign of y term) of the eight points.
                const int64_t t[8][4] = {{st.a, 1, st.b, 1},  {st.b, 1, st.a, 1},  {st.b, 1, st.a, -1},
                                         {st.b, -1, st.a, -1}, {st.b, -1, st.a, 1}, {st.a, 1, st.b, -1},
                                         {st.a, -1, st.b, -1}, {st.a, -1, st.b, 1}};
                for (const auto& p : t) plot(x + p[1] * (p[0] + ox), y + p[3] * (p[2] + oy));
            }
            return;
        }
        if (o != 0) return;  // filled obrounds are not modelled here
        if (!fits(x - r * zoom) || !fits(x + r * zoom) || !fits(y - r * zoom) || !fits(y + r * zoom)) return;
        auto rows = [&](int64_t h, int64_t v) {
            line(x - h * zoom, y + v * zoom, x + h * zoom, y + v * zoom);
            line(x - h * zoom, y - v * zoom, x + h * zoom, y - v * zoom);
        };
        for (const Step& st : steps) {
            rows(st.b, st.a);
            if (!st.east) rows(st.a, st.b);  // the rows y +- b, before b decreases
        }
    }
    void circle_rel(int64_t dx, int64_t dy, int64_t rx, int64_t ry, int64_t fill) {
        circle(w16(cx + dx), w16(cy + dy), rx, ry, fill);
    }

    // pixel_list: the first pair absolute, then offsets from it up to the
    // count (at most 8190 pairs) or a (0, 0) pair; a sum outside signed 16
    // bits is not plotted. The current position stays.
    void pixel_list(int64_t count, const std::vector<int16_t>& words) {
        const int64_t n = std::min<int64_t>(count, 8190);
        const int64_t x = words[0], y = words[1];
        plot(x, y);
        for (int64_t k = 1; k < n && 2 * k + 1 < static_cast<int64_t>(words.size()); ++k) {
            const int64_t dx = words[2 * k], dy = words[2 * k + 1];
            if (dx == 0 && dy == 0) break;
            if (fits(x + dx) && fits(y + dy)) plot(x + dx, y + dy);
        }
    }
};

}  // namespace refmodel
