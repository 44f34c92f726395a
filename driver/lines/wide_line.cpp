/*
 * Both entry points and both public calls end in draw_band, which has wide_band compute the
 * corners, drops bands that cannot show, and passes the rest to the routine for their style and
 * direction. All coordinates stay in world units here; clipping and mapping happen in the routines
 * called. Those routines may move the shared current position while they draw, so wide_line sets
 * it last, on every path.
 */
#include "lines/wide_line.h"

#include "curves/circle.h"
#include "image/entry_routines.h"
#include "lines/line_clip.h"
#include "lines/line_entries.h"
#include "lines/span_fill.h"
#include "lines/wide_geometry.h"
#include "raster/rect.h"
#include "state/driver_state.h"
#include "state/state_entries.h"

namespace mcga {

namespace {

constexpr uint8_t kStyleOutline = 0;
constexpr uint8_t kStyleRoundEnds = 2;

inline int16_t sign(int16_t v) { return static_cast<int16_t>(v > 0 ? 1 : v < 0 ? -1 : 0); }
inline int16_t add(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
inline int16_t sub(int16_t a, int16_t b) { return static_cast<int16_t>(a - b); }

// Diagonal and general bands: true when the corners' box misses the clip
// window, or lies wholly below the last span row on the screen.
bool rejected(const WideBand& b) {
    // Only the lower limit is tested in span units, because span_bottom also depends on where the
    // screen ends.
    const DriverState& s = drv();
    int16_t xlo = b.p[0].x, xhi = xlo, ylo = b.p[0].y, yhi = ylo;
    for (const Corner& c : b.p) {
        if (c.x < xlo) xlo = c.x;
        if (c.x > xhi) xhi = c.x;
        if (c.y < ylo) ylo = c.y;
        if (c.y > yhi) yhi = c.y;
    }
    return xlo > s.clip_xmax || xhi < s.clip_xmin || span_unit(ylo, s.clip_ymin) > span_bottom() || yhi < s.clip_ymin;
}

void outline(const WideBand& b) {
    const Corner* p = b.p;
    // The corners are not in perimeter order: p[1] and p[2] are opposite, so each side starts from
    // p[0] or p[3].
    line(p[0].x, p[0].y, p[1].x, p[1].y);
    line(p[0].x, p[0].y, p[2].x, p[2].y);
    line(p[3].x, p[3].y, p[1].x, p[1].y);
    line(p[3].x, p[3].y, p[2].x, p[2].y);
}

// 4a + 1 parallel lines covering every diagonal of pixels up to 2a steps
// either side of the centre line; with a = 0 the centre line five times.
void fill_diagonal(const WideBand& b, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // Example: (0, 0) to (10, 10) with width 5 gives a = 2 and g = (1, -1). The pass k = 2 draws
    // the diagonals y - x = 3, 4, -3 and -4, k = 1 draws 1, 2, -1 and -2, and the last line draws
    // 0. The s step points back to the centre, so no end point leaves the range wide_band checked.
    const int16_t gx = sign(b.ox), gy = sign(b.oy);
    const int16_t sx = static_cast<int16_t>(-gx), sy = static_cast<int16_t>(-gy);
    int16_t k = b.a;
    do {
        const int16_t px = static_cast<int16_t>(gx * k), py = static_cast<int16_t>(gy * k);
        line(sub(x1, px), sub(sub(y1, py), sy), sub(sub(x2, px), sx), sub(y2, py));
        line(sub(x1, px), sub(y1, py), sub(x2, px), sub(y2, py));
        line(add(add(x1, px), sx), add(y1, py), add(x2, px), add(add(y2, py), sy));
        line(add(x1, px), add(y1, py), add(x2, px), add(y2, py));
    } while (--k > 0);
    line(x1, y1, x2, y2);
}

void draw_band(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width, uint8_t style) {
    if (clip_window_empty(drv())) return;
    WideBand b;
    if (!wide_band(x1, y1, x2, y2, width, b)) return;
    const bool axis = b.kind == BandKind::Horizontal || b.kind == BandKind::Vertical;
    if (!axis && rejected(b)) return;
    if (style == kStyleOutline) {
        outline(b);
        return;
    }
    if (axis) {
        const Corner& p = b.p[0];
        const Corner& q = b.p[3];
        // p[0] and p[3] are opposite corners, but their order follows the line's direction, so
        // each axis is sorted first.
        fill_rect(p.x < q.x ? p.x : q.x, p.y < q.y ? p.y : q.y, p.x < q.x ? q.x : p.x, p.y < q.y ? q.y : p.y);
    } else if (b.kind == BandKind::Diagonal) {
        fill_diagonal(b, x1, y1, x2, y2);
    } else if (fill_band_spans(b.p) == SpanFill::NoTable) {
        // Leaving here also skips the round ends, so no circles appear without their band.
        return;
    }
    // Round ends: filled circles of radius h, drawn from a radius of 2 on.
    if (style == kStyleRoundEnds && b.h >= 2) {
        circle(x2, y2, b.h, b.h, 1);
        circle(x1, y1, b.h, b.h, 1);
    }
}

}  // namespace

void wide_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t width, uint16_t style) {
    // Only the low byte counts: style 0x0100 is an outline.
    draw_band(x1, y1, x2, y2, width, static_cast<uint8_t>(style));
    move_to(x2, y2);
}

void wide_line_rel(int16_t dx, int16_t dy, uint16_t width, uint16_t style) {
    const DriverState& s = drv();
    // The position is passed by value, so later moves cannot disturb the end points.
    wide_line(s.current_x, s.current_y, static_cast<int16_t>(s.current_x + dx), static_cast<int16_t>(s.current_y + dy),
              width, style);
}

uint32_t entry_wide_line(EntryArgs a) {
    wide_line(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3), arg_u16(a, 4), arg_u16(a, 5));
    return 0;
}
uint32_t entry_wide_line_rel(EntryArgs a) {
    wide_line_rel(arg_i16(a, 0), arg_i16(a, 1), arg_u16(a, 2), arg_u16(a, 3));
    return 0;
}

}  // namespace mcga
