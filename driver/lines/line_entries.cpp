#include "lines/line_entries.h"

#include "image/entry_routines.h"
#include "lines/line_clip.h"
#include "raster/line_raster.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/mapping.h"
#include "state/state_entries.h"

namespace mcga {

namespace {

// Moves the current position to P + (dx, dy) and returns the segment from P.
Segment advance(DriverState& s, int16_t dx, int16_t dy) {
    const Segment seg{s.current_x, s.current_y, static_cast<int16_t>(s.current_x + dx),
                      static_cast<int16_t>(s.current_y + dy)};
    s.current_x = seg.x2;
    s.current_y = seg.y2;
    return seg;
}

MCGA_INNER_LOOP Segment map_segment(const Segment& w) { return Segment{map_x(w.x1), map_y(w.y1), map_x(w.x2), map_y(w.y2)}; }

// Coinciding device points are one pixel, drawn only on the screen (the
// rasterisers cut everything else to it themselves).
MCGA_INNER_LOOP bool draw_as_point(const Segment& d) {
    if (d.x1 != d.x2 || d.y1 != d.y2) return false;
    if (on_screen(d.x1, d.y1)) raster().point(d.x1, d.y1);
    return true;
}

// Maps a clipped solid segment and draws it: coinciding points as one
// pixel, axis-parallel lines with the smaller end first for the rasteriser.
MCGA_INNER_LOOP void draw_clipped_solid(const Segment& w) {
    Segment d = map_segment(w);
    if (draw_as_point(d)) return;
    if ((d.x1 == d.x2 && d.y1 > d.y2) || (d.y1 == d.y2 && d.x1 > d.x2)) d = Segment{d.x2, d.y2, d.x1, d.y1};
    raster().solid_line(d.x1, d.y1, d.x2, d.y2);
}

}  // namespace

void line_rel(int16_t dx, int16_t dy) {
    DriverState& s = drv();
    Segment w = advance(s, dx, dy);
    if (clip_window_empty(s)) return;
    if (dx == 0) {
        // Vertical (and the single point): comparisons and clamping only.
        if (w.x1 < s.clip_xmin || w.x1 > s.clip_xmax) return;
        int16_t ya = w.y1 < w.y2 ? w.y1 : w.y2;
        int16_t yb = w.y1 < w.y2 ? w.y2 : w.y1;
        if (ya > s.clip_ymax || yb < s.clip_ymin) return;
        if (ya < s.clip_ymin) ya = s.clip_ymin;
        if (yb > s.clip_ymax) yb = s.clip_ymax;
        w = Segment{w.x1, ya, w.x1, yb};
    } else if (dy == 0) {
        if (w.y1 < s.clip_ymin || w.y1 > s.clip_ymax) return;
        int16_t xa = w.x1 < w.x2 ? w.x1 : w.x2;
        int16_t xb = w.x1 < w.x2 ? w.x2 : w.x1;
        if (xa > s.clip_xmax || xb < s.clip_xmin) return;
        if (xa < s.clip_xmin) xa = s.clip_xmin;
        if (xb > s.clip_xmax) xb = s.clip_xmax;
        w = Segment{xa, w.y1, xb, w.y1};
    } else if (!clip_segment(s, w)) {
        return;
    }
    draw_clipped_solid(w);
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    DriverState& s = drv();
    // Both end points inside a non-empty window at divisor 1: every path of
    // line_rel keeps the segment as it is, so it is mapped and drawn here
    // at once. The current position ends at (x2, y2) either way.
    auto inside = [&](int16_t x, int16_t y) {
        return x >= s.clip_xmin && x <= s.clip_xmax && y >= s.clip_ymin && y <= s.clip_ymax;
    };
    if (s.zoom == 1 && inside(x1, y1) && inside(x2, y2)) {
        s.current_x = x2;
        s.current_y = y2;
        draw_clipped_solid(Segment{x1, y1, x2, y2});
        return;
    }
    move_to(x1, y1);
    line_rel(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1));
}

void dashed_line_rel(int16_t dx, int16_t dy) {
    DriverState& s = drv();
    Segment w = advance(s, dx, dy);
    if (clip_window_empty(s)) return;
    // Always the general clip: for an axis-parallel line it adds 0 to the
    // fixed coordinate and clamps the other, as the solid paths do.
    if (!clip_segment(s, w)) return;
    const Segment d = map_segment(w);
    if (draw_as_point(d)) return;
    // The rasteriser chooses its own start, so the order does not matter.
    raster().dashed_line(d.x1, d.y1, d.x2, d.y2);
}

void dashed_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    move_to(x1, y1);
    dashed_line_rel(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1));
}

uint32_t entry_line(EntryArgs a) {
    line(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}
uint32_t entry_line_rel(EntryArgs a) {
    line_rel(arg_i16(a, 0), arg_i16(a, 1));
    return 0;
}
uint32_t entry_dashed_line(EntryArgs a) {
    dashed_line(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}
uint32_t entry_dashed_line_rel(EntryArgs a) {
    dashed_line_rel(arg_i16(a, 0), arg_i16(a, 1));
    return 0;
}

}  // namespace mcga
