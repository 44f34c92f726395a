#include "screen/image.h"

#include "image/entry_routines.h"
#include "raster/frame_buffer.h"
#include "raster/write_mode.h"
#include "screen/orient_image.h"
#include "state/driver_state.h"
#include "state/mapping.h"
#include "state/state_entries.h"

namespace mcga {

namespace {

// A world overhang of v >= 0 units in device pixels, taken upward: the
// ZoomTable word at v + z - 1.
int32_t zoom_ceil(int32_t v) {
    return v <= 0 ? 0 : static_cast<int32_t>(zoom_quotient(static_cast<uint32_t>(v + drv().zoom - 1)));
}

// (max - v + 1) div z for v <= max: the device pixels from v to the edge.
int32_t pixels_to_edge(int16_t v, int16_t max) {
    return static_cast<int32_t>(zoom_quotient(static_cast<uint32_t>(max - v + 1)));
}

// A clip-relative coordinate mapped to the device: a negative one by its
// magnitude with the sign put back (divided toward zero), then the origin.
int32_t map_relative(int32_t v, int16_t origin) {
    const int32_t q = v < 0 ? -static_cast<int32_t>(zoom_quotient(static_cast<uint32_t>(-v)))
                            : static_cast<int32_t>(zoom_quotient(static_cast<uint32_t>(v)));
    return q + origin;
}

// The part of the image that is drawn: `rows` rows from image row
// `first_row`, `bytes` bytes of each from byte `first_byte`, with the first
// drawn byte's top-left pixel at device (x, y).
struct ImageBlock {
    int32_t first_row, rows, first_byte, bytes, x, y;
};

// Cuts the image at world (x, y) to the clip window, maps it and cuts it to
// the screen. 32-bit arithmetic throughout, so that no size or overhang
// wraps; false when nothing is left.
bool cut_image(int16_t x, int16_t y, int16_t rows, int16_t bytes, ImageBlock& k) {
    const DriverState& s = drv();
    if (s.clip_xmin > s.clip_xmax || s.clip_ymin > s.clip_ymax) return false;
    if (x > s.clip_xmax || y > s.clip_ymax) return false;
    // Cut amounts in device pixels. The image covers 8 x bytes x z world
    // units across and rows x z down; its overhang past the right edge,
    // 8 x bytes x z - (xmax - x + 1) units, rounds up to 8 x bytes -
    // ((xmax - x + 1) div z) pixels, which needs no large product (likewise
    // at the bottom). An image that ends before the window's left or top
    // edge is cut whole.
    const int32_t top = y < s.clip_ymin ? zoom_ceil(s.clip_ymin - y) : 0;
    const int32_t left = x < s.clip_xmin ? zoom_ceil(s.clip_xmin - x) : 0;
    int32_t right = 8 * static_cast<int32_t>(bytes) - pixels_to_edge(x, s.clip_xmax);
    int32_t bottom = rows - pixels_to_edge(y, s.clip_ymax);
    if (right < 0) right = 0;
    if (bottom < 0) bottom = 0;
    // Columns go in whole bytes: the counted columns are taken upward.
    k.first_row = top;
    k.rows = rows - top - bottom;
    k.first_byte = (left + 7) >> 3;
    k.bytes = bytes - k.first_byte - ((right + 7) >> 3);
    if (k.rows <= 0 || k.bytes <= 0) return false;
    k.x = map_relative(x - s.clip_xmin, s.origin_x) + 8 * k.first_byte;
    k.y = map_relative(y - s.clip_ymin, s.origin_y) + top;

    // The screen, by the same rules: whole rows, whole bytes.
    if (k.y < 0) {
        k.first_row -= k.y;
        k.rows += k.y;
        k.y = 0;
    }
    if (k.y + k.rows > kScreenHeight) k.rows = kScreenHeight - k.y;
    if (k.x < 0) {
        const int32_t skip = (7 - k.x) >> 3;
        k.first_byte += skip;
        k.bytes -= skip;
        k.x += 8 * skip;
    }
    if (k.x >= kScreenWidth) return false;
    // The last byte's eight pixels, and so a shifted row's spill byte, stay
    // on the screen.
    if (k.x + 8 * k.bytes > kScreenWidth) k.bytes = (kScreenWidth - k.x) >> 3;
    return k.rows > 0 && k.bytes > 0;
}

}  // namespace

void draw_image(FarPtr image, int16_t rows, int16_t bytes, int16_t dx, int16_t dy, int16_t a, int16_t b,
                uint16_t code_word) {
    move_rel(dx, dy);
    const uint8_t code = static_cast<uint8_t>(code_word);
    if (rows < 1 || bytes < 1 || code > 7) return;
    if (code != 0 && (!orientation_fits(a, b, code) || rows != oriented_rows(a, b, code) ||
                      bytes != oriented_bytes(a, b, code)))
        return;
    ImageBlock k;
    if (!cut_image(drv().current_x, drv().current_y, rows, bytes, k)) return;
    // Only an image that is drawn is oriented, so one cut away whole leaves
    // the ScratchBuffer as it was.
    FarPtr src = code == 0 ? image : orient_image(image, a, b, code);
    src.off = static_cast<uint16_t>(src.off + k.first_row * bytes + k.first_byte);
    raster().image_rows(src, static_cast<uint16_t>(bytes), static_cast<uint16_t>(k.rows), static_cast<uint16_t>(k.bytes),
                        static_cast<int16_t>(k.x), static_cast<int16_t>(k.y));
}

// image is words 0-1 (segment, offset), then rows, bytes, dx, dy, a, b, code.
uint32_t entry_draw_image(EntryArgs a) {
    draw_image(arg_far(a, 0), arg_i16(a, 2), arg_i16(a, 3), arg_i16(a, 4), arg_i16(a, 5), arg_i16(a, 6), arg_i16(a, 7),
               arg_u16(a, 8));
    return 0;
}

}  // namespace mcga
