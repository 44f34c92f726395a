#include "text/stroke_text.h"

#include "image/entry_routines.h"
#include "lines/line_entries.h"
#include "state/driver_state.h"
#include "state/state_entries.h"
#include "text/bitmap_text.h"
#include "text/stroke_font.h"

namespace mcga {
namespace {

constexpr uint8_t kEscapeMarker = 0xFF;
// Vertical text: from the end of one glyph (8 units right of its origin) to
// the next origin, 10 units below the previous one.
constexpr int8_t kLineStepX = -8;
constexpr int8_t kLineStepY = 10;
// The overbar lies one unit above the capital height, across the cell.
constexpr int8_t kOverbarRise = 8;

// The program of one character; the escape applies only to the first
// character drawn, and only to codes below 20h.
const PenOp* program_for(uint8_t code, bool escape) {
    const uint8_t c = code & 0x7F;
    return escape && c < kStrokeSymbolCodes ? kStrokeSymbolIndex[c] : kStrokeMainIndex[c];
}

// Walks every pen move of the string in font units, in drawing order: the
// move onto the first line of vertical text, the step to each origin, the
// overbar, then the glyph program. `Pen` either measures or draws.
template <class Pen>
void walk_string(TextSource s, uint8_t n, bool vertical, bool escape, Pen& pen) {
    if (vertical) pen.move(-kLineStepX, -kLineStepY);
    for (uint8_t i = 0; i < n; ++i) {
        if (vertical) pen.move(kLineStepX, kLineStepY);
        const uint8_t code = s.at(i);
        if (code & 0x80) {
            pen.move(0, -kOverbarRise);
            pen.stroke(kStrokeAdvance, 0);
            pen.move(-kStrokeAdvance, kOverbarRise);
        }
        for (const PenOp* op = program_for(code, escape && i == 0); !pen_is_end(*op); ++op) {
            if (pen_is_down(*op))
                pen.stroke(pen_dx(*op), pen_dy(*op));
            else
                pen.move(pen_dx(*op), pen_dy(*op));
        }
    }
}

// The reach of a string in font units from its start point: the bounds of
// every pen position and the longest single move along either axis. 255
// characters of at most 26 units' advance keep these well inside 16 bits.
struct Extent {
    int16_t x = 0, y = 0;
    int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int16_t longest = 0;

    void move(int8_t dx, int8_t dy) {
        const int16_t ax = dx < 0 ? static_cast<int16_t>(-dx) : dx;
        const int16_t ay = dy < 0 ? static_cast<int16_t>(-dy) : dy;
        if (ax > longest) longest = ax;
        if (ay > longest) longest = ay;
        x = static_cast<int16_t>(x + dx);
        y = static_cast<int16_t>(y + dy);
        if (x < xmin) xmin = x;
        if (x > xmax) xmax = x;
        if (y < ymin) ymin = y;
        if (y > ymax) ymax = y;
    }
    void stroke(int8_t dx, int8_t dy) { move(dx, dy); }

    // Whether every move scaled by `unit` and every position reached from
    // (px, py) fits a signed 16-bit word (32-bit products, exact here).
    bool fits(int16_t px, int16_t py, int32_t unit) const {
        if (longest * unit > 32767) return false;
        return px + xmin * unit >= -32768 && px + xmax * unit <= 32767 &&
               py + ymin * unit >= -32768 && py + ymax * unit <= 32767;
    }
};

// Draws: pen-up moves change the current position, pen-down moves go to
// line_rel, which leaves the current position at the stroke's end.
struct StrokePen {
    int16_t unit;
    void move(int8_t dx, int8_t dy) {
        move_rel(static_cast<int16_t>(dx * unit), static_cast<int16_t>(dy * unit));
    }
    void stroke(int8_t dx, int8_t dy) {
        line_rel(static_cast<int16_t>(dx * unit), static_cast<int16_t>(dy * unit));
    }
};

// The stroke drawing from the current position, which it restores; clears
// the escape whatever happens.
void draw_strokes(TextSource s, int16_t size) {
    DriverState& st = drv();
    const int16_t px = st.current_x, py = st.current_y;
    const uint8_t n = s.length();
    if (n != 0 && size != 0) {
        const bool vertical = size < 0;
        const int32_t unit = vertical ? -static_cast<int32_t>(size) : size;
        const bool escape = st.symbol_escape != 0;
        Extent extent;
        walk_string(s, n, vertical, escape, extent);
        if (extent.fits(px, py, unit)) {
            StrokePen pen{static_cast<int16_t>(unit)};
            walk_string(s, n, vertical, escape, pen);
        }
    }
    st.current_x = px;
    st.current_y = py;
    st.symbol_escape = 0;
}

// Size 1 at divisor 1 is the bitmap font's own size, except for a lone
// character of code 20h or less (bit 7 included), which keeps its strokes.
bool bitmap_substitutes(TextSource s, int16_t size) {
    if (size != 1 || drv().zoom != 1) return false;
    return !(s.length() == 1 && s.at(0) <= 0x20);
}

void stroke_text_at(TextSource s, int16_t x, int16_t y, int16_t size) {
    if (bitmap_substitutes(s, size)) {
        text(s, x, y);
        drv().symbol_escape = 0;
        return;
    }
    move_to(x, y);
    draw_strokes(s, size);
}

}  // namespace

void stroke_text(FarPtr s, int16_t x, int16_t y, int16_t size) {
    const TextSource src = text_from_far(s);
    if (src.length() == 0 && platform::peek8(far_add(s, 1)) == kEscapeMarker) {
        drv().symbol_escape = 1;
        return;
    }
    stroke_text_at(src, x, y, size);
}

void stroke_text_rel(FarPtr s, int16_t dx, int16_t dy, int16_t size) {
    const TextSource src = text_from_far(s);
    if (bitmap_substitutes(src, size)) {
        text_rel(src, dx, dy);
        drv().symbol_escape = 0;
        return;
    }
    move_rel(dx, dy);
    draw_strokes(src, size);
}

void stroke_text_cstr(int16_t limit, FarPtr s, int16_t x, int16_t y, int16_t size) {
    move_to(x, y);
    stroke_text_at(text_from_cstring(limit, s), drv().current_x, drv().current_y, size);
}

void stroke_text_cstr_rel(int16_t limit, FarPtr s, int16_t dx, int16_t dy, int16_t size) {
    move_rel(dx, dy);
    stroke_text_at(text_from_cstring(limit, s), drv().current_x, drv().current_y, size);
}

uint32_t entry_stroke_text(EntryArgs a) {
    stroke_text(arg_far(a, 0), arg_i16(a, 2), arg_i16(a, 3), arg_i16(a, 4));
    return 0;
}
uint32_t entry_stroke_text_rel(EntryArgs a) {
    stroke_text_rel(arg_far(a, 0), arg_i16(a, 2), arg_i16(a, 3), arg_i16(a, 4));
    return 0;
}
uint32_t entry_stroke_text_cstr(EntryArgs a) {
    stroke_text_cstr(arg_i16(a, 0), arg_far(a, 1), arg_i16(a, 3), arg_i16(a, 4), arg_i16(a, 5));
    return 0;
}
uint32_t entry_stroke_text_cstr_rel(EntryArgs a) {
    stroke_text_cstr_rel(arg_i16(a, 0), arg_far(a, 1), arg_i16(a, 3), arg_i16(a, 4), arg_i16(a, 5));
    return 0;
}

}  // namespace mcga
