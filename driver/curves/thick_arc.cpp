#include "curves/thick_arc.h"

#include "curves/integer_sqrt.h"
#include "image/entry_routines.h"
#include "lines/line_entries.h"
#include "platform/platform.h"
#include "state/driver_state.h"
#include "state/mapping.h"
#include "state/word_range.h"

namespace mcga {

namespace {

inline constexpr int32_t kMaxWorld = 32767;

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

struct Corner {
    int16_t x, y;  // relative to the centre
};

// One call's working values. Rows are world rows ymin .. bottom; the table
// lies at the start of the ScratchBuffer, row i at byte 4i (left x, right x).
struct Arc {
    int16_t xc, yc;
    bool left_side;
    int16_t ymin, bottom;
    FarPtr table;
    // Table rows any point reached; the others keep the empty marker.
    int32_t first_row = kSpanTableRows, last_row = -1;

    // |uy| * rho / length to the nearest integer, halves up, with the sign
    // of uy. length >= |uy|, so the result is at most rho.
    static int16_t scale_to_radius(int16_t uy, int16_t rho, uint16_t length) {
        const uint32_t mag = static_cast<uint32_t>(abs32(uy));
        const uint32_t twice = 2 * mag * static_cast<uint32_t>(rho) / length;
        const int16_t y = static_cast<int16_t>((twice + 1) >> 1);
        return uy < 0 ? static_cast<int16_t>(-y) : y;
    }

    // The x of the circle of radius rho at row y (|y| <= rho), on the side:
    // never 0, since the square root is at least 1.
    int16_t circle_x_at(int16_t y, int16_t rho) const {
        const uint32_t rr = static_cast<uint32_t>(rho) * static_cast<uint32_t>(rho);
        const uint32_t yy = static_cast<uint32_t>(static_cast<int32_t>(y) * y);
        const int16_t x = static_cast<int16_t>(integer_sqrt(rr - yy));
        return left_side ? static_cast<int16_t>(-x) : x;
    }

    Corner corner(int16_t uy, uint16_t length, int16_t rho) const {
        const int16_t y = scale_to_radius(uy, rho, length);
        return Corner{circle_x_at(y, rho), y};
    }

    // Rows relative to the centre that fall inside the table.
    int32_t first_dy() const { return static_cast<int32_t>(ymin) - yc; }
    int32_t last_dy() const { return static_cast<int32_t>(bottom) - yc; }

    FarPtr row(int32_t y) const { return far_add(table, static_cast<uint16_t>((y - ymin) * 4)); }

    // Widens the span of the point's row to hold it; rows outside the table
    // are dropped. x beyond 16 bits saturates, which clips the same.
    void record(int32_t dx, int32_t dy) {
        const int32_t y = yc + dy;
        if (y < ymin || y > bottom) return;
        const int16_t x = saturate16(xc + dx);
        const int32_t i = y - ymin;
        if (i < first_row) first_row = i;
        if (i > last_row) last_row = i;
        const FarPtr at = row(y);
        if (x < static_cast<int16_t>(platform::peek16(at))) platform::poke16(at, static_cast<uint16_t>(x));
        const FarPtr right = far_add(at, 2);
        if (x > static_cast<int16_t>(platform::peek16(right))) platform::poke16(right, static_cast<uint16_t>(x));
    }

    // The straight edge between two corners, one point a step along its
    // longer axis; the half step is added before the division truncates
    // toward zero, whatever the sign of the product. Both corners lie on one
    // ray, so every difference fits in 16 bits and every product in 32.
    void edge(Corner p, Corner q) {
        if (abs32(q.x - p.x) <= abs32(q.y - p.y)) {
            if (p.y > q.y) { const Corner t = p; p = q; q = t; }
            const int32_t dx = q.x - p.x;
            const int32_t dy = q.y == p.y ? 1 : q.y - p.y;
            // Each row's point depends on its row alone: rows off the table are skipped.
            const int32_t from = max32(p.y, first_dy()), to = min32(q.y, last_dy());
            for (int32_t y = from; y <= to; ++y) record(p.x + ((y - p.y) * dx + dy / 2) / dy, y);
        } else {
            if (p.x > q.x) { const Corner t = p; p = q; q = t; }
            const int32_t dx = q.x - p.x, dy = q.y - p.y;
            for (int32_t x = p.x; x <= q.x; ++x) record(x, p.y + ((x - p.x) * dy + dx / 2) / dx);
        }
    }

    // One point of the circle of radius rho on each row from ya to yb, x as
    // circle_x_at gives it. One root for the first row; from row to row x
    // moves by a few units, so it is stepped until s(s - 1) <= n < s(s + 1)
    // holds again, which defines the same value without a division.
    void circle_rows(int16_t ya, int16_t yb, int16_t rho) {
        const int32_t from = max32(min32(ya, yb), first_dy()), to = min32(max32(ya, yb), last_dy());
        if (from > to) return;
        const uint32_t rr = static_cast<uint32_t>(rho) * static_cast<uint32_t>(rho);
        uint32_t x = integer_sqrt(rr - static_cast<uint32_t>(from * from));
        for (int32_t y = from; y <= to; ++y) {
            const uint32_t n = rr - static_cast<uint32_t>(y * y);
            while (x > 1 && x * (x - 1) > n) --x;
            while (n >= x * (x + 1)) ++x;
            record(left_side ? -static_cast<int32_t>(x) : static_cast<int32_t>(x), y);
        }
    }
};

// Side from the x components into `left`; false when the rays lie on
// opposite sides of the centre's vertical line.
bool choose_side(int16_t u1x, int16_t u1y, int16_t u2x, int16_t u2y, bool& left) {
    if (u1x > 0) { left = false; return u2x >= 0; }
    if (u1x < 0) { left = true; return u2x <= 0; }
    if (u2x != 0) { left = u2x < 0; return true; }
    left = u1y > u2y;  // two vertical rays: the right half when the first point is not below the second
    return true;
}

// Last window row of the table: at divisor 1 the last one that falls on the
// screen; at larger divisors the table follows the window further down, to
// the last row that maps onto the screen, within the table's rows. Returns
// the row count, 0 when no row is left or too many would be needed.
int32_t table_rows(const DriverState& s) {
    const int32_t height = static_cast<int32_t>(s.clip_ymax) - s.clip_ymin;  // rows - 1
    const int32_t n = min32(height + s.origin_y, 479) - s.origin_y + 1;
    if (n < 1 || n > kSpanTableRows) return 0;
    if (s.zoom == 1) return n;
    // The mapping is monotone: look for the last clip-relative row whose
    // mapped y is still on the screen.
    int32_t lo = n - 1, hi = min32(height, kSpanTableRows - 1);
    while (lo < hi) {
        const int32_t mid = (lo + hi + 1) / 2;
        if (static_cast<int32_t>(zoom_lookup(static_cast<uint16_t>(mid))) + s.origin_y <= 479) lo = mid;
        else hi = mid - 1;
    }
    return lo + 1;
}

}  // namespace

void thick_arc(int16_t xc, int16_t yc, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r, int16_t w) {
    DriverState& s = drv();
    if (s.scratch_buffer.seg == 0) return;
    if (s.clip_xmin > s.clip_xmax || s.clip_ymin > s.clip_ymax) return;

    // 1. Radii: w made odd; an outer radius past 16 bits is refused.
    if (r <= 0) return;
    const int32_t outer = static_cast<int32_t>(r) + (w | 1) - 1;
    if (outer <= 0 || outer > kMaxWorld) return;
    const int16_t r0 = static_cast<int16_t>(outer);

    // 2. The ring's bounding square against the window (touching is inside).
    if (xc - outer > s.clip_xmax || xc + outer < s.clip_xmin || yc - outer > s.clip_ymax || yc + outer < s.clip_ymin)
        return;

    // 3, 4. Direction vectors (16-bit differences) and the side.
    const int16_t u1x = static_cast<int16_t>(x1 - xc), u1y = static_cast<int16_t>(y1 - yc);
    const int16_t u2x = static_cast<int16_t>(x2 - xc), u2y = static_cast<int16_t>(y2 - yc);
    Arc arc{xc, yc, false, s.clip_ymin, 0, s.scratch_buffer};
    if (!choose_side(u1x, u1y, u2x, u2y, arc.left_side)) return;

    // 5. Rows of the table.
    const int32_t rows = table_rows(s);
    if (rows == 0) return;
    arc.bottom = static_cast<int16_t>(s.clip_ymin + rows - 1);

    // 6. Ray lengths (a zero vector has length 1).
    const uint32_t n1 = static_cast<uint32_t>(int32_t{u1x} * u1x) + static_cast<uint32_t>(int32_t{u1y} * u1y);
    const uint32_t n2 = static_cast<uint32_t>(int32_t{u2x} * u2x) + static_cast<uint32_t>(int32_t{u2y} * u2y);
    if (n1 >= kIntegerSqrtLimit || n2 >= kIntegerSqrtLimit) return;
    const uint16_t l1 = integer_sqrt(n1), l2 = integer_sqrt(n2);

    // 7. Corners: y from the ray, x recomputed on the circle.
    const Corner i1 = arc.corner(u1y, l1, r), i2 = arc.corner(u2y, l2, r);
    const Corner o1 = arc.corner(u1y, l1, r0), o2 = arc.corner(u2y, l2, r0);

    // 8. Every row empty: left beyond the window's right, right beyond its left.
    // The table replaces whatever the buffer held (a saved region among them).
    s.scratch_use = ScratchUse::SpanTable;
    const uint16_t empty_left = static_cast<uint16_t>(saturate16(int32_t{s.clip_xmax} + 2));
    const uint16_t empty_right = static_cast<uint16_t>(saturate16(int32_t{s.clip_xmin} - 2));
    platform::poke16(arc.table, empty_left);
    platform::poke16(far_add(arc.table, 2), empty_right);
    // Then the rows laid so far copied after themselves, doubling each time.
    const uint16_t table_bytes = static_cast<uint16_t>(rows * 4);
    for (uint16_t done = 4; done < table_bytes; done = static_cast<uint16_t>(done * 2)) {
        const uint16_t count = table_bytes - done < done ? static_cast<uint16_t>(table_bytes - done) : done;
        platform::far_copy(far_add(arc.table, done), arc.table, count);
    }

    // 9. The boundary.
    arc.edge(i1, o1);
    arc.edge(i2, o2);
    arc.circle_rows(i1.y, i2.y, r);
    arc.circle_rows(o1.y, o2.y, r0);

    // 10. One line a row that holds a span reaching into the window, among
    // the rows a point reached. A row left > right holds none (the markers
    // saturate at the 16-bit ends).
    for (int32_t i = arc.first_row; i <= arc.last_row; ++i) {
        const FarPtr at = far_add(arc.table, static_cast<uint16_t>(i * 4));
        const int16_t left = static_cast<int16_t>(platform::peek16(at));
        const int16_t right = static_cast<int16_t>(platform::peek16(far_add(at, 2)));
        if (left > right || left > s.clip_xmax || right < s.clip_xmin) continue;
        const int16_t y = static_cast<int16_t>(s.clip_ymin + i);
        line(left, y, right, y);
    }
}

uint32_t entry_thick_arc(EntryArgs a) {
    thick_arc(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3), arg_i16(a, 4), arg_i16(a, 5), arg_i16(a, 6),
              arg_i16(a, 7));
    return 0;
}

}  // namespace mcga
