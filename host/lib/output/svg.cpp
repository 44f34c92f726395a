#include "lib/output/svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "image/install.h"
#include "lib/log/replay.h"
#include "lib/output/png.h"
#include "lines/line_clip.h"
#include "lines/wide_geometry.h"
#include "text/stroke_font.h"

namespace host {

namespace {

constexpr int kRowBytes = kScreenWidth / 8;

// Entry numbers with a vector form here, or left out.
enum : uint8_t {
    kUpdateCursor = 13, kSetCursorKind = 14, kThickArc = 17, kBusLine = 19, kBusLineRel = 20, kCircle = 21,
    kCircleRel = 22, kDashedLine = 23, kDashedLineRel = 24, kLine = 28, kLineRel = 29, kWideLine = 41, kWideLineRel = 42,
    kStrokeTextCstr = 35, kStrokeTextCstrRel = 36, kStrokeText = 39, kStrokeTextRel = 40,
    kClearRect = 43, kFillRect = 44, kInvertRect = 45,
};

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.8g", v);
    if (std::string(buf).find('e') != std::string::npos) std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::string base64(const std::vector<uint8_t>& in) {
    static const char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t n = (in[i] << 16) | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += t[(n >> 18) & 63];
        out += t[(n >> 12) & 63];
        out += i + 1 < in.size() ? t[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[n & 63] : '=';
    }
    return out;
}

bool bit(const std::vector<uint8_t>& fb, int x, int y) { return (fb[y * kRowBytes + x / 8] >> (7 - x % 8)) & 1; }

// The pixels a call changed, as an <image> in device pixels composited by
// difference, so that it redoes the change whatever was there; empty when
// nothing changed.
std::string changed_pixels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int b = 0; b < kRowBytes; ++b) {
            if (before[y * kRowBytes + b] == after[y * kRowBytes + b]) continue;
            for (int x = b * 8; x < b * 8 + 8; ++x)
                if (bit(before, x, y) != bit(after, x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
    if (x1 < 0) return "";
    const int w = x1 - x0 + 1, h = y1 - y0 + 1, row_bytes = (w + 7) / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(row_bytes) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bit(before, x0 + x, y0 + y) != bit(after, x0 + x, y0 + y))
                bits[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return "<image x=\"" + std::to_string(x0) + "\" y=\"" + std::to_string(y0) + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) +
           "\" image-rendering=\"pixelated\" style=\"mix-blend-mode:difference\" href=\"data:image/png;base64," +
           base64(encode_bits_png(w, h, bits, true)) + "\"/>\n";
}

// The world-to-device mapping of one call: device = (world - clip corner) /
// zoom + origin, the quotient rounded down. Elements are placed at the
// world coordinates of the pixels the driver maps to: pixel p spans
// [c + p z, c + (p + 1) z) in world units, its centre half a pixel in.
struct Mapping {
    int16_t xmin, ymin, xmax, ymax;
    uint16_t zoom;
    int16_t ox, oy;
    double z() const { return zoom == 0 ? 1.0 : zoom; }
    auto key() const { return std::make_tuple(xmin, ymin, xmax, ymax, zoom, ox, oy); }
};

class SvgWriter {
public:
    explicit SvgWriter(bool paper) : paper_(paper) {}

    // Attributes placing an element in the mapping's world coordinates and
    // cutting it to the clip window.
    std::string placed(const Mapping& m) {
        const auto k = m.key();
        auto it = clips_.find(k);
        if (it == clips_.end()) {
            const std::string id = "clip" + std::to_string(clips_.size());
            // The window's pixels: from its corner to the right and lower
            // edges of the pixels of its far corner.
            const int z = m.zoom == 0 ? 1 : m.zoom;
            const int w = m.xmax < m.xmin ? 0 : ((m.xmax - m.xmin) / z + 1) * z;
            const int h = m.ymax < m.ymin ? 0 : ((m.ymax - m.ymin) / z + 1) * z;
            defs_ += "<clipPath id=\"" + id + "\" clipPathUnits=\"userSpaceOnUse\"><rect x=\"" + std::to_string(m.xmin) +
                     "\" y=\"" + std::to_string(m.ymin) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                     std::to_string(h) + "\"/></clipPath>\n";
            it = clips_.emplace(k, id).first;
        }
        return " transform=\"translate(" + std::to_string(m.ox) + " " + std::to_string(m.oy) + ") scale(" +
               num(1.0 / m.z()) + ") translate(" + std::to_string(-m.xmin) + " " + std::to_string(-m.ymin) +
               ")\" clip-path=\"url(#" + it->second + ")\"";
    }

    void add(const std::string& element) { body_ += element; }

    std::string document() const {
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 480\" "
            "shape-rendering=\"crispEdges\">\n<defs>\n" + defs_ + "</defs>\n<g style=\"isolation:isolate\">\n"
            "<rect width=\"640\" height=\"480\" fill=\"#000\"/>\n" + body_;
        if (paper_) s += "<rect width=\"640\" height=\"480\" fill=\"#fff\" style=\"mix-blend-mode:difference\"/>\n";
        return s + "</g>\n</svg>\n";
    }

private:
    bool paper_;
    std::map<std::tuple<int16_t, int16_t, int16_t, int16_t, uint16_t, int16_t, int16_t>, std::string> clips_;
    std::string defs_, body_;
};

std::string paint(bool xor_mode) {
    return xor_mode ? " style=\"mix-blend-mode:difference\"" : "";
}

// How far to move a line of `a` steps along its major axis and `e` across
// it so that its ties go to the pixel nearer the start: half the smallest
// distance by which any other pixel centre clears the middle between two,
// so that no other pixel changes sides (none when there is no tie). In
// device pixels.
double tie_bias(long a, long e) {
    if (a <= 0) return 0;
    long nearest = a;  // in 1/(2a) of a pixel
    bool tie = false;
    for (long i = 0; i <= a; ++i) {
        const long r = (2 * e * i) % (2 * a);  // twice the fraction of e*i/a, in 1/a
        const long from_middle = std::labs(r - a);
        if (from_middle == 0) tie = true;
        else nearest = std::min(nearest, from_middle);
    }
    return tie ? static_cast<double>(nearest) / (4.0 * a) : 0.0;
}

// A solid or dashed line between world points, as the line rasteriser walks
// it: from the end with the smaller x (the smaller y when the line is
// steeper than 45 degrees), one pixel a step along the major axis, a band
// one device pixel thick across it, dashes of two pixels on and two off
// from that end. A tie between two pixels goes to the one nearer the start,
// as the walk takes no step on a tie: the band is moved a hundredth of a
// pixel that way.
std::string line_element(SvgWriter& w, const Mapping& m, int x1, int y1, int x2, int y2, bool dashed, bool xor_mode) {
    // The device pixels of the end points (the clip corner subtracted and
    // divided by the zoom divisor, rounded down), whose centres the line
    // joins: c + (pixel + 1/2) * z in world units.
    // Cut to the clip window as the driver cuts it, in world units: the
    // rasteriser walks from the cut end points.
    mcga::DriverState clip{};
    clip.clip_xmin = m.xmin, clip.clip_ymin = m.ymin, clip.clip_xmax = m.xmax, clip.clip_ymax = m.ymax;
    if (mcga::clip_window_empty(clip)) return "";
    mcga::Segment seg{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
    if (!mcga::clip_segment(clip, seg)) return "";
    x1 = seg.x1, y1 = seg.y1, x2 = seg.x2, y2 = seg.y2;
    const int z = m.zoom == 0 ? 1 : m.zoom;
    auto pixel = [z](int v, int c) { const int d = v - c; return d >= 0 ? d / z : -((-d + z - 1) / z); };
    int px1 = pixel(x1, m.xmin), py1 = pixel(y1, m.ymin), px2 = pixel(x2, m.xmin), py2 = pixel(y2, m.ymin);
    const bool x_major = std::abs(px2 - px1) >= std::abs(py2 - py1);
    if (x_major ? px2 < px1 : py2 < py1) std::swap(px1, px2), std::swap(py1, py2);
    auto world_x = [&](double p) { return m.xmin + (p + 0.5) * z; };
    auto world_y = [&](double p) { return m.ymin + (p + 0.5) * z; };
    const long a = std::max(std::abs(px2 - px1), std::abs(py2 - py1)), e = std::min(std::abs(px2 - px1), std::abs(py2 - py1));
    if (a == 0) {
        return "<rect x=\"" + num(world_x(px1) - z / 2.0) + "\" y=\"" + num(world_y(py1) - z / 2.0) + "\" width=\"" +
               num(z) + "\" height=\"" + num(z) + "\" fill=\"#fff\"" + w.placed(m) + paint(xor_mode) + "/>\n";
    }
    const double dx = px2 - px1, dy = py2 - py1, len = std::hypot(dx, dy);  // device pixels
    const double ux = dx / len, uy = dy / len, step = len / static_cast<double>(a);
    const double bias = tie_bias(a, e);
    const double sx = x_major ? 0 : -bias * (dx > 0 ? 1 : -1), sy = x_major ? -bias * (dy > 0 ? 1 : dy < 0 ? -1 : 0) : 0;
    // Half a step beyond either end point covers the end pixels.
    const double ax = px1 + sx - ux * step / 2, ay = py1 + sy - uy * step / 2;
    const double bx = px2 + sx + ux * step / 2, by = py2 + sy + uy * step / 2;
    std::string el = "<line x1=\"" + num(world_x(ax)) + "\" y1=\"" + num(world_y(ay)) + "\" x2=\"" + num(world_x(bx)) +
                     "\" y2=\"" + num(world_y(by)) + "\" stroke=\"#fff\" stroke-width=\"" +
                     num(z * static_cast<double>(a) / len) + "\"";
    if (dashed) el += " stroke-dasharray=\"" + num(2 * step * z) + " " + num(2 * step * z) + "\"";
    return el + w.placed(m) + paint(xor_mode) + "/>\n";
}

// Rectangle entries: clamped to the clip window, nothing for reversed corners.
std::string rect_element(SvgWriter& w, const Mapping& m, uint8_t entry, const std::vector<uint16_t>& a, bool xor_mode) {
    int x1 = static_cast<int16_t>(a[0]), y1 = static_cast<int16_t>(a[1]);
    int x2 = static_cast<int16_t>(a[2]), y2 = static_cast<int16_t>(a[3]);
    if (x1 > x2 || y1 > y2) return "";
    x1 = std::max<int>(x1, m.xmin), y1 = std::max<int>(y1, m.ymin);
    x2 = std::min<int>(x2, m.xmax), y2 = std::min<int>(y2, m.ymax);
    if (x1 > x2 || y1 > y2) return "";
    // Whole device pixels: from the first pixel's left edge to the last
    // pixel's right edge.
    const int z = m.zoom == 0 ? 1 : m.zoom;
    auto edge = [z](int v, int c, int after) { return c + ((v - c) / z + after) * z; };
    std::string e = "<rect x=\"" + std::to_string(edge(x1, m.xmin, 0)) + "\" y=\"" + std::to_string(edge(y1, m.ymin, 0)) +
                    "\" width=\"" + std::to_string(edge(x2, m.xmin, 1) - edge(x1, m.xmin, 0)) + "\" height=\"" +
                    std::to_string(edge(y2, m.ymin, 1) - edge(y1, m.ymin, 0)) + "\"";
    if (entry == kClearRect) return e + " fill=\"#000\"" + w.placed(m) + "/>\n";
    return e + " fill=\"#fff\"" + w.placed(m) + paint(entry == kInvertRect || xor_mode) + "/>\n";
}

// Centre of the pixel a world point maps to, in world units.
double centre(int v, int c, int z) {
    const int d = v - c;
    const int p = d >= 0 ? d / z : -((-d + z - 1) / z);
    return c + (p + 0.5) * z;
}

// A bus: its three strokes as the driver draws them, each a line of its
// own (in XOR mode each toggles by itself). At divisors above 2 one line.
std::string bus_elements(SvgWriter& w, const Mapping& m, int x, int y, int dx, int dy, bool xor_mode) {
    auto wrap = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
    const int x2 = wrap(x + dx), y2 = wrap(y + dy);
    const int z = static_cast<int16_t>(m.zoom);
    if (z > 2) return line_element(w, m, x, y, x2, y2, false, xor_mode);
    std::string g;
    if (dx == 0) {
        g += line_element(w, m, x - z, y, x - z, y2, false, xor_mode);
        g += line_element(w, m, x + z, y2, x + z, y, false, xor_mode);
    } else if (dy == 0) {
        g += line_element(w, m, x, y - z, x2, y - z, false, xor_mode);
        g += line_element(w, m, x2, y + z, x, y + z, false, xor_mode);
    } else {
        // Side offsets of the steep, shallow and two diagonal classes, k = z.
        const int k = z == 1 ? 1 : 2, ax = std::abs(dx), ay = std::abs(dy);
        int o[8];
        if (ax < ay) { const int t[8] = {-k, 0, -k, 0, k, 0, k, 0}; std::copy(t, t + 8, o); }
        else if (ax > ay) { const int t[8] = {0, -k, 0, -k, 0, k, 0, k}; std::copy(t, t + 8, o); }
        else if ((dx < 0) != (dy < 0)) { const int t[8] = {-k, 0, 0, -k, 0, k, k, 0}; std::copy(t, t + 8, o); }
        else { const int t[8] = {0, -k, k, 0, -k, 0, 0, k}; std::copy(t, t + 8, o); }
        g += line_element(w, m, x + o[0], y + o[1], x2 + o[2], y2 + o[3], false, xor_mode);
        g += line_element(w, m, x + o[4], y + o[5], x2 + o[6], y2 + o[7], false, xor_mode);
    }
    g += line_element(w, m, x, y, x2, y2, false, xor_mode);
    return "<g class=\"bus\">\n" + g + "</g>\n";
}

// A wide line: the band's corners as the driver works them out; its outline
// as four lines, or the filled band: a rectangle when it is axis-aligned,
// otherwise the quadrilateral with its edge pixels.
std::string circle_element(SvgWriter& w, const Mapping& m, int x, int y, int rx, int ry, bool fill, bool xor_mode);

std::string band_elements(SvgWriter& w, const Mapping& m, int x1, int y1, int x2, int y2, uint16_t width, uint8_t style,
                          bool xor_mode, int& half) {
    mcga::WideBand b;
    if (!mcga::wide_band(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                         static_cast<int16_t>(y2), width, b))
        return "";
    const mcga::Corner* p = b.p;
    half = b.h;
    if (style == 0) {
        return "<g class=\"wide-line\">\n" + line_element(w, m, p[0].x, p[0].y, p[1].x, p[1].y, false, xor_mode) +
               line_element(w, m, p[0].x, p[0].y, p[2].x, p[2].y, false, xor_mode) +
               line_element(w, m, p[3].x, p[3].y, p[1].x, p[1].y, false, xor_mode) +
               line_element(w, m, p[3].x, p[3].y, p[2].x, p[2].y, false, xor_mode) + "</g>\n";
    }
    if (b.kind == mcga::BandKind::Horizontal || b.kind == mcga::BandKind::Vertical) {
        const std::vector<uint16_t> r = {static_cast<uint16_t>(std::min(p[0].x, p[3].x)), static_cast<uint16_t>(std::min(p[0].y, p[3].y)),
                                         static_cast<uint16_t>(std::max(p[0].x, p[3].x)), static_cast<uint16_t>(std::max(p[0].y, p[3].y))};
        return rect_element(w, m, 44, r, xor_mode);
    }
    const int z = m.zoom == 0 ? 1 : m.zoom;
    std::string pts;
    for (int i : {0, 2, 3, 1})
        pts += num(centre(p[i].x, m.xmin, z)) + "," + num(centre(p[i].y, m.ymin, z)) + " ";
    return "<polygon points=\"" + pts + "\" fill=\"#fff\" stroke=\"#fff\" stroke-width=\"" + num(z) +
           "\" stroke-linejoin=\"miter\"" + w.placed(m) + paint(xor_mode) + "/>\n";
}

// Style 2 adds round ends, filled circles of radius h (from 2 on) at the
// second end point and then the first, each an element of its own.
std::string wide_elements(SvgWriter& w, const Mapping& m, int x1, int y1, int x2, int y2, uint16_t width, uint8_t style,
                          bool xor_mode) {
    int half = 0;
    std::string g = band_elements(w, m, x1, y1, x2, y2, width, style, xor_mode, half);
    if (g.empty() || style != 2 || half < 2) return g;
    return "<g class=\"wide-line\">\n" + g + circle_element(w, m, x2, y2, half, half, true, xor_mode) +
           circle_element(w, m, x1, y1, half, half, true, xor_mode) + "</g>\n";
}

// Circles and obrounds: an outline one device pixel wide through the
// centres of the outline's pixels; a filled circle r device pixels from
// its mapped centre at every divisor, as the driver draws its rows. A
// filled obround is the driver's wide line along its longer axis.
std::string circle_element(SvgWriter& w, const Mapping& m, int x, int y, int rx, int ry, bool fill, bool xor_mode) {
    const int z = m.zoom == 0 ? 1 : m.zoom;
    const unsigned urx = static_cast<uint16_t>(rx), ury = static_cast<uint16_t>(ry);
    if (urx == 0 || ury == 0) return "";
    const int r = static_cast<int>(std::min(urx, ury)), o = static_cast<int>(urx > ury ? urx - ury : ury - urx);
    const double cx = centre(x, m.xmin, z), cy = centre(y, m.ymin, z);
    if (fill && o != 0) {
        return urx > ury ? wide_elements(w, m, x - o, y, x + o, y, static_cast<uint16_t>(2 * r + 1), 2, xor_mode)
                         : wide_elements(w, m, x, y - o, x, y + o, static_cast<uint16_t>(2 * r + 1), 2, xor_mode);
    }
    if (fill)
        return "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num((r + 0.5) * z) + "\" fill=\"#fff\"" +
               w.placed(m) + paint(xor_mode) + "/>\n";
    return "<rect x=\"" + num(cx - static_cast<int>(urx)) + "\" y=\"" + num(cy - static_cast<int>(ury)) + "\" width=\"" +
           num(2.0 * urx) + "\" height=\"" + num(2.0 * ury) + "\" rx=\"" + num(r) + "\" ry=\"" + num(r) +
           "\" fill=\"none\" stroke=\"#fff\" stroke-width=\"" + num(z) + "\"" + w.placed(m) + paint(xor_mode) + "/>\n";
}

// A thick arc: the annular sector between radii r and r + (w | 1) - 1 and
// the two rays, on the half of the plane (right or left of the centre) that
// holds them, as one filled path.
std::string arc_element(SvgWriter& w, const Mapping& m, const std::vector<uint16_t>& a, bool xor_mode) {
    auto v = [&](size_t k) { return static_cast<int>(static_cast<int16_t>(a.at(k))); };
    const int xc = v(0), yc = v(1), r = v(6), wd = v(7) | 1;
    const int u1x = v(2) - xc, u1y = v(3) - yc, u2x = v(4) - xc, u2y = v(5) - yc;
    bool left;
    if (u1x > 0) left = false;
    else if (u1x < 0) left = true;
    else if (u2x != 0) left = u2x < 0;
    else left = u1y > u2y;
    // Angles on the screen (y down) within the chosen half.
    auto angle = [&](int ux, int uy) {
        double t = std::atan2(static_cast<double>(uy), static_cast<double>(ux));
        if (left && t < 0) t += 2 * M_PI;
        return t;
    };
    double t1 = angle(u1x, u1y), t2 = angle(u2x, u2y);
    if (t1 > t2) std::swap(t1, t2);
    const int z = m.zoom == 0 ? 1 : m.zoom;
    const double cx = centre(xc, m.xmin, z), cy = centre(yc, m.ymin, z);
    const double inner = std::max(0.0, r - 0.5), outer = r + wd - 1 + 0.5;
    // Appended piece by piece: GCC 12 at -O3 takes one long chain of
    // concatenations for overlapping copies.
    std::string d;
    auto pt = [&](double rad, double t) {
        d += num(cx + rad * std::cos(t));
        d += ' ';
        d += num(cy + rad * std::sin(t));
    };
    auto arc = [&](double rad, const char* sweep) {
        d += " A";
        d += num(rad);
        d += ' ';
        d += num(rad);
        d += t2 - t1 > M_PI ? " 0 1 " : " 0 0 ";
        d += sweep;
        d += ' ';
    };
    d += 'M';
    pt(outer, t1);
    arc(outer, "1");
    pt(outer, t2);
    d += " L";
    pt(inner, t2);
    arc(inner, "0");
    pt(inner, t1);
    d += " Z";
    std::string e = "<path d=\"";
    e += d;
    e += "\" fill=\"#fff\"";
    e += w.placed(m);
    e += paint(xor_mode);
    e += "/>\n";
    return e;
}

// The string of a stroke text call as the entry reads it.
std::vector<uint8_t> text_bytes(uint8_t entry, const LogRecord& r) {
    const std::vector<uint8_t>& in = r.inputs.at(0);
    if (entry == kStrokeText || entry == kStrokeTextRel) {
        if (in.empty()) return {};
        return std::vector<uint8_t>(in.begin() + 1, in.begin() + std::min<size_t>(in.size(), 1u + in[0]));
    }
    std::vector<uint8_t> s;
    for (uint8_t c : in) {
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

// The strokes of stroke text in world coordinates from its start point, as
// the driver walks them (overbars, vertical text, the symbol escape for the
// first character).
std::vector<std::array<int, 4>> text_strokes(const std::vector<uint8_t>& s, int x, int y, int size, bool escape) {
    std::vector<std::array<int, 4>> strokes;
    const bool vertical = size < 0;
    const int unit = vertical ? -size : size;
    int px = x, py = y;
    auto move = [&](int dx, int dy) { px += dx * unit, py += dy * unit; };
    auto stroke = [&](int dx, int dy) {
        strokes.push_back({px, py, px + dx * unit, py + dy * unit});
        move(dx, dy);
    };
    if (vertical) move(8, -10);
    for (size_t i = 0; i < s.size(); ++i) {
        if (vertical) move(-8, 10);
        const uint8_t code = s[i];
        if (code & 0x80) {
            move(0, -8);
            stroke(mcga::kStrokeAdvance, 0);
            move(-mcga::kStrokeAdvance, 8);
        }
        const uint8_t c = code & 0x7F;
        const mcga::PenOp* op = escape && i == 0 && c < mcga::kStrokeSymbolCodes ? mcga::kStrokeSymbolIndex[c]
                                                                                  : mcga::kStrokeMainIndex[c];
        for (; !mcga::pen_is_end(*op); ++op) {
            if (mcga::pen_is_down(*op)) stroke(mcga::pen_dx(*op), mcga::pen_dy(*op));
            else move(mcga::pen_dx(*op), mcga::pen_dy(*op));
        }
    }
    return strokes;
}

}  // namespace

std::string render_svg(const CallLog& log, size_t count, bool paper) {
    const CallScript script = log_to_script(log, count, "log");
    Session session("native");
    session.install(mcga::kQuietHostMagic, 0);
    std::vector<FarPtr> blob_at;
    for (const auto& blob : script.blobs) blob_at.push_back(session.place(blob));
    const FarPtr out_area = session.reserve(16);

    SvgWriter svg(paper);
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const ScriptStep& step = script.steps[i];
        const LogRecord& rec = log.records[i];
        const mcga::DriverState st = session.machine().driver().state;
        const Mapping m{st.clip_xmin, st.clip_ymin, st.clip_xmax, st.clip_ymax, st.zoom, st.origin_x, st.origin_y};
        const bool xor_mode = st.write_mode == mcga::WriteMode::Xor;
        const std::vector<uint8_t> before = session.frame_buffer();

        std::vector<uint16_t> words;
        uint16_t out_used = 0;
        for (const ScriptArg& arg : step.args) {
            if (arg.kind == ScriptArg::Kind::Word) words.push_back(arg.word);
            else if (arg.kind == ScriptArg::Kind::Data) push_far(words, blob_at.at(arg.blob));
            else {
                push_far(words, mcga::far_add(out_area, out_used));
                out_used = static_cast<uint16_t>(out_used + 6);
            }
        }
        session.call(step.entry, words);
        const std::vector<uint8_t> after = session.frame_buffer();
        const bool changed = before != after;
        const std::vector<uint16_t>& a = rec.words;
        auto i16 = [&](size_t k) { return static_cast<int>(static_cast<int16_t>(a.at(k))); };
        auto wrap = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };

        switch (step.entry) {
            case kUpdateCursor:
            case kSetCursorKind:
                break;  // the cursor is no part of the drawing
            case kLine:
            case kDashedLine:
                svg.add(line_element(svg, m, i16(0), i16(1), i16(2), i16(3), step.entry == kDashedLine, xor_mode));
                break;
            case kLineRel:
            case kDashedLineRel:
                svg.add(line_element(svg, m, st.current_x, st.current_y, wrap(st.current_x + i16(0)),
                                     wrap(st.current_y + i16(1)), step.entry == kDashedLineRel, xor_mode));
                break;
            case kBusLine:
                if (changed) svg.add(bus_elements(svg, m, i16(0), i16(1), wrap(i16(2) - i16(0)), wrap(i16(3) - i16(1)), xor_mode));
                break;
            case kBusLineRel:
                if (changed) svg.add(bus_elements(svg, m, st.current_x, st.current_y, i16(0), i16(1), xor_mode));
                break;
            case kWideLine:
                if (changed) svg.add(wide_elements(svg, m, i16(0), i16(1), i16(2), i16(3), a.at(4), static_cast<uint8_t>(a.at(5)), xor_mode));
                break;
            case kWideLineRel:
                if (changed)
                    svg.add(wide_elements(svg, m, st.current_x, st.current_y, wrap(st.current_x + i16(0)),
                                          wrap(st.current_y + i16(1)), a.at(2), static_cast<uint8_t>(a.at(3)), xor_mode));
                break;
            case kCircle:
            case kCircleRel: {
                const int x = step.entry == kCircle ? i16(0) : wrap(st.current_x + i16(0));
                const int y = step.entry == kCircle ? i16(1) : wrap(st.current_y + i16(1));
                if (changed) svg.add(circle_element(svg, m, x, y, i16(2), i16(3), (a.at(4) & 0xFF) != 0, xor_mode));
                break;
            }
            case kThickArc:
                if (changed) svg.add(arc_element(svg, m, a, xor_mode));
                break;
            case kClearRect:
            case kFillRect:
            case kInvertRect:
                svg.add(rect_element(svg, m, step.entry, a, xor_mode));
                break;
            case kStrokeText:
            case kStrokeTextRel:
            case kStrokeTextCstr:
            case kStrokeTextCstrRel: {
                // Size 1 at divisor 1 is bitmap text, drawn as its pixels;
                // the words are (string, x, y, size) or (limit, string, x, y, size).
                const bool cstr = step.entry == kStrokeTextCstr || step.entry == kStrokeTextCstrRel;
                const bool rel = step.entry == kStrokeTextRel || step.entry == kStrokeTextCstrRel;
                const size_t at = cstr ? 3 : 2;
                const int size = i16(at + 2);
                const std::vector<uint8_t> s = text_bytes(step.entry, rec);
                const bool bitmap = size == 1 && st.zoom == 1 && !(s.size() == 1 && s[0] <= 0x20);
                if (!changed) break;  // an escape, an empty string or a string that does not fit
                if (bitmap) {
                    svg.add(changed_pixels(before, after));
                    break;
                }
                const int x = rel ? wrap(st.current_x + i16(at)) : i16(at);
                const int y = rel ? wrap(st.current_y + i16(at + 1)) : i16(at + 1);
                const auto strokes = text_strokes(s, x, y, size, st.symbol_escape != 0);
                // One element a stroke: each has its own slope, and in XOR
                // mode each toggles on its own, as the driver draws it.
                std::string g;
                for (const auto& k : strokes) g += line_element(svg, m, k[0], k[1], k[2], k[3], false, xor_mode);
                if (!g.empty()) svg.add("<g class=\"stroke-text\">\n" + g + "</g>\n");
                break;
            }
            default:
                // Bitmap text, images, regions and every other drawing: the
                // pixels the call changed.
                if (changed) svg.add(changed_pixels(before, after));
                break;
        }
    }
    return svg.document();
}

}  // namespace host
