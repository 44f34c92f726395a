#include "lines/span_fill.h"

#include "platform/platform.h"
#include "raster/frame_buffer.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/mapping.h"
#include "state/word_range.h"

namespace mcga {

namespace {

// Bytes of the ScratchBuffer, and so the rows a table can have.
constexpr uint16_t kScratchBytes = 0x4000;
constexpr int32_t kMaxRows = kScratchBytes / 4;

// One call's table: rows min_y .. bottom (span units) at the ScratchBuffer.
struct SpanTable {
    uint16_t seg;
    int16_t min_y;
    int16_t bottom;

    FarPtr row(uint16_t i) const { return FarPtr{static_cast<uint16_t>(i * 4), seg}; }

    // Ignores a point outside the rows; otherwise widens its row to x.
    void extend_span(int16_t x, int16_t y) const {
        if (y > bottom || y < min_y) return;
        const FarPtr p = row(static_cast<uint16_t>(y - min_y));
        if (x < static_cast<int16_t>(platform::peek16(p))) platform::poke16(p, static_cast<uint16_t>(x));
        const FarPtr q = far_add(p, 2);
        if (x > static_cast<int16_t>(platform::peek16(q))) platform::poke16(q, static_cast<uint16_t>(x));
    }

    // Widens the row of (p, q): (x, y), or (y, x) when kSteep.
    template <bool kSteep>
    void extend_span_at(int16_t p, int16_t q) const {
        if (kSteep) extend_span(q, p);
        else extend_span(p, q);
    }

    // The points of an edge that moves more along its major axis p than
    // along q, from the end with the smaller p: (p, q) are (x, y), or (y, x)
    // when kSteep; du and dv are its extents along p and q.
    template <bool kSteep>
    void walk_major(int16_t pa, int16_t qa, int16_t pb, int16_t qb, int32_t du, int32_t dv) const {
        if (pb < pa) { int16_t t = pa; pa = pb; pb = t; t = qa; qa = qb; qb = t; }
        const int16_t step = qa <= qb ? 1 : -1;
        int32_t d = 2 * dv - du;
        int16_t p = pa, q = qa;
        extend_span_at<kSteep>(p, q);
        while (p != pb) {
            ++p;
            if (d > 0) { q = static_cast<int16_t>(q + step); d += 2 * dv - 2 * du; } else { d += 2 * dv; }
            extend_span_at<kSteep>(p, q);
        }
    }

    // Every point of the edge from (xa, ya) to (xb, yb), both ends included,
    // as the line rasteriser would walk it.
    void walk_edge(int16_t xa, int16_t ya, int16_t xb, int16_t yb) const {
        const int32_t u = xb > xa ? static_cast<int32_t>(xb) - xa : static_cast<int32_t>(xa) - xb;
        const int32_t v = yb > ya ? static_cast<int32_t>(yb) - ya : static_cast<int32_t>(ya) - yb;
        if (u > v) {
            walk_major<false>(xa, ya, xb, yb, u, v);
        } else if (v > u) {
            walk_major<true>(ya, xa, yb, xb, v, u);
        } else {
            // 45 degrees, or a single point: v + 1 points from the smaller y.
            const int16_t step = static_cast<int32_t>(xb) - xa == static_cast<int32_t>(yb) - ya ? 1 : -1;
            if (yb < ya) { xa = xb; ya = yb; }
            int16_t x = xa, y = ya;
            for (int32_t k = 0; k <= v; ++k, x = static_cast<int16_t>(x + step), ++y) extend_span(x, y);
        }
    }
};

}  // namespace

int16_t span_unit(int16_t v, int16_t min) {
    const uint16_t z = drv().zoom;
    if (z <= 1) return v;
    const int32_t rel = static_cast<int32_t>(v) - min;
    // Rounded down, also left of and above the window.
    const int32_t q = rel >= 0 ? rel / z : -((-rel + z - 1) / z);
    return static_cast<int16_t>(min + q);
}

int32_t span_bottom() {
    const DriverState& s = drv();
    // The window's last row on the device, and the screen's last row.
    int32_t last = static_cast<int32_t>(zoom_scale(static_cast<uint16_t>(s.clip_ymax - s.clip_ymin))) + s.origin_y;
    if (last > kScreenHeight - 1) last = kScreenHeight - 1;
    return last - s.origin_y + s.clip_ymin;
}

SpanFill fill_band_spans(const Corner p[4]) {
    const DriverState& s = drv();
    const int32_t bottom = span_bottom();
    const int32_t rows = bottom - s.clip_ymin + 1;
    if (rows < 1) return SpanFill::Drawn;
    if (s.scratch_buffer.seg == 0 || rows > kMaxRows) return SpanFill::NoTable;
    const SpanTable t{s.scratch_buffer.seg, s.clip_ymin, static_cast<int16_t>(bottom)};

    // The window's right edge in span units; a row no edge reaches keeps
    // left > right.
    const int32_t right_edge = static_cast<int32_t>(zoom_scale(static_cast<uint16_t>(s.clip_xmax - s.clip_xmin))) + s.clip_xmin;
    const uint16_t empty_left = static_cast<uint16_t>(saturate16(right_edge + 2));
    const uint16_t empty_right = static_cast<uint16_t>(saturate16(static_cast<int32_t>(s.clip_xmin) - 2));
    drv().scratch_use = ScratchUse::SpanTable;  // a saved screen region is overwritten
    for (uint16_t i = 0; i < static_cast<uint16_t>(rows); ++i) {
        platform::poke16(t.row(i), empty_left);
        platform::poke16(far_add(t.row(i), 2), empty_right);
    }

    Corner q[4];
    for (int i = 0; i < 4; ++i) q[i] = Corner{span_unit(p[i].x, s.clip_xmin), span_unit(p[i].y, s.clip_ymin)};
    t.walk_edge(q[0].x, q[0].y, q[2].x, q[2].y);
    t.walk_edge(q[0].x, q[0].y, q[1].x, q[1].y);
    t.walk_edge(q[1].x, q[1].y, q[3].x, q[3].y);
    t.walk_edge(q[2].x, q[2].y, q[3].x, q[3].y);

    // Rows above the screen are skipped; none lies below it.
    const uint16_t first = s.origin_y < 0 ? static_cast<uint16_t>(-static_cast<int32_t>(s.origin_y)) : 0;
    const int32_t to_device = static_cast<int32_t>(s.origin_x) - s.clip_xmin;
    for (uint16_t i = first; i < static_cast<uint16_t>(rows); ++i) {
        int32_t l = static_cast<int16_t>(platform::peek16(t.row(i)));
        int32_t r = static_cast<int16_t>(platform::peek16(far_add(t.row(i), 2)));
        if (l < s.clip_xmin) l = s.clip_xmin;
        if (r > right_edge) r = right_edge;
        l += to_device;
        r += to_device;
        if (l > r || l > kScreenWidth - 1 || r < 0) continue;
        if (l < 0) l = 0;
        if (r > kScreenWidth - 1) r = kScreenWidth - 1;
        const int16_t y = static_cast<int16_t>(s.origin_y + i);
        raster().solid_line(static_cast<int16_t>(l), y, static_cast<int16_t>(r), y);
    }
    return SpanFill::Drawn;
}

}  // namespace mcga
