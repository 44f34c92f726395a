#include "curves/circle.h"

#include "curves/plot_point.h"
#include "image/entry_routines.h"
#include "lines/line_entries.h"
#include "lines/wide_line.h"
#include "raster/frame_buffer.h"
#include "raster/write_mode.h"
#include "state/driver_state.h"
#include "state/state_entries.h"

namespace mcga {

namespace {

// The largest radius whose midpoint start value 1 - 2r fits in 16 bits; with
// it every decision value and increment of the loop fits as well.
constexpr int32_t kMaxRadius = 16384;

// The midpoint state: the octant point (a, b) from (0, r), the decision
// value d from 1 - r, the east increment e from 1 and the south-east
// increment s from 1 - 2r. south_east() tells, before a step, whether that
// step decreases b; step() makes it and moves a on by one.
struct Midpoint {
    int16_t a, b, d, e, s;

    explicit Midpoint(int16_t r)
        : a(0), b(r), d(static_cast<int16_t>(1 - r)), e(1), s(static_cast<int16_t>(1 - 2 * r)) {}

    bool south_east() const { return d >= 0; }
    MCGA_INNER_LOOP void step() {
        e = static_cast<int16_t>(e + 2);
        if (d < 0) {
            s = static_cast<int16_t>(s + 2);
            d = static_cast<int16_t>(d + e);
        } else {
            s = static_cast<int16_t>(s + 4);
            d = static_cast<int16_t>(d + s);
            b = static_cast<int16_t>(b - 1);
        }
        a = static_cast<int16_t>(a + 1);
    }
};

// Where the points of one outline go: through plot_offset_point, or, when
// the whole shape is known to be inside the window and on the screen,
// straight to the device around the mapped centre (x0, y0).
struct PointSink {
    const RasterOps& ops;
    bool direct;
    int16_t x0, y0;
};

// plot_eight_way: the eight symmetric points of one step in their order.
// For an obround each point is pushed outward along the long axis: ox (or
// oy) is added to the points whose x (or y) term carries a plus sign and
// taken from the others; the sign goes with the term, not its value, so at
// a = 0 the terms a and -a are pushed apart as well. A circle has ox = oy = 0.
void plot_eight_way(const PointSink& sink, int16_t a, int16_t b, int16_t ox, int16_t oy) {
    const int16_t xa = static_cast<int16_t>(a + ox), xb = static_cast<int16_t>(b + ox);
    const int16_t ya = static_cast<int16_t>(a + oy), yb = static_cast<int16_t>(b + oy);
    const int16_t nxa = static_cast<int16_t>(-a - ox), nxb = static_cast<int16_t>(-b - ox);
    const int16_t nya = static_cast<int16_t>(-a - oy), nyb = static_cast<int16_t>(-b - oy);
    // (a, b), (b, a), (b, -a), (-b, -a), (-b, a), (a, -b), (-a, -b), (-a, b)
    const int16_t p[16] = {xa, yb, xb, ya, xb, nya, nxb, nya, nxb, ya, xa, nyb, nxa, nyb, nxa, yb};
    if (sink.direct) {
        sink.ops.point_set(sink.x0, sink.y0, p, 8);
        return;
    }
    for (uint8_t i = 0; i < 16; i = static_cast<uint8_t>(i + 2)) plot_offset_point(sink.ops, p[i], p[i + 1]);
}

// At divisor 1, a shape whose box centre +- (rx, ry) lies inside the clip
// window and maps onto the screen needs no test per point. Worked out in 32
// bits; a box that passes maps without any 16-bit wrap, so the device
// points are exactly those plot_offset_point would set.
PointSink point_sink(int16_t x, int16_t y, int32_t rx, int32_t ry) {
    const DriverState& s = drv();
    PointSink sink{raster(), false, 0, 0};
    if (s.zoom != 1) return sink;
    if (x - rx < s.clip_xmin || x + rx > s.clip_xmax || y - ry < s.clip_ymin || y + ry > s.clip_ymax) return sink;
    const int32_t cx = static_cast<int32_t>(x) - s.clip_xmin + s.origin_x;
    const int32_t cy = static_cast<int32_t>(y) - s.clip_ymin + s.origin_y;
    if (cx - rx < 0 || cx + rx >= kScreenWidth || cy - ry < 0 || cy + ry >= kScreenHeight) return sink;
    sink.direct = true;
    sink.x0 = static_cast<int16_t>(cx);
    sink.y0 = static_cast<int16_t>(cy);
    return sink;
}

// Outline: for an obround the straight edges first (with `line`, which
// moves the current position, so it is put back on the centre), then the
// midpoint loop. Coinciding points of one step are plotted once per term.
void outline(int16_t x, int16_t y, int16_t r, int16_t o, int16_t ox, int16_t oy) {
    const PointSink sink = point_sink(x, y, static_cast<int32_t>(r) + ox, static_cast<int32_t>(r) + oy);
    const int16_t xlo = static_cast<int16_t>(x - o), xhi = static_cast<int16_t>(x + o);
    const int16_t ylo = static_cast<int16_t>(y - o), yhi = static_cast<int16_t>(y + o);
    if (ox != 0) {
        line(xlo, static_cast<int16_t>(y + r), xhi, static_cast<int16_t>(y + r));
        line(xlo, static_cast<int16_t>(y - r), xhi, static_cast<int16_t>(y - r));
        move_to(x, y);
    } else if (oy != 0) {
        line(static_cast<int16_t>(x + r), ylo, static_cast<int16_t>(x + r), yhi);
        line(static_cast<int16_t>(x - r), ylo, static_cast<int16_t>(x - r), yhi);
        move_to(x, y);
    }
    Midpoint m(r);
    do {
        plot_eight_way(sink, m.a, m.b, ox, oy);
        m.step();
    } while (m.a < m.b);
    if (m.a == m.b) plot_eight_way(sink, m.a, m.b, ox, oy);
}

// fill_row_pair(h, v): the rows y + V and then y - V, each from x - H to
// x + H, with H = h and V = v scaled by the zoom divisor (the low 16 bits;
// the caller has made sure the products fit). A disc wholly inside the
// window and on the screen at divisor 1 (`direct`) hands its rows straight
// to the line rasteriser around the mapped centre: they are the spans
// `line` would draw, and the current position is set once at the end to
// where the last `line` would have left it.
struct Disc {
    int16_t x, y;
    uint16_t zoom;
    PointSink device;
    int16_t last_h = 0, last_v = 0;

    void fill_row_pair(int16_t h, int16_t v) {
        if (device.direct) {
            const int16_t left = static_cast<int16_t>(device.x0 - h), right = static_cast<int16_t>(device.x0 + h);
            device.ops.solid_line(left, static_cast<int16_t>(device.y0 + v), right, static_cast<int16_t>(device.y0 + v));
            device.ops.solid_line(left, static_cast<int16_t>(device.y0 - v), right, static_cast<int16_t>(device.y0 - v));
            last_h = h;
            last_v = v;
            return;
        }
        const int16_t hh = zoom == 1 ? h : static_cast<int16_t>(static_cast<uint16_t>(h) * zoom);
        const int16_t vv = zoom == 1 ? v : static_cast<int16_t>(static_cast<uint16_t>(v) * zoom);
        const int16_t left = static_cast<int16_t>(x - hh), right = static_cast<int16_t>(x + hh);
        const int16_t below = static_cast<int16_t>(y + vv), above = static_cast<int16_t>(y - vv);
        line(left, below, right, below);
        line(left, above, right, above);
    }
};

// Filled circle: the midpoint loop with rows in place of points. Each row
// y +- b is drawn once, when b is about to decrease, at the widest half-width
// reached at that height; the centre row is drawn twice (the pair for a = 0).
void disc(int16_t x, int16_t y, int16_t r) {
    Disc d{x, y, drv().zoom, point_sink(x, y, r, r)};
    Midpoint m(r);
    do {
        d.fill_row_pair(m.b, m.a);
        if (m.south_east()) d.fill_row_pair(m.a, m.b);
        m.step();
    } while (m.a < m.b);
    if (m.a == m.b) d.fill_row_pair(m.b, m.a);
    if (d.device.direct) move_to(static_cast<int16_t>(x + d.last_h), static_cast<int16_t>(y - d.last_v));
}

// centre +- radius as a 32-bit pair, both within signed 16 bits.
bool span_fits(int16_t centre, int32_t radius) { return fits16(centre - radius) && fits16(centre + radius); }

// A filled obround is one wide line with round ends along the long axis,
// of width 2r + 1, so its ends are discs of radius r; the current position
// ends at its second end point. 16-bit wrapping values.
void filled_obround(int16_t x, int16_t y, int16_t r, int16_t o, bool horizontal) {
    const uint16_t width = static_cast<uint16_t>(2 * r + 1);
    if (horizontal)
        wide_line(static_cast<int16_t>(x - o), y, static_cast<int16_t>(x + o), y, width, 2);
    else
        wide_line(x, static_cast<int16_t>(y - o), x, static_cast<int16_t>(y + o), width, 2);
}

}  // namespace

void circle(int16_t x, int16_t y, int16_t rx, int16_t ry, uint16_t fill) {
    move_to(x, y);
    const DriverState& st = drv();
    const int32_t urx = static_cast<uint16_t>(rx), ury = static_cast<uint16_t>(ry);
    if (urx == 0 || ury == 0) return;
    if (!span_fits(x, urx) || !span_fits(y, ury)) return;
    // Rejection with the radii as passed: a box that only touches the
    // window is drawn.
    if (x - urx > st.clip_xmax || x + urx < st.clip_xmin || y - ury > st.clip_ymax || y + ury < st.clip_ymin) return;

    const int32_t r = urx < ury ? urx : ury;
    const int16_t o = static_cast<int16_t>(urx < ury ? ury - urx : urx - ury);
    if (r > kMaxRadius) return;
    const bool filled = (fill & 0xFF) != 0;
    if (!filled) {
        outline(x, y, static_cast<int16_t>(r), o, urx > ury ? o : int16_t{0}, urx < ury ? o : int16_t{0});
        return;
    }
    if (o != 0) {
        filled_obround(x, y, static_cast<int16_t>(r), o, urx > ury);
        return;
    }
    // The rows reach r x divisor world units from the centre.
    const int32_t reach = r * st.zoom;
    if (!span_fits(x, reach) || !span_fits(y, reach)) return;
    disc(x, y, static_cast<int16_t>(r));
}

void circle_rel(int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint16_t fill) {
    const DriverState& s = drv();
    circle(static_cast<int16_t>(s.current_x + dx), static_cast<int16_t>(s.current_y + dy), rx, ry, fill);
}

uint32_t entry_circle(EntryArgs a) {
    circle(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3), arg_u16(a, 4));
    return 0;
}

uint32_t entry_circle_rel(EntryArgs a) {
    circle_rel(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3), arg_u16(a, 4));
    return 0;
}

}  // namespace mcga
