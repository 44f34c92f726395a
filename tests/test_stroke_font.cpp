// The StrokeFont data: encoding, metrics of every printable glyph, the
// shared blank program, and the fixed programs that hosts draw with by
// shape (space, !, ., 0, A, _, g, the spiral, the small symbols and the
// symbol set), checked operation by operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stroke_program.h"
#include "text/stroke_font.h"

namespace {

using mcga::PenOp;
using namespace stroke_program;

struct Walk {
    int end_x = 0, end_y = 0;
    // Bounds of the ink: every end point of a pen-down operation.
    int xmin = 1000, xmax = -1000, ymin = 1000, ymax = -1000;
    bool inked = false;
};

Walk walk(const PenOp* p) {
    Walk w;
    int x = 0, y = 0;
    auto ink = [&](int px, int py) {
        w.inked = true;
        w.xmin = std::min(w.xmin, px), w.xmax = std::max(w.xmax, px);
        w.ymin = std::min(w.ymin, py), w.ymax = std::max(w.ymax, py);
    };
    for (const Op& o : decode(p)) {
        if (o.down) ink(x, y);
        x += o.dx, y += o.dy;
        if (o.down) ink(x, y);
    }
    w.end_x = x, w.end_y = y;
    return w;
}

const PenOp* main_program(int code) { return mcga::kStrokeMainIndex[code]; }

TEST(StrokeFontData, EncodingOfCapitalA) {
    // dx byte, then pen bit 7 with the 7-bit dy; 00 00 ends.
    const uint8_t expected[] = {0x00, 0xFA, 0x01, 0xFF, 0x02, 0x80, 0x01, 0x81, 0x00,
                                0x86, 0x00, 0x7D, 0xFC, 0x80, 0x08, 0x03, 0x00, 0x00};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(main_program(0x41));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof expected),
              std::vector<uint8_t>(expected, expected + sizeof expected));
    // The field decoders at the ends of their ranges.
    EXPECT_EQ(mcga::pen_dy(PenOp{0, 0x40}), -64);
    EXPECT_EQ(mcga::pen_dy(PenOp{0, 0xBF}), 63);
    EXPECT_EQ(mcga::pen_dx(PenOp{0x80, 0}), -128);
    EXPECT_FALSE(mcga::pen_is_end(PenOp{0, 0x80}));  // a pen-down (0, 0) is a dot, not the end
}

TEST(StrokeFontData, PrintableGlyphsKeepTheAdvanceAndTheInkBox) {
    for (int c = 0x20; c <= 0x7F; ++c) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c);
        const Walk w = walk(main_program(c));
        EXPECT_EQ(w.end_x, 8);
        EXPECT_EQ(w.end_y, 0);
        EXPECT_EQ(w.inked, c != 0x20);
        if (!w.inked) continue;
        const int right = c == 0x5F ? 8 : c == 0x7F ? 6 : 4;
        EXPECT_GE(w.xmin, 0);
        EXPECT_LE(w.xmax, right);
        EXPECT_GE(w.ymin, -7);
        EXPECT_LE(w.ymax, 2);
    }
}

TEST(StrokeFontData, CapitalsDigitsAndLowerCaseShareTheirHeights) {
    // Top and bottom of the ink: capitals and digits sit on the baseline at
    // the cap height; lower case at the x-height with ascenders at the cap
    // height, descenders two below, t and the dots of i and j between.
    struct Band { std::string codes; int top, bottom; };
    const Band bands[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", -7, 0},
        {"acemnorsuvwxz", -4, 0},
        {"bdfhkl", -7, 0},
        {"gpqy", -4, 2},
        {"j", -6, 2},
        {"i", -6, 0},
        {"t", -6, 0},
    };
    std::set<char> seen;
    for (const Band& b : bands)
        for (char ch : b.codes) {
            SCOPED_TRACE(std::string("glyph ") + ch);
            const Walk w = walk(main_program(ch));
            EXPECT_EQ(w.ymin, b.top);
            EXPECT_EQ(w.ymax, b.bottom);
            EXPECT_EQ(w.xmin, 0 + (std::string("1Iijl").find(ch) != std::string::npos ? 1 : 0));
            seen.insert(ch);
        }
    EXPECT_EQ(seen.size(), 26u + 26u + 10u);
}

TEST(StrokeFontData, BlankProgramIsSharedAndEveryOtherProgramIsDistinct) {
    const PenOp* blank = main_program(0x20);
    EXPECT_EQ(show(decode(blank)), "M 8,0");
    std::set<const PenOp*> programs;
    for (int c = 0; c < 128; ++c) {
        const bool is_blank = c >= 0x16 && c <= 0x20;
        EXPECT_EQ(main_program(c) == blank, is_blank) << "main 0x" << std::hex << c;
        programs.insert(main_program(c));
    }
    for (int c = 0; c < 32; ++c) {
        const bool is_blank = c >= 0x1B;
        EXPECT_EQ(mcga::kStrokeSymbolIndex[c] == blank, is_blank) << "symbol 0x" << std::hex << c;
        programs.insert(mcga::kStrokeSymbolIndex[c]);
    }
    EXPECT_EQ(programs.size(), 145u);
    // No two printable glyphs draw the same operations (0 and O, 1, l and I
    // among them).
    std::set<std::string> shapes;
    for (int c = 0x21; c <= 0x7F; ++c) shapes.insert(show(decode(main_program(c))));
    EXPECT_EQ(shapes.size(), size_t{0x7F - 0x21 + 1});
}

enum class Index { Main, Symbol };
struct Fixed {
    Index index;
    int code;
    const char* program;
};

const Fixed kFixed[] = {
    {Index::Main, 0x20, "M 8,0"},
    {Index::Main, 0x21, "M 2,0; D 0,-1; M 0,-1; D 0,-5; M 6,7"},
    {Index::Main, 0x2E, "M 1,0; D 1,0; D 0,-1; D -1,0; D 0,1; M 7,0"},
    {Index::Main, 0x30, "D 4,-7; M -1,0; D -2,0; D -1,1; D 0,5; D 1,1; D 2,0; D 1,-1; D 0,-5; D -1,-1; M 5,7"},
    {Index::Main, 0x41, "D 0,-6; D 1,-1; D 2,0; D 1,1; D 0,6; M 0,-3; D -4,0; M 8,3"},
    {Index::Main, 0x5F, "D 8,0"},
    {Index::Main, 0x67, "M 1,2; D 2,0; D 1,-1; D 0,-5; D -3,0; D -1,1; D 0,2; D 1,1; D 3,0; M 4,0"},
    {Index::Main, 0x7F, "D 0,-7; D 6,0; D 0,7; D -5,0; D 0,-6; D 4,0; D 0,5; D -3,0; D 0,-4; D 2,0; D 0,3; D -1,0; D 0,-2; M 5,4"},
    {Index::Main, 0x00, "D 8,0; D -8,-3; D 0,3"},
    {Index::Main, 0x01, "D 8,0; D 0,-3; D -8,3"},
    {Index::Main, 0x02, "D 8,-3; D -8,-3; M 0,3; D 8,0"},
    {Index::Main, 0x03, "M 8,0; D -8,-3; D 8,-3; M 0,3; D -8,0"},
    {Index::Main, 0x04, "M 8,0; D -8,-3; D 8,-3; M 2,0; D 8,3; D -8,3; M 8,-3; D -18,0"},
    {Index::Main, 0x05, "D 8,-3; D -8,-3"},
    {Index::Main, 0x06, "M 8,0; D -8,-3; D 8,-3"},
    {Index::Main, 0x07, "D 6,-6; M -6,0; D 6,6"},
    {Index::Main, 0x08, "D 0,-5; D 1,-1; D 2,0; D 1,1; D 0,5"},
    {Index::Main, 0x09, "M 0,-6; D 6,0; D -3,6; D -3,-6"},
    {Index::Main, 0x0A, "D 0,-6; D 6,3; D -6,3"},
    {Index::Main, 0x0B, "M 0,-3; D 6,-3; D 0,6; D -6,-3"},
    {Index::Main, 0x0C, "D 6,0; M -3,0; D -3,-3; D 3,-3; D 3,3; D -3,3; M -3,-3; D 6,0"},
    {Index::Main, 0x0D, "M 0,-6; D 6,0; M -3,6; D -3,-3; D 3,-3; D 3,3; D -3,3; M -3,-3; D 6,0"},
    {Index::Main, 0x0E, "M 3,0; D -3,-3; D 3,-3; D 3,3; D -3,3"},
    {Index::Main, 0x0F, "M 0,-6; D 6,0; M -3,6; D -3,-3; D 3,-3; D 3,3; D -3,3"},
    {Index::Main, 0x10, "D 6,0; M -3,0; D -3,-3; D 3,-3; D 3,3; D -3,3"},
    {Index::Main, 0x11, "M 0,-6; D 6,0; D 0,6"},
    {Index::Main, 0x12, "D 8,0; D 0,-6; M -6,6; D 0,-6; D 8,0"},
    {Index::Main, 0x13, "D 6,0; D 0,-6; D 6,0; D 0,6; D 6,0"},
    {Index::Main, 0x14, "D 10,0; D -4,-2; D 0,4; D 4,-2"},
    {Index::Main, 0x15, "M 10,0; D -10,0; D 4,-2; D 0,4; D -4,-2"},
    {Index::Symbol, 0x00, "D 12,0; D -12,-6; D 0,6"},
    {Index::Symbol, 0x01, "D 12,0; D 0,-6; D -12,6"},
    {Index::Symbol, 0x02, "D 12,-4; D -12,-4; M 0,4; D 12,0"},
    {Index::Symbol, 0x03, "M 12,0; D -12,-4; D 12,-4; M 0,4; D -12,0"},
    {Index::Symbol, 0x04, "M 12,0; D -12,-4; D 12,-4; M 2,0; D 12,4; D -12,4; M 12,-4; D -26,0"},
    {Index::Symbol, 0x05, "D 12,-4; D -12,-4"},
    {Index::Symbol, 0x06, "M 12,0; D -12,-4; D 12,-4"},
    {Index::Symbol, 0x07, "D 8,-8; M -8,0; D 8,8"},
    {Index::Symbol, 0x08, "D 0,-6; D 2,-2; D 2,0; D 2,2; D 0,6"},
    {Index::Symbol, 0x09, "M 0,-8; D 8,0; D -4,8; D -4,-8"},
    {Index::Symbol, 0x0A, "D 0,-8; D 8,4; D -8,4"},
    {Index::Symbol, 0x0B, "M 0,-4; D 8,-4; D 0,8; D -8,-4"},
    {Index::Symbol, 0x0C, "D 8,0; M -4,0; D -4,-4; D 4,-4; D 4,4; D -4,4; M -4,-4; D 8,0"},
    {Index::Symbol, 0x0D, "M 0,-8; D 8,0; M -4,8; D -4,-4; D 4,-4; D 4,4; D -4,4; M -4,-4; D 8,0"},
    {Index::Symbol, 0x0E, "M 4,0; D -4,-4; D 4,-4; D 4,4; D -4,4"},
    {Index::Symbol, 0x0F, "M 0,-8; D 8,0; M -4,8; D -4,-4; D 4,-4; D 4,4; D -4,4"},
    {Index::Symbol, 0x10, "D 8,0; M -4,0; D -4,-4; D 4,-4; D 4,4; D -4,4"},
    {Index::Symbol, 0x11, "M 0,-8; D 8,0; D 0,8"},
    {Index::Symbol, 0x12, "D 12,0; D 0,-8; M -8,8; D 0,-8; D 12,0"},
    {Index::Symbol, 0x13, "D 8,0; D 0,-8; D 8,0; D 0,8; D 8,0"},
    {Index::Symbol, 0x14, "D 12,0; D -6,-2; D 0,4; D 6,-2"},
    {Index::Symbol, 0x15, "M 12,0; D -12,0; D 6,-2; D 0,4; D -6,-2"},
    {Index::Symbol, 0x16, "M 0,-1; D 4,0; M 0,-1; D -4,-2; D 4,-2"},
    {Index::Symbol, 0x17, "M 0,-1; D 4,0; M -4,-1; D 4,-2; D -4,-2"},
    {Index::Symbol, 0x18, "M 0,-2; D 6,0; M 0,-2; D -6,0; M 5,-2; D -4,6"},
    {Index::Symbol, 0x19, "M 7,-1; D 0,1; D -7,0; D 3,-3; D -3,-3; D 7,0; D 0,1"},
    {Index::Symbol, 0x1A, "M 2,0; D 0,-6; M -2,0; D 7,0; D -2,0; D 0,6"},
};

TEST(StrokeFontData, FixedProgramsExactly) {
    for (const Fixed& f : kFixed) {
        const PenOp* p = f.index == Index::Main ? main_program(f.code) : mcga::kStrokeSymbolIndex[f.code];
        EXPECT_EQ(show(decode(p)), show(parse(f.program)))
            << (f.index == Index::Main ? "main 0x" : "symbol 0x") << std::hex << f.code;
    }
}

TEST(StrokeFontData, SymbolPensEndWhereTheirLastMoveLeavesThem) {
    struct End { int code, x, y; };
    const End symbols[] = {{0x00, 0, 0},  {0x01, 0, 0},  {0x02, 12, -4}, {0x03, 0, -4}, {0x04, 0, -4},
                           {0x05, 0, -8}, {0x06, 12, -8}, {0x07, 8, 0},   {0x08, 6, 0},  {0x09, 0, -8},
                           {0x0A, 0, 0},  {0x0B, 0, -4},  {0x0C, 8, -4},  {0x0D, 8, -4}, {0x0E, 4, 0},
                           {0x0F, 4, 0},  {0x10, 4, 0},   {0x11, 8, 0},   {0x12, 16, -8}, {0x13, 24, 0},
                           {0x14, 12, 0}, {0x15, 0, 0},   {0x16, 4, -6},  {0x17, 0, -6}, {0x18, 1, 0},
                           {0x19, 7, -5}, {0x1A, 5, 0},   {0x1B, 8, 0},   {0x1F, 8, 0}};
    for (const End& e : symbols) {
        const Walk w = walk(mcga::kStrokeSymbolIndex[e.code]);
        EXPECT_EQ(std::make_pair(w.end_x, w.end_y), std::make_pair(e.x, e.y)) << "symbol 0x" << std::hex << e.code;
    }
    const End small[] = {{0x00, 0, 0},  {0x01, 0, 0}, {0x02, 8, -3}, {0x03, 0, -3}, {0x04, 0, -3}, {0x05, 0, -6},
                         {0x06, 8, -6}, {0x07, 6, 0}, {0x08, 4, 0},  {0x09, 0, -6}, {0x0A, 0, 0},  {0x0B, 0, -3},
                         {0x0C, 6, -3}, {0x0D, 6, -3}, {0x0E, 3, 0}, {0x0F, 3, 0},  {0x10, 3, 0},  {0x11, 6, 0},
                         {0x12, 10, -6}, {0x13, 18, 0}, {0x14, 10, 0}, {0x15, 0, 0}};
    for (const End& e : small) {
        const Walk w = walk(main_program(e.code));
        EXPECT_EQ(std::make_pair(w.end_x, w.end_y), std::make_pair(e.x, e.y)) << "main 0x" << std::hex << e.code;
        EXPECT_GE(w.ymin, -6) << "small symbols are at most 6 high";
    }
}

}  // namespace
