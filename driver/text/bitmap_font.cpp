#include "text/bitmap_font.h"

namespace mcga {

namespace {

// Only read while the table below is built; nothing of it reaches the image.
constexpr const char* kPictures[] = {
#include "text/bitmap_font.inc"
};
static_assert(sizeof(kPictures) / sizeof(kPictures[0]) == kGlyphCount * 8, "eight rows for every glyph");

constexpr bool picture_row_ok(const char* row) {
    for (int i = 0; i < 8; ++i)
        if (row[i] != '#' && row[i] != '.') return false;
    return row[8] == '\0';
}

constexpr bool pictures_ok() {
    for (const char* row : kPictures)
        if (!picture_row_ok(row)) return false;
    return true;
}
static_assert(pictures_ok(), "every picture row is eight '#' or '.' characters");

constexpr uint8_t row_byte(const char* row) {
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i)
        if (row[i] == '#') b = static_cast<uint8_t>(b | (0x80 >> i));
    return b;
}

// The pictures run top row first; the table runs bottom row first.
constexpr BitmapFont build_font() {
    BitmapFont f{};
    for (int g = 0; g < kGlyphCount; ++g)
        for (int k = 0; k < 8; ++k) f.glyph[g][k] = row_byte(kPictures[g * 8 + 7 - k]);
    return f;
}

}  // namespace

constinit const BitmapFont kBitmapFont = build_font();

}  // namespace mcga
