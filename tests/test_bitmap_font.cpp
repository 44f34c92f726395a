// The bitmap font's data: the glyphs whose bytes are fixed, and the cell
// metrics every glyph keeps.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "text/bitmap_font.h"

namespace {

using Bytes = std::array<uint8_t, 8>;

Bytes glyph(uint8_t c) {
    Bytes b{};
    std::memcpy(b.data(), mcga::glyph_bytes(c), 8);
    return b;
}

TEST(BitmapFont, FixedGlyphs) {
    struct Case { uint8_t code; Bytes bytes; };
    const Case cases[] = {
        {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x41, {0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38}},
        {0x67, {0x7C, 0x02, 0x7E, 0x82, 0x82, 0x7C, 0x00, 0x00}},
        {0x5F, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x7F, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyph(c.code), c.bytes) << "code 0x" << std::hex << int(c.code);
    // The table is laid out in code order, 8 bytes a glyph.
    EXPECT_EQ(sizeof(mcga::kBitmapFont), 768u);
    EXPECT_EQ(mcga::glyph_bytes(0x41), &mcga::kBitmapFont.glyph[0][0] + 8 * (0x41 - 0x20));
}

TEST(BitmapFont, CellMetricsOfEveryGlyph) {
    const char* descenders = ",;gjpqy_";
    for (int c = 0x21; c <= 0x7E; ++c) {
        const Bytes b = glyph(static_cast<uint8_t>(c));
        const bool descends = std::strchr(descenders, c) != nullptr;
        SCOPED_TRACE(testing::Message() << "glyph '" << char(c) << "'");
        // Only the underscore reaches the eighth column.
        if (c != '_') {
            for (int k = 0; k < 8; ++k) EXPECT_EQ(b[k] & 0x01, 0) << "right column, byte " << k;
        }
        // The bottom row carries descenders and the underscore only, and
        // every descender uses it.
        EXPECT_EQ(b[0] != 0, descends);
        // Every printable glyph has ink above the bottom row (the underscore
        // is the one glyph that lives on it alone).
        bool ink = false;
        for (int k = 1; k < 8; ++k) ink = ink || b[k] != 0;
        EXPECT_EQ(ink, c != '_');
    }
    // Capitals and digits stand on byte 1 and reach the top row.
    for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; *p; ++p) {
        const Bytes b = glyph(static_cast<uint8_t>(*p));
        EXPECT_NE(b[1], 0) << *p;
        EXPECT_NE(b[7], 0) << *p;
    }
    // Lower case without ascenders keeps to the x-height: nothing in the top
    // two rows, the tallest row at byte 5 as in g.
    for (const char* p = "acegmnopqrsuvwxyz"; *p; ++p) {
        const Bytes b = glyph(static_cast<uint8_t>(*p));
        EXPECT_EQ(b[7] | b[6], 0) << *p;
        EXPECT_NE(b[5], 0) << *p;
    }
    for (const char* p = "bdfhkl"; *p; ++p) EXPECT_NE(glyph(static_cast<uint8_t>(*p))[7], 0) << *p;
}

TEST(BitmapFont, LookAlikesDiffer) {
    const char* groups[] = {"0Oo", "1lI|i", "5S", "8B", "2Z", "gq9", "pP", "uv", ",;", ".:", "'`"};
    for (const char* g : groups)
        for (const char* a = g; *a; ++a)
            for (const char* b = a + 1; *b; ++b)
                EXPECT_NE(glyph(static_cast<uint8_t>(*a)), glyph(static_cast<uint8_t>(*b))) << *a << " vs " << *b;
    // Distinct glyphs overall: no two codes share a picture.
    for (int a = 0x20; a <= 0x7F; ++a)
        for (int b = a + 1; b <= 0x7F; ++b)
            EXPECT_NE(glyph(static_cast<uint8_t>(a)), glyph(static_cast<uint8_t>(b))) << a << " vs " << b;
}

}  // namespace
