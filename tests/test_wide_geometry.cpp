// The geometry of wide lines, natively: the odd width, the corners of each
// kind of band, the Newton length against the true length, and the inputs
// whose 16-bit arithmetic would overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "lines/wide_geometry.h"

namespace {

using mcga::BandKind;
using mcga::WideBand;

struct CornerCase {
    int x1, y1, x2, y2, width;
    BandKind kind;
    int ox, oy, length;
    int p[4][2];
};

TEST(WideGeometry, CornersOfEachKind) {
    const CornerCase cases[] = {
        {0, 0, 100, 0, 4, BandKind::Horizontal, 0, 0, 0, {{0, 2}, {0, -2}, {100, 2}, {100, -2}}},
        {100, 0, 0, 0, 4, BandKind::Horizontal, 0, 0, 0, {{100, 2}, {100, -2}, {0, 2}, {0, -2}}},
        {5, 5, 5, 5, 7, BandKind::Horizontal, 0, 0, 0, {{5, 8}, {5, 2}, {5, 8}, {5, 2}}},
        {0, 0, 0, 100, 5, BandKind::Vertical, 0, 0, 0, {{-2, 0}, {2, 0}, {-2, 100}, {2, 100}}},
        {0, 100, 0, 0, 0, BandKind::Vertical, 0, 0, 0, {{0, 100}, {0, 100}, {0, 0}, {0, 0}}},
        {0, 0, 10, 10, 9, BandKind::Diagonal, 3, -3, 0, {{3, -3}, {-3, 3}, {13, 7}, {7, 13}}},
        {10, 10, 0, 0, 9, BandKind::Diagonal, -3, 3, 0, {{7, 13}, {13, 7}, {-3, 3}, {3, -3}}},
        {0, 0, 30, 40, 10, BandKind::General, 4, -3, 50, {{4, -3}, {-4, 3}, {34, 37}, {26, 43}}},
        {0, 0, -30, 40, 10, BandKind::General, 4, 3, 50, {{4, 3}, {-4, -3}, {-26, 43}, {-34, 37}}},
        {100, 100, 110, 140, 6, BandKind::General, 3, -1, 41, {{103, 99}, {97, 101}, {113, 139}, {107, 141}}},
        {0, 0, 3, 6, 1, BandKind::General, 0, 0, 6, {{0, 0}, {0, 0}, {3, 6}, {3, 6}}},
    };
    for (const CornerCase& c : cases) {
        WideBand b;
        ASSERT_TRUE(mcga::wide_band(c.x1, c.y1, c.x2, c.y2, c.width, b)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.w, c.width | 1);
        EXPECT_EQ(b.ox, c.ox);
        EXPECT_EQ(b.oy, c.oy);
        if (c.kind == BandKind::General) {
            EXPECT_EQ(b.length, c.length);
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b.p[i].x, c.p[i][0]) << "corner " << i + 1 << " of " << c.x2 << "," << c.y2;
            EXPECT_EQ(b.p[i].y, c.p[i][1]) << "corner " << i + 1 << " of " << c.x2 << "," << c.y2;
        }
    }
}

TEST(WideGeometry, DiagonalOffsetByWidth) {
    // w / sqrt(2) rounded to the nearest, halved downwards.
    const int expected[][2] = {{0, 0}, {1, 0}, {3, 1}, {4, 2}, {5, 2}, {9, 3}, {11, 4}, {21, 7}, {32767, 11585}};
    for (const auto& e : expected) {
        WideBand b;
        ASSERT_TRUE(mcga::wide_band(0, 0, 50, -50, static_cast<uint16_t>(e[0]), b));
        EXPECT_EQ(b.a, e[1]) << "width " << e[0];
    }
}

TEST(WideGeometry, NewtonLengthAlternatingAndConverging) {
    EXPECT_EQ(mcga::newton_length(3 * 3 + 6 * 6, 6), 6);  // 7, 6, 7, ... stopped at the eighth step
    EXPECT_EQ(mcga::newton_length(30 * 30 + 40 * 40, 40), 50);
    EXPECT_EQ(mcga::newton_length(0, 0), 1);              // a zero result counts as 1
}

TEST(WideGeometry, LengthWithinOneOfTheTrueLength) {
    std::mt19937 rng(12);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 20000; ++i) {
        // Extents anywhere up to the limit 2 * max + min + 1 <= 65535, short
        // ones as often as long ones.
        const int big = pick(1, pick(0, 1) ? 60 : 32767);
        const int small = pick(0, std::max(0, std::min(big - 1, 65534 - 2 * big)));
        const int u = i % 2 ? big : small, v = i % 2 ? small : big;
        if (u == 0 || v == 0) continue;  // axis-aligned: no length
        WideBand b;
        ASSERT_TRUE(mcga::wide_band(0, 0, static_cast<int16_t>(u), static_cast<int16_t>(v), 1, b)) << u << "," << v;
        const double true_length = std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v);
        EXPECT_LT(std::fabs(b.length - true_length), 1.0) << u << "," << v;
        if (std::fabs(b.length - true_length) >= 1.0) return;
    }
}

TEST(WideGeometry, InputBeyondSixteenBitsIsRefused) {
    struct Case { int x1, y1, x2, y2, width; bool ok; };
    const Case cases[] = {
        {0, 0, 21844, 1, 5, true},          // 2 * 21844 + 1 + 1 = 43690
        {0, 0, 32766, 1, 5, true},          // 65532 + 1 + 1
        {0, 0, 32767, 1, 5, false},         // 65534 + 1 + 1 > 65535
        {0, 0, 1, -32767, 5, false},
        {0, 0, 32766, 0, 5, true},          // horizontal: no length is computed
        {0, 0, 100, 7, 32767, true},
        {0, 0, 100, 7, 32768, false},       // width above 32767
        {0, 0, 100, 0, 65535, false},
        {0, 32766, 100, 32766, 5, false},   // a corner at 32768
        {-32768, 0, -32768, 100, 3, false}, // a corner at -32769
        {-32767, 0, -32767, 100, 3, true},  // a corner at -32768
        {-20000, 0, 20000, 40000 - 65536, 1, false},  // diagonal whose extents leave 16 bits
        {0, 0, 20000, 20000, 1, true},
        {32760, 0, 32767, 7, 21, false},    // diagonal corner beyond 32767
    };
    for (const Case& c : cases) {
        WideBand b;
        EXPECT_EQ(mcga::wide_band(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                                  static_cast<int16_t>(c.y2), static_cast<uint16_t>(c.width), b),
                  c.ok)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " width " << c.width;
    }
}

}  // namespace
