#include "lines/line_clip.h"

namespace mcga {

uint8_t outcode(const DriverState& s, int16_t x, int16_t y) {
    uint8_t c = 0;
    if (y > s.clip_ymax) c = 8;
    else if (y < s.clip_ymin) c = 4;
    if (x > s.clip_xmax) c |= 2;
    else if (x < s.clip_xmin) c |= 1;
    return c;
}

namespace {

// v + trunc(along * to_edge / span): the point where the segment meets an
// edge. The differences are taken in 32 bits, so a segment whose end points
// lie more than 32767 units apart is cut correctly instead of on wrapped
// values, and the product of two such differences (up to 65535 each) is
// formed from their magnitudes in 32 unsigned bits. |to_edge| <= |span|
// because the edge lies between the end points, so the quotient is at most
// |along| and the result lies between the two end points: it never
// overflows, and for differences that fit 16 bits it is exactly the signed
// product divided by the difference, truncated towards zero.
int16_t cut(int16_t v, int32_t along, int32_t to_edge, int32_t span) {
    const bool negative = (along < 0) != ((to_edge < 0) != (span < 0));
    const uint32_t m_along = static_cast<uint32_t>(along < 0 ? -along : along);
    const uint32_t m_edge = static_cast<uint32_t>(to_edge < 0 ? -to_edge : to_edge);
    const uint32_t m_span = static_cast<uint32_t>(span < 0 ? -span : span);
    const int32_t q = static_cast<int32_t>(m_along * m_edge / m_span);
    return static_cast<int16_t>(v + (negative ? -q : q));
}

}  // namespace

bool clip_segment(const DriverState& s, Segment& seg) {
    // Most segments lie inside: four comparisons a point and nothing to cut.
    auto inside = [&](int16_t x, int16_t y) {
        return x >= s.clip_xmin && x <= s.clip_xmax && y >= s.clip_ymin && y <= s.clip_ymax;
    };
    if (inside(seg.x1, seg.y1) && inside(seg.x2, seg.y2)) return true;
    uint8_t c2 = outcode(s, seg.x2, seg.y2);
    for (;;) {
        uint8_t c1 = outcode(s, seg.x1, seg.y1);
        if ((c1 & c2) != 0) return false;
        if ((c1 | c2) == 0) return true;
        if (c1 == 0) {
            const Segment t = seg;
            seg = Segment{t.x2, t.y2, t.x1, t.y1};
            c1 = c2;
            c2 = 0;
        }
        const int32_t dx = static_cast<int32_t>(seg.x2) - seg.x1;
        const int32_t dy = static_cast<int32_t>(seg.y2) - seg.y1;
        if (c1 & 8) {
            seg.x1 = cut(seg.x1, dx, static_cast<int32_t>(s.clip_ymax) - seg.y1, dy);
            seg.y1 = s.clip_ymax;
        } else if (c1 & 4) {
            seg.x1 = cut(seg.x1, dx, static_cast<int32_t>(s.clip_ymin) - seg.y1, dy);
            seg.y1 = s.clip_ymin;
        } else if (c1 & 2) {
            seg.y1 = cut(seg.y1, dy, static_cast<int32_t>(s.clip_xmax) - seg.x1, dx);
            seg.x1 = s.clip_xmax;
        } else {
            seg.y1 = cut(seg.y1, dy, static_cast<int32_t>(s.clip_xmin) - seg.x1, dx);
            seg.x1 = s.clip_xmin;
        }
    }
}

}  // namespace mcga
