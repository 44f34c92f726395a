// Thick arcs: the sector's rows, the side and the degenerate rays, the
// radii, the rejection against the window, the rows the SpanTable covers, and
// what draws nothing. Every call runs on both builds (DualSession).
#include <algorithm>
#include <map>

#include "arc_cursor_model.h"
#include "curves/integer_sqrt.h"
#include "draw_support.h"

namespace {

using namespace drawtest;

// Runs of lit pixels per device row: row -> list of (first, last).
using Runs = std::map<int, std::vector<std::pair<int, int>>>;

struct ThickArc : DrawFixture {
    // The same calls on the native build and on the image MCGA640.DRV.
    ThickArc() {
    }
    void SetUp() override {
        DrawFixture::SetUp();
        acquire();
    }

    void acquire() {
        acquire_memory(s, 200);
    }

    void arc(int xc, int yc, int x1, int y1, int x2, int y2, int r, int width) {
        s.call("thick_arc", {w(xc), w(yc), w(x1), w(y1), w(x2), w(y2), w(r), w(width)});
    }

    Runs runs() const {
        Runs out;
        for (const Pixel& p : lit()) {
            auto& row = out[p.second];
            if (!row.empty() && row.back().second == p.first - 1) row.back().second = p.first;
            else row.push_back({p.first, p.first});
        }
        return out;
    }

    Pixels mirrored(const Pixels& in, int axis) const {
        Pixels out;
        for (const Pixel& p : in) out.insert({2 * axis - p.first, p.second});
        return out;
    }

    host::FarPtr scratch() { return s.machine().driver().state.scratch_buffer; }
    // Left and right x of SpanTable row i.
    std::pair<int, int> table_row(int i) {
        const host::FarPtr t = scratch();
        return {static_cast<int16_t>(s.machine().read16(mcga::far_add(t, static_cast<uint16_t>(4 * i)))),
                static_cast<int16_t>(s.machine().read16(mcga::far_add(t, static_cast<uint16_t>(4 * i + 2))))};
    }
};

TEST(IntegerSqrt, RoundsToNearestAcrossItsRange) {
    const std::pair<uint32_t, uint16_t> table[] = {{0, 1},   {1, 1},    {2, 2},       {5, 2},   {6, 3},
                                                   {12, 4},  {196, 14}, {200, 14},    {65535, 256},
                                                   {65536, 256}, {0x7FFF, 181}, {0x8000, 181}, {0x3FFF, 128}};
    for (const auto& [n, root] : table) EXPECT_EQ(mcga::integer_sqrt(n), root) << n;
    // Both ends of every result's range, up to the largest result.
    for (uint32_t s = 1; s <= 32767; ++s) {
        const uint32_t lo = s * (s - 1), hi = s * (s + 1) - 1;
        ASSERT_EQ(mcga::integer_sqrt(lo), s) << lo;
        if (hi < mcga::kIntegerSqrtLimit) {
            ASSERT_EQ(mcga::integer_sqrt(hi), s) << hi;
        }
    }
    EXPECT_EQ(mcga::integer_sqrt(mcga::kIntegerSqrtLimit - 1), 32767);
}

// Centre (100, 100), rays through (110, 90) and (110, 110), r = 8, w = 7:
// the corners (5, -6), (5, 6), (10, -10) and (10, 10) give these rows.
TEST_F(ThickArc, SectorRowsBetweenTwoRays) {
    arc(100, 100, 110, 90, 110, 110, 8, 7);
    const Runs got = runs();
    ASSERT_EQ(got.begin()->first, 90);
    ASSERT_EQ(got.rbegin()->first, 110);
    for (const auto& [y, row] : got) EXPECT_EQ(row.size(), 1u) << "row " << y;
    const std::map<int, std::pair<int, int>> listed = {{-10, {10, 10}}, {-9, {10, 11}}, {-8, {8, 12}}, {-6, {5, 13}},
                                                       {0, {8, 14}},    {6, {5, 13}},   {9, {9, 11}},  {10, {10, 10}}};
    for (const auto& [dy, span] : listed) {
        const std::pair<int, int> want{100 + span.first, 100 + span.second};
        EXPECT_EQ(got.at(100 + dy).front(), want) << "row " << dy;
        // The SpanTable keeps the rows in world x, row i for world row i.
        EXPECT_EQ(table_row(100 + dy), want) << "table row " << dy;
    }
    EXPECT_GT(table_row(89).first, table_row(89).second);  // an empty row
    // Each row is a line: the position ends at the right end of the last row.
    EXPECT_EQ(cur_x(), 110);
    EXPECT_EQ(cur_y(), 110);
}

// Two vertical rays: the first point above the second takes the right half,
// the other order the left; both leave the centre column empty.
TEST_F(ThickArc, VerticalRaysChooseTheHalfByTheirOrder) {
    arc(100, 100, 100, 90, 100, 110, 8, 5);
    const Pixels right = lit();
    const Runs rows = runs();
    EXPECT_EQ(rows.at(100).front(), std::make_pair(108, 112));
    for (int dy : {-12, -10, -8, 8, 10, 12}) EXPECT_EQ(rows.at(100 + dy).front().first, 101) << dy;
    EXPECT_EQ(rows.begin()->first, 88);
    EXPECT_EQ(rows.rbegin()->first, 112);

    clear_screen();
    arc(100, 100, 100, 110, 100, 90, 8, 5);
    const Pixels left = lit();
    EXPECT_EQ(left, mirrored(right, 100));

    arc(100, 100, 100, 90, 100, 110, 8, 5);
    for (int y = 80; y <= 120; ++y) EXPECT_FALSE(s.pixel(100, y)) << y;
}

TEST_F(ThickArc, DegenerateRaysAndRadii) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2, r, width;
        Runs want;
    };
    const Case cases[] = {
        {"opposite sides", 110, 90, 90, 110, 8, 7, {}},
        {"opposite sides, first on the left", 90, 90, 110, 110, 8, 7, {}},
        {"both points at the centre", 100, 100, 100, 100, 8, 5, {{100, {{108, 112}}}}},
        {"r = 0", 110, 90, 110, 110, 0, 7, {}},
        {"negative r", 110, 90, 110, 110, -3, 7, {}},
        {"negative outer radius", 110, 90, 110, 110, 3, -9, {}},
    };
    for (const Case& c : cases) {
        clear_screen();
        move_to(7, 9);
        arc(100, 100, c.x1, c.y1, c.x2, c.y2, c.r, c.width);
        EXPECT_EQ(runs(), c.want) << c.what;
        if (c.want.empty()) {
            EXPECT_EQ(cur_x(), 7) << c.what;
            EXPECT_EQ(cur_y(), 9) << c.what;
        }
    }
    // w is made odd: 0 and 1 draw one circle, 2 the same as 3.
    auto picture_for = [&](int width) {
        clear_screen();
        arc(100, 100, 130, 80, 120, 130, 20, width);
        return lit();
    };
    const Pixels w1 = picture_for(1), w3 = picture_for(3);
    EXPECT_EQ(picture_for(0), w1);
    EXPECT_EQ(picture_for(2), w3);
    EXPECT_LT(w1.size(), w3.size());
    for (const Pixel& p : w1) EXPECT_TRUE(w3.count(p));
}

TEST_F(ThickArc, RejectedOnlyWhenTheRingMissesTheWindow) {
    window(200, 0, 639, 479);
    arc(187, 100, 187, 100, 187, 100, 8, 5);  // xc + R0 = 199
    EXPECT_TRUE(lit().empty());
    arc(188, 100, 188, 100, 188, 100, 8, 5);  // xc + R0 = 200
    EXPECT_EQ(lit(), pixels({{0, 100}}));     // window x 200 is device column 0
}

// The SpanTable covers the window's rows from its top down to the last one
// on the screen; at divisors above 1 down to the last row mapped onto the
// screen, within the table's 4096 rows. Rows past it keep what the buffer
// held; with more rows than the table holds nothing is touched or drawn.
TEST_F(ThickArc, TableRowsFollowTheScreen) {
    struct Case {
        int ymin, ymax, origin_y, divisor, rows;
    };
    const Case cases[] = {
        {100, 579, 0, 1, 480}, {0, 479, 30, 1, 450},   {100, 200, 0, 1, 101},
        {0, 959, 0, 2, 960},   {0, 4319, 0, 9, 4096}, {0, 9999, -5000, 1, 0},
    };
    for (const Case& c : cases) {
        clear_screen();
        s.on_both([&](pcmodel::Machine& m) { m.write_bytes(scratch(), std::vector<uint8_t>(16384, 0xEE)); });
        zoom(static_cast<uint16_t>(c.divisor));
        window(0, c.ymin, 639, c.ymax);
        origin(0, c.origin_y);
        arc(300, 150, 300, 150, 300, 150, 8, 5);
        const std::vector<uint8_t> table = s.machine().read_bytes(scratch(), 16384);
        const auto first_kept = std::find_if(table.begin(), table.end(), [](uint8_t b) { return b == 0xEE; });
        EXPECT_EQ(first_kept - table.begin(), 4 * c.rows)
            << "window rows " << c.ymin << ".." << c.ymax << ", origin y " << c.origin_y << ", divisor " << c.divisor;
        EXPECT_EQ(std::count(first_kept, table.end(), 0xEE), table.end() - first_kept);
        EXPECT_EQ(lit().empty(), c.rows == 0);
    }
}

TEST_F(ThickArc, RowsBelowTheScreenAreNotTraced) {
    origin(0, 30);
    arc(300, 440, 300, 430, 300, 470, 10, 5);  // world rows 426..454; 450 and on map below the screen
    const Runs rows = runs();
    EXPECT_EQ(rows.begin()->first, 456);
    EXPECT_EQ(rows.rbegin()->first, 479);
    EXPECT_EQ(cur_y(), 449);
}

// What draws nothing, and leaves the position: no ScratchBuffer, an outer
// radius past 32767, a ray too long for the square root.
TEST_F(ThickArc, OutOfRangeDrawsNothing) {
    // A ring of radius about 32,700 whose inner edge passes through row 200.
    arc(320, -32500, 320, 0, 3320, 0, 32700, 67);  // outer radius 32766
    EXPECT_FALSE(lit().empty());
    clear_screen();
    move_to(1, 2);
    arc(320, -32500, 320, 0, 3320, 0, 32700, 69);  // 32768
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur_x(), 1);

    arc(0, 240, 32767, 421, 50, 340, 100, 9);  // squared length 32767 x 32768 - 6
    EXPECT_FALSE(lit().empty());
    clear_screen();
    arc(0, 240, 32767, 422, 50, 340, 100, 9);  // past it
    EXPECT_TRUE(lit().empty());

    move_to(1, 2);
    s.call("release_memory", {});
    arc(100, 100, 110, 90, 110, 110, 8, 7);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(cur_x(), 1);
}

// The table overwrites the start of the ScratchBuffer: a region saved before
// an arc that lays it is not written back; one that draws nothing keeps it.
TEST_F(ThickArc, TableTakesTheBufferFromASavedRegion) {
    if (!s.has_entry(host::find_entry("save_region")->number)) GTEST_SKIP() << "save_region is not in MCGA640.DRV";
    fill_rect(0, 0, 639, 9);
    for (const bool traced : {false, true}) {
        s.call("save_region", {0, 0, 639, 9});
        clear_rect(0, 0, 639, 9);
        arc(300, 300, 310, 290, 310, traced ? 310 : 300, traced ? 20 : 0, 5);
        s.call("restore_region", {});
        const std::vector<uint8_t> fb = s.frame_buffer();
        EXPECT_EQ(std::vector<uint8_t>(fb.begin(), fb.begin() + 800), std::vector<uint8_t>(800, traced ? 0 : 0xFF))
            << (traced ? "traced" : "nothing traced");
        fill_rect(0, 0, 639, 9);
    }
}

// Rings far larger than the screen, centred off it, as the model has them.
TEST_F(ThickArc, LargeRingsFollowTheModel) {
    refmodel::ArcCursorModel m;
    m.xmax = 639;
    m.ymax = 479;
    struct Case {
        int xc, yc, x1, y1, x2, y2, r, width;
    };
    const Case cases[] = {
        {-200, 240, -100, -500, -100, 900, 400, 61},       // the right half of a ring of radius 400
        {900, -300, 100, 500, 900, 700, 700, 120},         // a sector on the left, reaching down
        {320, -32500, 320, 0, 3320, 0, 32700, 67},         // radius 32,700: a flat band
        {320, 240, 1000, 240, 1000, 0, 150, 200},           // cut by the screen on three sides
    };
    for (const Case& c : cases) {
        arc(c.xc, c.yc, c.x1, c.y1, c.x2, c.y2, c.r, c.width);
        m.thick_arc(c.xc, c.yc, c.x1, c.y1, c.x2, c.y2, c.r, c.width);
        EXPECT_EQ(s.frame_buffer(), m.fb) << c.xc << "," << c.yc << " r " << c.r;
        EXPECT_EQ(cur_x(), m.cx);
        EXPECT_EQ(cur_y(), m.cy);
    }
    EXPECT_GT(lit().size(), 20000u);
}

// The empty-row markers lie two units outside the window; at the ends of
// the 16-bit range they stop there rather than wrap into full-width rows.
TEST_F(ThickArc, WindowAcrossTheWholeRange) {
    arc(100, 100, 130, 60, 140, 120, 20, 9);
    const std::vector<uint8_t> want = s.frame_buffer();
    clear_screen();
    window(-32768, 0, 32767, 479);
    origin(-32768, 0);  // world x maps to itself again (16-bit sums)
    arc(100, 100, 130, 60, 140, 120, 20, 9);
    EXPECT_EQ(s.frame_buffer(), want);
}

// At divisor 2 two world rows fall on one device row: in XOR mode both are
// drawn and their common pixels cancel, as the model has it.
TEST_F(ThickArc, DivisorTwoFollowsTheModel) {
    refmodel::ArcCursorModel m;
    zoom(2);
    window(0, 0, 1279, 959);
    m.zoom = 2;
    m.zoom_filled = 1280;
    m.xmax = 1279;
    m.ymax = 959;
    auto both = [&](int xc, int yc, int x1, int y1, int x2, int y2, int r, int width) {
        arc(xc, yc, x1, y1, x2, y2, r, width);
        m.thick_arc(xc, yc, x1, y1, x2, y2, r, width);
    };
    both(300, 300, 300, 200, 300, 400, 80, 15);
    const Pixels or_mode = lit();
    EXPECT_EQ(s.frame_buffer(), m.fb);
    clear_screen();
    m.fb.assign(38400, 0);
    write_mode(mcga::WriteMode::Xor);
    m.xor_mode = true;
    both(300, 300, 300, 200, 300, 400, 80, 15);
    EXPECT_EQ(s.frame_buffer(), m.fb);
    const Pixels xor_mode = lit();
    EXPECT_LT(xor_mode.size(), or_mode.size());
    // Below the first 480 world rows, which divisor 1 would have stopped at.
    both(900, 800, 1000, 700, 1000, 900, 60, 21);
    EXPECT_EQ(s.frame_buffer(), m.fb);
    const Pixels now = lit();
    EXPECT_TRUE(std::any_of(now.begin(), now.end(), [](const Pixel& p) { return p.second > 240; }));
}


}  // namespace
