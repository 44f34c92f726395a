// Solid and dashed line rasterisers in device pixels, both end points
// included, instantiated once per write mode (see write_mode.cpp).
//
// A line whose end points are both on the screen takes the fast paths: a
// byte-wise span, a vertical run or a diagonal stepping 80 bytes a row, or a
// Bresenham walk with 16-bit additions and comparisons only. A line with an
// end point off the screen is tested once and cut to the screen in device
// space; the cut line lights exactly the on-screen pixels of the whole line,
// so nothing is written outside the 38,400 bytes and no row wraps into the
// next. The pixels drawn never depend on the order of the end points.
#pragma once

#include <stdint.h>

#include "platform/platform.h"
#include "raster/frame_buffer.h"
#include "raster/line_walk.h"
#include "raster/span.h"

namespace mcga {

// Indexed by the dash phase 0..3: on, on, off, off.
inline constexpr uint8_t kDashPattern[4] = {0xFF, 0xFF, 0x00, 0x00};

inline bool on_screen(int16_t x, int16_t y) {
    return static_cast<uint16_t>(x) < static_cast<uint16_t>(kScreenWidth) &&
           static_cast<uint16_t>(y) < static_cast<uint16_t>(kScreenHeight);
}

namespace line_detail {

// What a walk writes at each pixel: every pixel, or the pixels the dash
// pattern selects (the others are written with an empty mask).
struct SolidPen {
    explicit SolidPen(uint8_t) {}
    MCGA_INNER_LOOP uint8_t operator()(uint8_t mask) { return mask; }
};
struct DashPen {
    uint8_t phase;
    explicit DashPen(uint8_t p) : phase(static_cast<uint8_t>(p & 3)) {}
    MCGA_INNER_LOOP uint8_t operator()(uint8_t mask) {
        const uint8_t m = static_cast<uint8_t>(mask & kDashPattern[phase]);
        phase = static_cast<uint8_t>((phase + 1) & 3);
        return m;
    }
};

using line_walk::step_x;

template <class Write>
inline void column(uint16_t off, uint8_t mask, uint16_t count) {
    line_walk::column<Write>(off, mask, count);
}

// Bresenham walk with x as the major axis, going right; `row_step` is +80
// or -80 (as a wrapping 16-bit value). D is the width of the decision value.
template <class Write, class Pen, class D>
inline void walk_x_major(uint16_t off, uint8_t mask, uint16_t count, D d, D inc_straight, D inc_diag,
                         uint16_t row_step, Pen pen) {
    for (;;) {
        Write::apply(off, pen(mask));
        if (--count == 0) return;
        step_x<true>(off, mask);
        if (d > 0) {
            off = static_cast<uint16_t>(off + row_step);
            d = static_cast<D>(d + inc_diag);
        } else {
            d = static_cast<D>(d + inc_straight);
        }
    }
}

// Bresenham walk with y as the major axis, going down.
template <class Write, bool Right, class Pen, class D>
inline void walk_y_major(uint16_t off, uint8_t mask, uint16_t count, D d, D inc_straight, D inc_diag, Pen pen) {
    for (;;) {
        Write::apply(off, pen(mask));
        if (--count == 0) return;
        off = static_cast<uint16_t>(off + kBytesPerRow);
        if (d > 0) {
            step_x<Right>(off, mask);
            d = static_cast<D>(d + inc_diag);
        } else {
            d = static_cast<D>(d + inc_straight);
        }
    }
}

// Both end points on the screen: every value fits 16 bits, so the walks of
// line_walk.h draw it.
template <class Write>
MCGA_INNER_LOOP void solid_on_screen(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (y1 == y2) {
        if (x1 > x2) { const int16_t t = x1; x1 = x2; x2 = t; }
        write_span<Write>(make_span(x1, x2, y1), 0);
        return;
    }
    if (x1 == x2) {
        if (y1 > y2) { const int16_t t = y1; y1 = y2; y2 = t; }
        column<Write>(pixel_offset(x1, y1), kPixelMask[x1 & 7], static_cast<uint16_t>(y2 - y1 + 1));
        return;
    }
    // Start at the end with the smaller x for a walk along x, with the
    // smaller y for diagonals and walks along y.
    int16_t dx = static_cast<int16_t>(x2 - x1);
    int16_t dy = static_cast<int16_t>(y2 - y1);
    const uint16_t a = static_cast<uint16_t>(dx < 0 ? -dx : dx);
    const uint16_t e = static_cast<uint16_t>(dy < 0 ? -dy : dy);
    if (a > e ? dx < 0 : dy < 0) {
        const int16_t tx = x1, ty = y1;
        x1 = x2; y1 = y2; x2 = tx; y2 = ty;
        dx = static_cast<int16_t>(-dx);
        dy = static_cast<int16_t>(-dy);
    }
    const uint16_t off = pixel_offset(x1, y1);
    const uint8_t b = static_cast<uint8_t>(x1 & 7);
    if (a == e) {
        if (dx > 0)
            line_walk::diagonal<Write, true>(off, b, static_cast<uint16_t>(e + 1));
        else
            line_walk::diagonal<Write, false>(off, b, static_cast<uint16_t>(e + 1));
    } else if (a > e) {
        line_walk::along_x<Write, false>(off, b, a, e, static_cast<int16_t>(dy >= 0 ? kBytesPerRow : -kBytesPerRow));
    } else if (dx >= 0) {
        line_walk::along_y<Write, true>(off, b, a, e, pixel_offset(x2, y2));
    } else {
        line_walk::along_y<Write, false>(off, b, a, e, pixel_offset(x2, y2));
    }
}

// Both end points on the screen. One walk for every shape: along x when
// a >= e (horizontal lines, diagonals and single points included), along y
// otherwise, the pattern counted from the walk's start.
template <class Write>
MCGA_INNER_LOOP void dashed_on_screen(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int16_t dx = static_cast<int16_t>(x2 - x1);
    int16_t dy = static_cast<int16_t>(y2 - y1);
    const uint16_t a = static_cast<uint16_t>(dx < 0 ? -dx : dx);
    const uint16_t e = static_cast<uint16_t>(dy < 0 ? -dy : dy);
    if (a >= e ? dx < 0 : dy < 0) {
        x1 = x2;
        y1 = y2;
        dx = static_cast<int16_t>(-dx);
        dy = static_cast<int16_t>(-dy);
    }
    const uint16_t off = pixel_offset(x1, y1);
    const uint8_t b = static_cast<uint8_t>(x1 & 7);
    if (a >= e)
        line_walk::along_x<Write, true>(off, b, a, e, static_cast<int16_t>(dy >= 0 ? kBytesPerRow : -kBytesPerRow));
    else if (dx >= 0)
        line_walk::dashed_along_y<Write, true>(off, b, a, e);
    else
        line_walk::dashed_along_y<Write, false>(off, b, a, e);
}

// The walk of a line along its major axis, from its start (the end with the
// smaller major coordinate): after i major steps the minor coordinate has
// moved k(i) = ceil((2ei - a) / 2a) times (a tie takes no step), and the
// decision value is d(i) = 2e - a + 2ei - 2a k(i). a >= e, a > 0, both at
// most 65535, so e*i fits 32 unsigned bits and d fits 32 signed bits.
struct WalkPoint {
    uint16_t k;
    int32_t d;
};

inline WalkPoint walk_point(uint16_t a, uint16_t e, uint16_t i) {
    const uint32_t q = static_cast<uint32_t>(e) * i;
    const uint16_t k = static_cast<uint16_t>(q / a);
    const uint16_t r = static_cast<uint16_t>(q % a);
    const int32_t base = 2 * static_cast<int32_t>(e) - a + 2 * static_cast<int32_t>(r);
    if (2 * static_cast<uint32_t>(r) > a) return WalkPoint{static_cast<uint16_t>(k + 1), base - 2 * static_cast<int32_t>(a)};
    return WalkPoint{k, base};
}

// The steps first..last of a walk from (m0, n0), a major and e minor pixels
// long, minor direction s (+1 or -1), whose pixels lie within 0..m_max along
// the major axis and 0..n_max along the minor one. The pixels inside form one
// run of steps because both coordinates move monotonically and the minor one
// by at most one a step; its ends are found by bisection, once per line.
inline bool visible_steps(int32_t m0, int32_t n0, int16_t s, uint16_t a, uint16_t e, int16_t m_max, int16_t n_max,
                          uint16_t& first, uint16_t& last) {
    const int32_t lo = m0 < 0 ? -m0 : 0;
    const int32_t hi = m_max - m0 < a ? m_max - m0 : a;
    if (lo > hi) return false;
    // Before the screen along the minor axis, and past it.
    auto before = [&](int32_t i) {
        const int32_t n = n0 + s * static_cast<int32_t>(walk_point(a, e, static_cast<uint16_t>(i)).k);
        return s > 0 ? n < 0 : n > n_max;
    };
    auto past = [&](int32_t i) {
        const int32_t n = n0 + s * static_cast<int32_t>(walk_point(a, e, static_cast<uint16_t>(i)).k);
        return s > 0 ? n > n_max : n < 0;
    };
    if (before(hi) || past(lo)) return false;
    int32_t l = lo, h = hi;
    while (l < h) {
        const int32_t mid = (l + h) / 2;
        if (before(mid)) l = mid + 1; else h = mid;
    }
    first = static_cast<uint16_t>(l);
    h = hi;
    while (l < h) {
        const int32_t mid = (l + h + 1) / 2;
        if (past(mid)) h = mid - 1; else l = mid;
    }
    last = static_cast<uint16_t>(l);
    return true;
}

// A line with an end point off the screen (any 16-bit device coordinates):
// the on-screen pixels of the whole walk, with 32-bit decision values. The
// dash phase continues from the walk's start, as if the whole line were drawn.
template <class Write, class Pen>
void walk_cut_to_screen(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int32_t dx = static_cast<int32_t>(x2) - x1;
    int32_t dy = static_cast<int32_t>(y2) - y1;
    const uint16_t a = static_cast<uint16_t>(dx < 0 ? -dx : dx);
    const uint16_t e = static_cast<uint16_t>(dy < 0 ? -dy : dy);
    if (a == 0 && e == 0) {
        if (on_screen(x1, y1)) Write::apply(pixel_offset(x1, y1), Pen(0)(kPixelMask[x1 & 7]));
        return;
    }
    if (a >= e ? dx < 0 : dy < 0) {
        x1 = x2;
        y1 = y2;
        dx = -dx;
        dy = -dy;
    }
    uint16_t first = 0, last = 0;
    if (a >= e) {
        const int16_t s = dy >= 0 ? 1 : -1;
        if (!visible_steps(x1, y1, s, a, e, kScreenWidth - 1, kScreenHeight - 1, first, last)) return;
        const WalkPoint p = walk_point(a, e, first);
        const int16_t x = static_cast<int16_t>(x1 + first);
        const int16_t y = static_cast<int16_t>(y1 + s * static_cast<int32_t>(p.k));
        walk_x_major<Write>(pixel_offset(x, y), kPixelMask[x & 7], static_cast<uint16_t>(last - first + 1), p.d,
                            2 * static_cast<int32_t>(e), 2 * static_cast<int32_t>(e) - 2 * static_cast<int32_t>(a),
                            static_cast<uint16_t>(s > 0 ? kBytesPerRow : -kBytesPerRow), Pen(static_cast<uint8_t>(first)));
    } else {
        const int16_t s = dx >= 0 ? 1 : -1;
        if (!visible_steps(y1, x1, s, e, a, kScreenHeight - 1, kScreenWidth - 1, first, last)) return;
        const WalkPoint p = walk_point(e, a, first);
        const int16_t y = static_cast<int16_t>(y1 + first);
        const int16_t x = static_cast<int16_t>(x1 + s * static_cast<int32_t>(p.k));
        const int32_t inc_straight = 2 * static_cast<int32_t>(a);
        const int32_t inc_diag = 2 * static_cast<int32_t>(a) - 2 * static_cast<int32_t>(e);
        const uint16_t count = static_cast<uint16_t>(last - first + 1);
        if (s > 0)
            walk_y_major<Write, true>(pixel_offset(x, y), kPixelMask[x & 7], count, p.d, inc_straight, inc_diag,
                                      Pen(static_cast<uint8_t>(first)));
        else
            walk_y_major<Write, false>(pixel_offset(x, y), kPixelMask[x & 7], count, p.d, inc_straight, inc_diag,
                                       Pen(static_cast<uint8_t>(first)));
    }
}

}  // namespace line_detail

// Solid line rasteriser: every pixel of the line from (x1, y1) to (x2, y2),
// both ends included, in any order of the end points.
template <class Write>
void solid_line_raster(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (on_screen(x1, y1) && on_screen(x2, y2)) {
        line_detail::solid_on_screen<Write>(x1, y1, x2, y2);
        return;
    }
    // Off the screen: axis-parallel lines are clamped and keep their span or
    // run; others walk the part of the line on the screen.
    if (y1 == y2) {
        int16_t lo = x1 < x2 ? x1 : x2, hi = x1 < x2 ? x2 : x1;
        if (y1 < 0 || y1 >= kScreenHeight || hi < 0 || lo >= kScreenWidth) return;
        if (lo < 0) lo = 0;
        if (hi >= kScreenWidth) hi = kScreenWidth - 1;
        write_span<Write>(make_span(lo, hi, y1), 0);
        return;
    }
    if (x1 == x2) {
        int16_t lo = y1 < y2 ? y1 : y2, hi = y1 < y2 ? y2 : y1;
        if (x1 < 0 || x1 >= kScreenWidth || hi < 0 || lo >= kScreenHeight) return;
        if (lo < 0) lo = 0;
        if (hi >= kScreenHeight) hi = kScreenHeight - 1;
        line_detail::column<Write>(pixel_offset(x1, lo), kPixelMask[x1 & 7], static_cast<uint16_t>(hi - lo + 1));
        return;
    }
    line_detail::walk_cut_to_screen<Write, line_detail::SolidPen>(x1, y1, x2, y2);
}

// Dashed line rasteriser: the pixels of the same walk that the pattern on,
// on, off, off selects, counted afresh from the line's left end (when its
// width is at least its height) or its top end.
template <class Write>
void dashed_line_raster(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (on_screen(x1, y1) && on_screen(x2, y2)) {
        line_detail::dashed_on_screen<Write>(x1, y1, x2, y2);
        return;
    }
    line_detail::walk_cut_to_screen<Write, line_detail::DashPen>(x1, y1, x2, y2);
}

}  // namespace mcga
