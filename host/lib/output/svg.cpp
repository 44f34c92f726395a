#include "lib/output/svg.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <tuple>

#include "image/install.h"
#include "lib/log/replay.h"
#include "lib/output/png.h"
#include "text/stroke_font.h"

namespace host {

namespace {

constexpr int kRowBytes = kScreenWidth / 8;

// Entry numbers with a vector form here, or left out.
enum : uint8_t {
    kUpdateCursor = 13, kSetCursorKind = 14, kDashedLine = 23, kDashedLineRel = 24, kLine = 28, kLineRel = 29,
    kStrokeTextCstr = 35, kStrokeTextCstrRel = 36, kStrokeText = 39, kStrokeTextRel = 40,
    kClearRect = 43, kFillRect = 44, kInvertRect = 45,
};

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    if (std::string(buf).find('e') != std::string::npos) std::snprintf(buf, sizeof buf, "%.2f", v);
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

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void no_flush(png_structp) {}

// A 1-bit greyscale PNG of `rows` (bit 7 leftmost, 1 white), 0 transparent.
std::vector<uint8_t> mask_png(int width, int height, std::vector<uint8_t>& bits) {
    const int row_bytes = (width + 7) / 8;
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = bits.data() + y * row_bytes;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw PngError("libpng: cannot create a writer");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw PngError("libpng: cannot create a writer");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw PngError("libpng could not encode an image of the drawing");
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 transparent{};
    transparent.gray = 0;
    png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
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
           base64(mask_png(w, h, bits)) + "\"/>\n";
}

// The world-to-device mapping of one call: device = (world - clip corner) /
// zoom + origin. World points of pixel centres lie half a world unit in,
// pixel edges (z - 1) / 2 before and (z + 1) / 2 after the point.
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
            const double z = m.z(), w = std::max(0.0, m.xmax - m.xmin + z), h = std::max(0.0, m.ymax - m.ymin + z);
            defs_ += "<clipPath id=\"" + id + "\" clipPathUnits=\"userSpaceOnUse\"><rect x=\"" +
                     num(m.xmin - (z - 1) / 2) + "\" y=\"" + num(m.ymin - (z - 1) / 2) + "\" width=\"" + num(w) +
                     "\" height=\"" + num(h) + "\"/></clipPath>\n";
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

// A solid or dashed line between world points, as the line rasteriser walks
// it: one device pixel wide, from the first pixel to the last, dashes of two
// pixels on and two off along the major axis.
std::string line_element(SvgWriter& w, const Mapping& m, int x1, int y1, int x2, int y2, bool dashed, bool xor_mode) {
    const double z = m.z();
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    const double steps = std::max(std::fabs(dx), std::fabs(dy)) / z;
    if (steps < 1e-9) {
        return "<rect x=\"" + num(x1 - (z - 1) / 2) + "\" y=\"" + num(y1 - (z - 1) / 2) + "\" width=\"" + num(z) +
               "\" height=\"" + num(z) + "\" fill=\"#fff\"" + w.placed(m) + paint(xor_mode) + "/>\n";
    }
    const double step = len / steps, ux = dx / len, uy = dy / len;
    // Half a step beyond either end point covers the end pixels.
    const double ax = x1 + 0.5 - ux * step / 2, ay = y1 + 0.5 - uy * step / 2;
    const double bx = x2 + 0.5 + ux * step / 2, by = y2 + 0.5 + uy * step / 2;
    std::string e = "<line x1=\"" + num(ax) + "\" y1=\"" + num(ay) + "\" x2=\"" + num(bx) + "\" y2=\"" + num(by) +
                    "\" stroke=\"#fff\" stroke-width=\"" + num(z) + "\"";
    if (dashed) e += " stroke-dasharray=\"" + num(2 * step) + " " + num(2 * step) + "\"";
    return e + w.placed(m) + paint(xor_mode) + "/>\n";
}

// Rectangle entries: clamped to the clip window, nothing for reversed corners.
std::string rect_element(SvgWriter& w, const Mapping& m, uint8_t entry, const std::vector<uint16_t>& a, bool xor_mode) {
    int x1 = static_cast<int16_t>(a[0]), y1 = static_cast<int16_t>(a[1]);
    int x2 = static_cast<int16_t>(a[2]), y2 = static_cast<int16_t>(a[3]);
    if (x1 > x2 || y1 > y2) return "";
    x1 = std::max<int>(x1, m.xmin), y1 = std::max<int>(y1, m.ymin);
    x2 = std::min<int>(x2, m.xmax), y2 = std::min<int>(y2, m.ymax);
    if (x1 > x2 || y1 > y2) return "";
    const double z = m.z();
    std::string e = "<rect x=\"" + num(x1 - (z - 1) / 2) + "\" y=\"" + num(y1 - (z - 1) / 2) + "\" width=\"" +
                    num(x2 - x1 + z) + "\" height=\"" + num(y2 - y1 + z) + "\"";
    if (entry == kClearRect) return e + " fill=\"#000\"" + w.placed(m) + "/>\n";
    return e + " fill=\"#fff\"" + w.placed(m) + paint(entry == kInvertRect || xor_mode) + "/>\n";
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
                if (xor_mode) {
                    // Each stroke toggles on its own, as the driver draws it.
                    for (const auto& k : strokes) svg.add(line_element(svg, m, k[0], k[1], k[2], k[3], false, true));
                    break;
                }
                std::string d;
                const double z = m.z();
                for (const auto& k : strokes) {
                    const int steps = std::max(std::abs(k[2] - k[0]), std::abs(k[3] - k[1]));
                    const double len = std::hypot(k[2] - k[0], k[3] - k[1]);
                    const double ext = steps == 0 ? 0 : len * z / steps / 2 / len;
                    const double ex = (k[2] - k[0]) * ext, ey = (k[3] - k[1]) * ext;
                    d += "M" + num(k[0] + 0.5 - ex) + " " + num(k[1] + 0.5 - ey) + "L" + num(k[2] + 0.5 + ex) + " " +
                         num(k[3] + 0.5 + ey);
                }
                if (!d.empty())
                    svg.add("<path d=\"" + d + "\" fill=\"none\" stroke=\"#fff\" stroke-width=\"" + num(z) +
                            "\"" + svg.placed(m) + "/>\n");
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
