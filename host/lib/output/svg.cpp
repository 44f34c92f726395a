#include "lib/output/svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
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
constexpr int kTile = 8;  // device pixels a side of the tiles a blend is cut to: a byte of a row

// Entry numbers with a vector form here, or left out.
enum : uint8_t {
    kUpdateCursor = 13, kSetCursorKind = 14, kThickArc = 17, kBusLine = 19, kBusLineRel = 20, kCircle = 21,
    kCircleRel = 22, kDashedLine = 23, kDashedLineRel = 24, kLine = 28, kLineRel = 29, kWideLine = 41, kWideLineRel = 42,
    kStrokeTextCstr = 35, kStrokeTextCstrRel = 36, kStrokeText = 39, kStrokeTextRel = 40,
    kClearRect = 43, kFillRect = 44, kInvertRect = 45,
};

// Eight decimals: a multiple of 1/256 of a pixel at any divisor exactly.
std::string num(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.8f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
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

// How a run of shapes is painted: white over what is there, white toggling
// what is there, or black.
enum class Ink : uint8_t { Set, Toggle, Clear };

struct Point {
    double x, y;
};

// What one call draws, in order: the path data of each shape in the call's
// world units, or a whole element where a shape has no subpath form here
// (a dashed line, a picture), with a convex polygon around it in device
// pixels.
struct Shape {
    bool element = false;
    std::string text;
    bool in_world = false;  // an element in world units, its placement left to add
    std::vector<Point> hull;
};
using Drawing = std::vector<Shape>;

std::vector<Point> box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

void point(std::string& d, char command, Point p) {
    d += command;
    d += num(p.x);
    d += ' ';
    d += num(p.y);
}

// A closed polygon, wound the positive way (clockwise on the screen, y
// growing downwards): every subpath of a run turns the same way.
void polygon(std::string& d, std::vector<Point> p) {
    double twice_area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        twice_area += a.x * b.y - b.x * a.y;
    }
    if (twice_area < 0) std::reverse(p.begin(), p.end());
    for (size_t i = 0; i < p.size(); ++i) point(d, i == 0 ? 'M' : 'L', p[i]);
    d += 'Z';
}

// A rectangle, wound the positive way.
void rect_path(std::string& d, double x, double y, double w, double h) {
    point(d, 'M', {x, y});
    d += 'h';
    d += num(w);
    d += 'v';
    d += num(h);
    d += 'h';
    d += num(-w);
    d += 'Z';
}

void arc_to(std::string& d, double r, bool large, bool positive, Point to) {
    d += 'A';
    d += num(r);
    d += ' ';
    d += num(r);
    d += large ? " 0 1 " : " 0 0 ";
    d += positive ? '1' : '0';
    d += ' ';
    d += num(to.x);
    d += ' ';
    d += num(to.y);
}

// A disc as two half circles, wound the positive way.
void disc(std::string& d, double cx, double cy, double r) {
    point(d, 'M', {cx + r, cy});
    arc_to(d, r, true, true, {cx - r, cy});
    arc_to(d, r, true, true, {cx + r, cy});
    d += 'Z';
}

// A rectangle with corners rounded to radius r, at most half its smaller
// side; wound the other way with `reverse`, to cut a hole.
void rounded_rect(std::string& d, double x, double y, double w, double h, double r, bool reverse) {
    const double x1 = x + w, y1 = y + h;
    point(d, 'M', {x + r, y});
    if (!reverse) {
        point(d, 'L', {x1 - r, y});
        arc_to(d, r, false, true, {x1, y + r});
        point(d, 'L', {x1, y1 - r});
        arc_to(d, r, false, true, {x1 - r, y1});
        point(d, 'L', {x + r, y1});
        arc_to(d, r, false, true, {x, y1 - r});
        point(d, 'L', {x, y + r});
        arc_to(d, r, false, true, {x + r, y});
    } else {
        arc_to(d, r, false, false, {x, y + r});
        point(d, 'L', {x, y1 - r});
        arc_to(d, r, false, false, {x + r, y1});
        point(d, 'L', {x1 - r, y1});
        arc_to(d, r, false, false, {x1, y1 - r});
        point(d, 'L', {x1, y + r});
        arc_to(d, r, false, false, {x1 - r, y});
    }
    d += 'Z';
}

// The pixels a call changed, as an <image> in device pixels that toggles
// them whatever was there (white on a transparent background, composited
// by difference) or, where they were all clear, sets them; empty when
// nothing changed.
Shape picture(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int b = 0; b < kRowBytes; ++b) {
            if (before[y * kRowBytes + b] == after[y * kRowBytes + b]) continue;
            for (int x = b * 8; x < b * 8 + 8; ++x)
                if (bit(before, x, y) != bit(after, x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
    if (x1 < 0) return {};
    const int w = x1 - x0 + 1, h = y1 - y0 + 1, row_bytes = (w + 7) / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(row_bytes) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bit(before, x0 + x, y0 + y) != bit(after, x0 + x, y0 + y))
                bits[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    Shape s{true,
            "<image x=\"" + std::to_string(x0) + "\" y=\"" + std::to_string(y0) + "\" width=\"" + std::to_string(w) +
                "\" height=\"" + std::to_string(h) + "\" image-rendering=\"pixelated\" href=\"data:image/png;base64," +
                base64(encode_bits_png(w, h, bits, true)) + "\"/>\n",
            false, box(x0, y0, x1 + 1, y1 + 1)};
    return s;
}

// The world-to-device mapping of one call: device = (world - clip corner) /
// zoom + origin, the quotient rounded down. Shapes are placed at the
// world coordinates of the pixels the driver maps to: pixel p spans
// [c + p z, c + (p + 1) z) in world units, its centre half a pixel in.
struct Mapping {
    int16_t xmin, ymin, xmax, ymax;
    uint16_t zoom;
    int16_t ox, oy;
    double z() const { return zoom == 0 ? 1.0 : zoom; }
    auto key() const { return std::make_tuple(xmin, ymin, xmax, ymax, zoom, ox, oy); }
    Point device(Point w) const { return {(w.x - xmin) / z() + ox, (w.y - ymin) / z() + oy}; }
};

// A new shape of the drawing with the given corners around it, in world
// units; its path data to fill in.
std::string& shape(Drawing& out, const Mapping& m, const std::vector<Point>& around) {
    Shape& s = out.emplace_back();
    for (const Point& p : around) s.hull.push_back(m.device(p));
    return s.text;
}


// The tiles of the screen, kTile pixels a side, numbered along the rows.
constexpr int kTilesX = kScreenWidth / kTile, kTilesY = kScreenHeight / kTile;

// The tiles a convex polygon in device pixels reaches: in each row of
// tiles, from the one holding its leftmost point in that row to the one
// holding its rightmost.
void cover(const std::vector<Point>& hull, std::vector<int>& touched) {
    touched.clear();
    if (hull.empty()) return;
    double top = hull[0].y, bottom = hull[0].y;
    for (const Point& p : hull) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    const int ty0 = std::clamp(static_cast<int>(std::floor(top / kTile)), 0, kTilesY - 1);
    const int ty1 = std::clamp(static_cast<int>(std::floor(bottom / kTile)), 0, kTilesY - 1);
    for (int ty = ty0; ty <= ty1; ++ty) {
        const double y0 = std::max(top, static_cast<double>(ty * kTile)), y1 = std::min(bottom, static_cast<double>((ty + 1) * kTile));
        double left = 1e9, right = -1e9;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Point a = hull[i], b = hull[(i + 1) % hull.size()];
            const double lo = std::max(y0, std::min(a.y, b.y)), hi = std::min(y1, std::max(a.y, b.y));
            if (lo > hi) continue;
            if (a.y == b.y) {
                left = std::min({left, a.x, b.x}), right = std::max({right, a.x, b.x});
                continue;
            }
            for (const double y : {lo, hi}) {
                const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
        if (left > right) continue;
        const int tx0 = std::clamp(static_cast<int>(std::floor(left / kTile)), 0, kTilesX - 1);
        const int tx1 = std::clamp(static_cast<int>(std::floor(right / kTile)), 0, kTilesX - 1);
        for (int tx = tx0; tx <= tx1; ++tx) touched.push_back(ty * kTilesX + tx);
    }
}

// The document: runs of shapes painted alike become few elements. A call's
// shapes join the open run when they are painted as it is, through the
// same mapping; anything else closes it. Within a run a shape goes into the
// first path none of whose shapes shares a tile with it (the renderer
// fills a path whose subpaths cross a little differently from each shape
// alone), and a whole element (a dashed line, a picture) stands by itself;
// the order of shapes within a run does not matter (set, cleared or
// toggled, the union or the exclusive or is the same).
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

    // What one call drew through `m`, painted as `ink`, between the screens
    // `before` and `after` it.
    void add(const Mapping& m, Ink ink, const Drawing& drawing, const std::vector<uint8_t>& before,
             const std::vector<uint8_t>& after) {
        bool noted = false;
        for (const Shape& s : drawing) {
            if (s.text.empty()) continue;
            if (!run_.open || run_.ink != ink || run_.m.key() != m.key()) {
                close_run();
                run_.open = true, run_.ink = ink, run_.m = m, run_.top.assign(kTilesX * kTilesY, -1);
                noted = false;
            }
            if (ink == Ink::Toggle && !noted) note_toggled(before, after);
            noted = true;
            cover(s.hull, touched_);
            int above = -1;  // the last path reaching one of its tiles
            for (int t : touched_) above = std::max(above, run_.top[t]);
            run_.overlapping |= above >= 0;
            // The first of the run's first paths that it fits, else the first
            // after every path reaching its tiles: a look at a few paths a
            // shape, however many a dense run holds.
            size_t at = run_.paths.size();
            if (!s.element) {
                constexpr size_t kFirstFit = 32;
                for (size_t i = 0; i < std::min(kFirstFit, run_.paths.size()) && at == run_.paths.size(); ++i)
                    if (!run_.paths[i].element && std::none_of(touched_.begin(), touched_.end(), [&](int t) { return run_.paths[i].reaches(t); }))
                        at = i;
                if (at == run_.paths.size())
                    for (at = static_cast<size_t>(above + 1); at < run_.paths.size() && run_.paths[at].element;) ++at;
            }
            if (at == run_.paths.size()) run_.paths.push_back(Path{s.element, "", Reach(kReachWords, 0)});
            Path& path = run_.paths[at];
            path.d += s.text;
            if (s.in_world) path.d += placed(m) + "/>\n";
            for (int t : touched_) path.reach[t / 64] |= uint64_t{1} << (t % 64), run_.top[t] = std::max(run_.top[t], static_cast<int>(at));
        }
    }

    std::string document() {
        close_run();
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" viewBox=\"0 0 640 480\" "
            "shape-rendering=\"crispEdges\">\n<defs>\n";
        s += defs_;
        s += "</defs>\n<g style=\"isolation:isolate\">\n<rect width=\"640\" height=\"480\" fill=\"#000\"/>\n";
        s += body_;
        if (paper_) s += "<rect width=\"640\" height=\"480\" fill=\"#fff\" style=\"mix-blend-mode:difference\"/>\n";
        return s + "</g>\n</svg>\n";
    }

private:
    static constexpr size_t kReachWords = (kTilesX * kTilesY + 63) / 64;
    using Reach = std::vector<uint64_t>;  // a bit a tile
    struct Path {
        bool element;   // a whole element, not path data
        std::string d;  // path data, or the element
        Reach reach;    // the tiles its shapes reach
        bool reaches(int t) const { return (reach[t / 64] >> (t % 64)) & 1; }
    };
    struct Run {
        bool open = false;
        Ink ink = Ink::Set;
        Mapping m{};
        std::vector<Path> paths;
        std::vector<int> top;      // for each tile the last path reaching it, -1 for none
        bool overlapping = false;  // two of its shapes reach one tile
        std::vector<uint8_t> changed;  // toggled runs: the pixels its calls changed
        bool any_changed = false, turned_off = false;  // some call of it cleared a set pixel
    };

    void note_toggled(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
        run_.changed.resize(after.size(), 0);
        if (before == after) return;
        run_.any_changed = true;
        uint64_t off = 0;
        for (size_t i = 0; i + 8 <= after.size(); i += 8) {
            uint64_t b, a, c;
            std::memcpy(&b, &before[i], 8);
            std::memcpy(&a, &after[i], 8);
            std::memcpy(&c, &run_.changed[i], 8);
            c |= a ^ b;
            off |= b & ~a;
            std::memcpy(&run_.changed[i], &c, 8);
        }
        run_.turned_off |= off != 0;
    }

    // The tiles of `reach` holding a changed pixel as a clip path of
    // rectangles (a run of tiles along a row, grown downwards while the rows
    // below have the same run), in device pixels; its id, empty when there
    // is none.
    std::string tile_clip(const std::vector<uint8_t>& changed, const Path& reach) {
        struct Open {
            int x0, x1, y0, rows;
        };
        std::vector<Open> open, next;
        std::string d;
        auto emit = [&](const Open& o) {
            rect_path(d, o.x0 * kTile, o.y0 * kTile, (o.x1 - o.x0) * kTile, o.rows * kTile);
        };
        auto marked = [&](int tx, int ty) {
            if (!reach.reaches(ty * kTilesX + tx)) return false;
            for (int y = ty * kTile; y < (ty + 1) * kTile; ++y)
                if (changed[y * kRowBytes + tx]) return true;  // a tile is one byte of a row wide
            return false;
        };
        for (int ty = 0; ty <= kTilesY; ++ty) {
            next.clear();
            for (int tx = 0; ty < kTilesY && tx < kTilesX;) {
                if (!marked(tx, ty)) {
                    ++tx;
                    continue;
                }
                const int x0 = tx;
                while (tx < kTilesX && marked(tx, ty)) ++tx;
                next.push_back({x0, tx, ty, 1});
            }
            for (const Open& o : open) {
                auto same = std::find_if(next.begin(), next.end(), [&](const Open& n) { return n.x0 == o.x0 && n.x1 == o.x1; });
                if (same != next.end()) same->y0 = o.y0, same->rows = o.rows + 1;
                else emit(o);
            }
            open.swap(next);
        }
        if (d.empty()) return "";
        const std::string id = "tiles" + std::to_string(tile_clips_++);
        defs_ += "<clipPath id=\"" + id + "\"><path d=\"" + d + "\"/></clipPath>\n";
        return id;
    }

    void close_run() {
        if (!run_.open) return;
        // Toggling what is clear sets it: a toggled run that turned no pixel
        // off and holds no shapes that meet is painted as it is.
        const bool blend = run_.ink == Ink::Toggle && (run_.turned_off || run_.overlapping);
        for (const Path& p : run_.paths) {
            std::string e;
            if (p.element) {
                e = p.d;
            } else {
                e = "<path d=\"";
                e += p.d;
                e += run_.ink == Ink::Clear ? "\" fill=\"#000\"" : "\" fill=\"#fff\"";
                e += placed(run_.m);
                e += "/>\n";
            }
            if (run_.ink == Ink::Toggle && !run_.any_changed) continue;
            if (!blend) {
                body_ += e;
                continue;
            }
            const std::string clip = tile_clip(run_.changed, p);
            if (clip.empty()) continue;  // nothing it reaches changed
            body_ += "<g clip-path=\"url(#" + clip + ")\" style=\"mix-blend-mode:difference\">\n";
            body_ += e;
            body_ += "</g>\n";
        }
        run_ = Run{};
    }

    bool paper_;
    std::map<std::tuple<int16_t, int16_t, int16_t, int16_t, uint16_t, int16_t, int16_t>, std::string> clips_;
    std::string defs_, body_;
    Run run_;
    std::vector<int> touched_;
    int tile_clips_ = 0;
};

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
// as the walk takes no step on a tie: the band is moved that way by half
// the clearance of the nearest other pixel centre.
void line_shape(Drawing& out, const Mapping& m, int x1, int y1, int x2, int y2, bool dashed) {
    // Cut to the clip window as the driver cuts it, in world units: the
    // rasteriser walks from the cut end points.
    mcga::DriverState clip{};
    clip.clip_xmin = m.xmin, clip.clip_ymin = m.ymin, clip.clip_xmax = m.xmax, clip.clip_ymax = m.ymax;
    if (mcga::clip_window_empty(clip)) return;
    mcga::Segment seg{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
    if (!mcga::clip_segment(clip, seg)) return;
    x1 = seg.x1, y1 = seg.y1, x2 = seg.x2, y2 = seg.y2;
    // The device pixels of the end points (the clip corner subtracted and
    // divided by the zoom divisor, rounded down), whose centres the line
    // joins: c + (pixel + 1/2) * z in world units.
    const int z = m.zoom == 0 ? 1 : m.zoom;
    auto pixel = [z](int v, int c) { const int d = v - c; return d >= 0 ? d / z : -((-d + z - 1) / z); };
    int px1 = pixel(x1, m.xmin), py1 = pixel(y1, m.ymin), px2 = pixel(x2, m.xmin), py2 = pixel(y2, m.ymin);
    const bool x_major = std::abs(px2 - px1) >= std::abs(py2 - py1);
    if (x_major ? px2 < px1 : py2 < py1) std::swap(px1, px2), std::swap(py1, py2);
    auto world = [&](double px, double py) { return Point{m.xmin + (px + 0.5) * z, m.ymin + (py + 0.5) * z}; };
    const long a = std::max(std::abs(px2 - px1), std::abs(py2 - py1)), e = std::min(std::abs(px2 - px1), std::abs(py2 - py1));
    if (a == 0) {
        const Point c = world(px1, py1);
        rect_path(shape(out, m, box(c.x - z / 2.0, c.y - z / 2.0, c.x + z / 2.0, c.y + z / 2.0)), c.x - z / 2.0, c.y - z / 2.0, z, z);
        return;
    }
    const double dx = px2 - px1, dy = py2 - py1, len = std::hypot(dx, dy);  // device pixels
    const double ux = dx / len, uy = dy / len, step = len / static_cast<double>(a);
    const double bias = tie_bias(a, e);
    const double sx = x_major ? 0 : -bias * (dx > 0 ? 1 : -1), sy = x_major ? -bias * (dy > 0 ? 1 : dy < 0 ? -1 : 0) : 0;
    // Half a step beyond either end point covers the end pixels; the band
    // is a / len thick, one pixel across the major axis. Its corners are
    // worked out as the renderer strokes a line: the ends on its grid of
    // 1/256 pixel, then the offsets across, each rounded to that grid, so
    // that the band is the stroke of the line to the last bit.
    auto grid = [](double v) { return std::nearbyint(v * 256) / 256; };
    const Point from{grid(px1 + sx - ux * step / 2), grid(py1 + sy - uy * step / 2)};
    const Point to{grid(px2 + sx + ux * step / 2), grid(py2 + sy + uy * step / 2)};
    const double gx = to.x - from.x, gy = to.y - from.y, glen = std::hypot(gx, gy), half = static_cast<double>(a) / len / 2;
    const double vx = gx / glen, vy = gy / glen;
    const double nx = grid(-vy * half), ny = grid(vx * half);
    auto band = [&](Point p, Point q) {
        return std::vector<Point>{world(p.x + nx, p.y + ny), world(q.x + nx, q.y + ny), world(q.x - nx, q.y - ny),
                                  world(p.x - nx, p.y - ny)};
    };
    std::string& d = shape(out, m, band(from, to));
    if (!dashed) return polygon(d, band(from, to));
    // Dashed: the line stroked with dashes of two steps on and two off from
    // the start, an element of its own.
    out.back().element = true;
    const Point a0 = world(from.x, from.y), a1 = world(to.x, to.y);
    d = "<path d=\"";
    point(d, 'M', a0);
    point(d, 'L', a1);
    d += "\" fill=\"none\" stroke=\"#fff\" stroke-width=\"" + num(z * 2 * half) + "\" stroke-dasharray=\"" +
         num(2 * step * z) + " " + num(2 * step * z) + "\"";
    out.back().in_world = true;
}

// Rectangle entries: clamped to the clip window, nothing for reversed corners.
void rect_shape(Drawing& out, const Mapping& m, const std::vector<uint16_t>& a) {
    int x1 = static_cast<int16_t>(a[0]), y1 = static_cast<int16_t>(a[1]);
    int x2 = static_cast<int16_t>(a[2]), y2 = static_cast<int16_t>(a[3]);
    if (x1 > x2 || y1 > y2) return;
    x1 = std::max<int>(x1, m.xmin), y1 = std::max<int>(y1, m.ymin);
    x2 = std::min<int>(x2, m.xmax), y2 = std::min<int>(y2, m.ymax);
    if (x1 > x2 || y1 > y2) return;
    // Whole device pixels: from the first pixel's left edge to the last
    // pixel's right edge.
    const int z = m.zoom == 0 ? 1 : m.zoom;
    auto edge = [z](int v, int c, int after) { return c + ((v - c) / z + after) * z; };
    const int left = edge(x1, m.xmin, 0), top = edge(y1, m.ymin, 0), right = edge(x2, m.xmin, 1), bottom = edge(y2, m.ymin, 1);
    rect_path(shape(out, m, box(left, top, right, bottom)), left, top, right - left, bottom - top);
}

// Centre of the pixel a world point maps to, in world units.
double centre(int v, int c, int z) {
    const int d = v - c;
    const int p = d >= 0 ? d / z : -((-d + z - 1) / z);
    return c + (p + 0.5) * z;
}

// A bus: its three strokes as the driver draws them, each a band of its
// own (toggled, where two cross, the crossing toggles twice). At divisors
// above 2 one line.
void bus_shape(Drawing& out, const Mapping& m, int x, int y, int dx, int dy) {
    auto wrap = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
    const int x2 = wrap(x + dx), y2 = wrap(y + dy);
    const int z = static_cast<int16_t>(m.zoom);
    if (z > 2) return line_shape(out, m, x, y, x2, y2, false);
    if (dx == 0) {
        line_shape(out, m, x - z, y, x - z, y2, false);
        line_shape(out, m, x + z, y2, x + z, y, false);
    } else if (dy == 0) {
        line_shape(out, m, x, y - z, x2, y - z, false);
        line_shape(out, m, x2, y + z, x, y + z, false);
    } else {
        // Side offsets of the steep, shallow and two diagonal classes, k = z.
        const int k = z == 1 ? 1 : 2, ax = std::abs(dx), ay = std::abs(dy);
        int o[8];
        if (ax < ay) { const int t[8] = {-k, 0, -k, 0, k, 0, k, 0}; std::copy(t, t + 8, o); }
        else if (ax > ay) { const int t[8] = {0, -k, 0, -k, 0, k, 0, k}; std::copy(t, t + 8, o); }
        else if ((dx < 0) != (dy < 0)) { const int t[8] = {-k, 0, 0, -k, 0, k, k, 0}; std::copy(t, t + 8, o); }
        else { const int t[8] = {0, -k, k, 0, -k, 0, 0, k}; std::copy(t, t + 8, o); }
        line_shape(out, m, x + o[0], y + o[1], x2 + o[2], y2 + o[3], false);
        line_shape(out, m, x + o[4], y + o[5], x2 + o[6], y2 + o[7], false);
    }
    line_shape(out, m, x, y, x2, y2, false);
}

// A convex polygon filled and outlined `half` wide on either side of its
// edges with mitred corners (bevelled beyond a miter of 4, as SVG strokes
// it): the outer outline, false when the polygon is not convex. Repeated
// corners are dropped; what is left of a polygon with no area is a band
// between its two farthest corners, or a square around a single point.
bool outlined_convex(std::vector<Point> p, double half, std::vector<Point>& outline) {
    auto same = [](Point a, Point b) { return a.x == b.x && a.y == b.y; };
    std::vector<Point> q;
    for (const Point& c : p)
        if (q.empty() || !same(q.back(), c)) q.push_back(c);
    while (q.size() > 1 && same(q.front(), q.back())) q.pop_back();
    auto cross = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    double twice_area = 0;
    for (size_t i = 0; i < q.size(); ++i) twice_area += q[i].x * q[(i + 1) % q.size()].y - q[(i + 1) % q.size()].x * q[i].y;
    outline.clear();
    if (q.size() == 1) {
        outline = {{q[0].x - half, q[0].y - half}, {q[0].x + half, q[0].y - half}, {q[0].x + half, q[0].y + half},
                   {q[0].x - half, q[0].y + half}};
        return true;
    }
    if (q.size() == 2 || twice_area == 0) {
        Point a = q[0], b = q[1];
        double far = -1;
        for (const Point& i : q)
            for (const Point& j : q)
                if (std::hypot(i.x - j.x, i.y - j.y) > far) far = std::hypot(i.x - j.x, i.y - j.y), a = i, b = j;
        const double nx = -(b.y - a.y) / far * half, ny = (b.x - a.x) / far * half;
        outline = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        return true;
    }
    if (twice_area < 0) std::reverse(q.begin(), q.end());
    // Corners where the outline runs straight on add nothing.
    std::vector<Point> c;
    for (size_t i = 0; i < q.size(); ++i) {
        const Point prev = q[(i + q.size() - 1) % q.size()], next = q[(i + 1) % q.size()];
        const double turn = cross(prev, q[i], next);
        if (turn < 0) return false;
        if (turn > 0) c.push_back(q[i]);
    }
    for (size_t i = 0; i < c.size(); ++i) {
        const Point prev = c[(i + c.size() - 1) % c.size()], at = c[i], next = c[(i + 1) % c.size()];
        // Outward normals of the edges in and out (the polygon winds the
        // positive way, its inside to the left of an edge's direction).
        const double l1 = std::hypot(at.x - prev.x, at.y - prev.y), l2 = std::hypot(next.x - at.x, next.y - at.y);
        const Point n1{(at.y - prev.y) / l1, -(at.x - prev.x) / l1}, n2{(next.y - at.y) / l2, -(next.x - at.x) / l2};
        const double cosine = n1.x * n2.x + n1.y * n2.y;
        if (1 + cosine < 2.0 / 16.0) {  // miter length over stroke width above 4: bevelled
            outline.push_back({at.x + n1.x * half, at.y + n1.y * half});
            outline.push_back({at.x + n2.x * half, at.y + n2.y * half});
        } else {
            const double k = half / (1 + cosine);
            outline.push_back({at.x + (n1.x + n2.x) * k, at.y + (n1.y + n2.y) * k});
        }
    }
    return true;
}

// A wide line: the band's corners as the driver works them out; its outline
// as four lines, or the filled band: a rectangle when it is axis-aligned,
// otherwise the quadrilateral with its edge pixels.
void circle_shape(Drawing& out, const Mapping& m, int x, int y, int rx, int ry, bool fill, bool xor_mode);

bool band_shape(Drawing& out, const Mapping& m, int x1, int y1, int x2, int y2, uint16_t width, uint8_t style,
                int& half) {
    mcga::WideBand b;
    if (!mcga::wide_band(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                         static_cast<int16_t>(y2), width, b))
        return false;
    const mcga::Corner* p = b.p;
    half = b.h;
    if (style == 0) {
        line_shape(out, m, p[0].x, p[0].y, p[1].x, p[1].y, false);
        line_shape(out, m, p[0].x, p[0].y, p[2].x, p[2].y, false);
        line_shape(out, m, p[3].x, p[3].y, p[1].x, p[1].y, false);
        line_shape(out, m, p[3].x, p[3].y, p[2].x, p[2].y, false);
        return true;
    }
    if (b.kind == mcga::BandKind::Horizontal || b.kind == mcga::BandKind::Vertical) {
        const std::vector<uint16_t> r = {static_cast<uint16_t>(std::min(p[0].x, p[3].x)), static_cast<uint16_t>(std::min(p[0].y, p[3].y)),
                                         static_cast<uint16_t>(std::max(p[0].x, p[3].x)), static_cast<uint16_t>(std::max(p[0].y, p[3].y))};
        rect_shape(out, m, r);
        return true;
    }
    const int z = m.zoom == 0 ? 1 : m.zoom;
    std::vector<Point> corners;
    for (int i : {0, 2, 3, 1}) corners.push_back({centre(p[i].x, m.xmin, z), centre(p[i].y, m.ymin, z)});
    std::vector<Point> outline;
    if (outlined_convex(corners, z / 2.0, outline)) {
        polygon(shape(out, m, outline), outline);
        return true;
    }
    std::string pts;
    for (const Point& c : corners) pts += num(c.x) + "," + num(c.y) + " ";
    std::string& e = shape(out, m, corners);
    e = "<polygon points=\"" + pts + "\" fill=\"#fff\" stroke=\"#fff\" stroke-width=\"" + num(z) + "\" stroke-linejoin=\"miter\"";
    out.back().element = out.back().in_world = true;
    return true;
}

// Style 2 adds round ends, discs of radius h (from 2 on) at the second end
// point and then the first.
void wide_shape(Drawing& out, const Mapping& m, int x1, int y1, int x2, int y2, uint16_t width, uint8_t style,
                bool xor_mode) {
    int half = 0;
    if (!band_shape(out, m, x1, y1, x2, y2, width, style, half) || style != 2 || half < 2) return;
    circle_shape(out, m, x2, y2, half, half, true, xor_mode);
    circle_shape(out, m, x1, y1, half, half, true, xor_mode);
}

// Circles and obrounds: an outline one device pixel wide through the
// centres of the outline's pixels, a ring between rounded rectangles half a
// pixel either side; a filled circle r device pixels from its mapped centre
// at every divisor, as the driver draws its rows. A filled obround is the
// driver's wide line along its longer axis.
void circle_shape(Drawing& out, const Mapping& m, int x, int y, int rx, int ry, bool fill, bool xor_mode) {
    const int z = m.zoom == 0 ? 1 : m.zoom;
    const unsigned urx = static_cast<uint16_t>(rx), ury = static_cast<uint16_t>(ry);
    if (urx == 0 || ury == 0) return;
    const int r = static_cast<int>(std::min(urx, ury)), o = static_cast<int>(urx > ury ? urx - ury : ury - urx);
    const double cx = centre(x, m.xmin, z), cy = centre(y, m.ymin, z);
    if (fill && o != 0) {
        return urx > ury ? wide_shape(out, m, x - o, y, x + o, y, static_cast<uint16_t>(2 * r + 1), 2, xor_mode)
                         : wide_shape(out, m, x, y - o, x, y + o, static_cast<uint16_t>(2 * r + 1), 2, xor_mode);
    }
    if (fill) {
        const double rad = (r + 0.5) * z;
        std::string& d = shape(out, m, box(cx - rad, cy - rad, cx + rad, cy + rad));
        if (!xor_mode) return disc(d, cx, cy, rad);
        // The driver draws the centre row twice: toggled, it stays as it
        // was, and the disc is the caps above and below it.
        const double h = z / 2.0, s = std::sqrt(rad * rad - h * h);
        point(d, 'M', {cx - s, cy - h});
        arc_to(d, rad, false, true, {cx + s, cy - h});
        d += 'Z';
        point(d, 'M', {cx + s, cy + h});
        arc_to(d, rad, false, true, {cx - s, cy + h});
        d += 'Z';
        return;
    }
    const double h = z / 2.0, left = cx - urx, top = cy - ury, width = 2.0 * urx, height = 2.0 * ury;
    std::string& d = shape(out, m, box(left - h, top - h, left + width + h, top + height + h));
    rounded_rect(d, left - h, top - h, width + z, height + z, r + h, false);
    if (width > z && height > z) rounded_rect(d, left + h, top + h, width - z, height - z, r - h, true);
}

// A thick arc: the annular sector between radii r and r + (w | 1) - 1 and
// the two rays, on the half of the plane (right or left of the centre) that
// holds them.
void arc_shape(Drawing& out, const Mapping& m, const std::vector<uint16_t>& a) {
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
    auto at = [&](double rad, double t) { return Point{cx + rad * std::cos(t), cy + rad * std::sin(t)}; };
    // From t1 to t2 along the outer circle (the positive way), back along
    // the inner one.
    std::string& d = shape(out, m, box(cx - outer, cy - outer, cx + outer, cy + outer));
    point(d, 'M', at(outer, t1));
    arc_to(d, outer, t2 - t1 > M_PI, true, at(outer, t2));
    point(d, 'L', at(inner, t2));
    arc_to(d, inner, t2 - t1 > M_PI, false, at(inner, t1));
    d += 'Z';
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
    // Each call's data are laid out when it is made, over the previous
    // call's: no entry keeps a host pointer past its call.
    const FarPtr out_area = session.reserve(16);
    const uint32_t data_mark = session.data_used();

    SvgWriter svg(paper);
    std::vector<uint8_t> after = session.frame_buffer();
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const ScriptStep& step = script.steps[i];
        const LogRecord& rec = log.records[i];
        const mcga::DriverState st = session.machine().driver().state;
        const Mapping m{st.clip_xmin, st.clip_ymin, st.clip_xmax, st.clip_ymax, st.zoom, st.origin_x, st.origin_y};
        const bool xor_mode = st.write_mode == mcga::WriteMode::Xor;
        const std::vector<uint8_t> before = std::move(after);

        std::vector<uint16_t> words;
        uint16_t out_used = 0;
        session.rewind_data(data_mark);
        for (const ScriptArg& arg : step.args) {
            if (arg.kind == ScriptArg::Kind::Word) words.push_back(arg.word);
            else if (arg.kind == ScriptArg::Kind::Data) push_far(words, session.place(script.blobs.at(arg.blob)));
            else {
                push_far(words, mcga::far_add(out_area, out_used));
                out_used = static_cast<uint16_t>(out_used + 6);
            }
        }
        session.call(step.entry, words);
        after = session.frame_buffer();
        const bool changed = before != after;
        const std::vector<uint16_t>& a = rec.words;
        auto i16 = [&](size_t k) { return static_cast<int>(static_cast<int16_t>(a.at(k))); };
        auto wrap = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };

        Drawing out;
        Ink ink = xor_mode ? Ink::Toggle : Ink::Set;
        switch (step.entry) {
            case kUpdateCursor:
            case kSetCursorKind:
                break;  // the cursor is no part of the drawing
            case kLine:
            case kDashedLine:
                line_shape(out, m, i16(0), i16(1), i16(2), i16(3), step.entry == kDashedLine);
                break;
            case kLineRel:
            case kDashedLineRel:
                line_shape(out, m, st.current_x, st.current_y, wrap(st.current_x + i16(0)), wrap(st.current_y + i16(1)),
                           step.entry == kDashedLineRel);
                break;
            case kBusLine:
                if (changed) bus_shape(out, m, i16(0), i16(1), wrap(i16(2) - i16(0)), wrap(i16(3) - i16(1)));
                break;
            case kBusLineRel:
                if (changed) bus_shape(out, m, st.current_x, st.current_y, i16(0), i16(1));
                break;
            case kWideLine:
                if (changed) wide_shape(out, m, i16(0), i16(1), i16(2), i16(3), a.at(4), static_cast<uint8_t>(a.at(5)), xor_mode);
                break;
            case kWideLineRel:
                if (changed)
                    wide_shape(out, m, st.current_x, st.current_y, wrap(st.current_x + i16(0)),
                               wrap(st.current_y + i16(1)), a.at(2), static_cast<uint8_t>(a.at(3)), xor_mode);
                break;
            case kCircle:
            case kCircleRel: {
                const int x = step.entry == kCircle ? i16(0) : wrap(st.current_x + i16(0));
                const int y = step.entry == kCircle ? i16(1) : wrap(st.current_y + i16(1));
                if (changed) circle_shape(out, m, x, y, i16(2), i16(3), (a.at(4) & 0xFF) != 0, xor_mode);
                break;
            }
            case kThickArc:
                if (changed) arc_shape(out, m, a);
                break;
            case kClearRect:
            case kFillRect:
            case kInvertRect:
                rect_shape(out, m, a);
                if (step.entry == kClearRect) ink = Ink::Clear;
                if (step.entry == kInvertRect) ink = Ink::Toggle;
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
                    out.push_back(picture(before, after));
                    ink = Ink::Toggle;
                    break;
                }
                const int x = rel ? wrap(st.current_x + i16(at)) : i16(at);
                const int y = rel ? wrap(st.current_y + i16(at + 1)) : i16(at + 1);
                // A band a stroke: each has its own slope, and toggled, each
                // toggles on its own, as the driver draws it.
                for (const auto& k : text_strokes(s, x, y, size, st.symbol_escape != 0))
                    line_shape(out, m, k[0], k[1], k[2], k[3], false);
                break;
            }
            default:
                // Bitmap text, images, regions and every other drawing: the
                // pixels the call changed.
                if (changed) out.push_back(picture(before, after));
                ink = Ink::Toggle;
                break;
        }
        svg.add(m, ink, out, before, after);
    }
    return svg.document();
}

}  // namespace host
