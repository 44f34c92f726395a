// set_zoom's table fills, its refusals, restore_state's refill, and the
// world-to-device mapping through the table.
#include "display_fixture.h"

#include <string>

#include "state/mapping.h"
#include "state/zoom.h"

namespace {

using display_test::DisplayHost;
using display_test::Fixture;

using Zoom = Fixture;

// Words of the table that do not hold what they should: i div n below n x c,
// and the acquisition's i beyond (older contents are kept there).
uint32_t wrong_words(DisplayHost& f, uint16_t n, uint32_t filled) {
    const uint32_t words = 8u * f.zoom_table().size;
    const uint16_t seg = f.zoom_table_segment();
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < words; ++i)
        wrong += f.word_at(seg, i) != static_cast<uint16_t>(i < filled ? i / n : i);
    return wrong;
}

TEST(ZoomFill, FillsNTimesCWords) {
    struct Case { uint16_t max_zoom, n; uint32_t c, filled; };
    const Case cases[] = {{2, 2, 640, 1280},     {8, 8, 640, 5120},     {51, 51, 640, 32640}, {52, 52, 630, 32760},
                          {0, 100, 327, 32700},  {200, 200, 163, 32600}, {0, 200, 163, 32600}, {8, 3, 640, 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE("max_zoom " + std::to_string(c.max_zoom) + ", n " + std::to_string(c.n));
        DisplayHost f;
        ASSERT_EQ(f.acquire(c.max_zoom), 0);
        f.set_zoom(c.n);
        EXPECT_EQ(f.zoom(), c.n);
        EXPECT_EQ(f.table_word(c.filled - 1), c.c - 1);
        EXPECT_EQ(wrong_words(f, c.n, c.filled), 0u);
        EXPECT_EQ(f.m().driver().state.built_zoom, c.n);
    }
}

TEST_F(Zoom, OneAndTheBuiltDivisorCostNoFill) {
    ASSERT_EQ(acquire(8), 0);
    set_zoom(4);
    poke_table_word(9, 0x1234);  // a refill would put 2 back
    set_zoom(1);
    EXPECT_EQ(zoom(), 1);
    EXPECT_EQ(m().driver().state.built_zoom, 4);
    set_zoom(4);
    EXPECT_EQ(zoom(), 4);
    EXPECT_EQ(table_word(9), 0x1234);
    set_zoom(2);  // another divisor fills
    EXPECT_EQ(table_word(9), 4);
    EXPECT_EQ(zoom(), 2);
}

TEST(ZoomRefusal, DivisorsTheTableCannotHoldChangeNothing) {
    struct Case { const char* name; uint16_t max_zoom; uint16_t n; };
    const Case cases[] = {
        {"no table", 1, 2},
        {"no table, large", 1, 60000},
        {"zero", 2, 0},
        {"one above a small max_zoom", 2, 3},
        {"52 in a table for 51", 51, 52},
        {"far above", 8, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayHost f;
        ASSERT_EQ(f.acquire(c.max_zoom), 0);
        const bool table = c.max_zoom != 1;
        if (table) f.set_zoom(2);
        const mcga::DriverState before = f.m().driver().state;
        const std::vector<uint8_t> memory(f.m().memory(), f.m().memory() + pcmodel::kMemoryBytes);
        f.set_zoom(c.n);
        const mcga::DriverState& after = f.m().driver().state;
        EXPECT_EQ(f.zoom(), table ? 2 : 1);
        EXPECT_EQ(after.built_zoom, before.built_zoom);
        EXPECT_EQ(after.zoom_filled, before.zoom_filled);
        // Not a byte written anywhere: table, segment 0 or past the block.
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), f.m().memory()));
    }
}

TEST(ZoomCapacity, AnyFillThatFitsTheBlockIsTaken) {
    struct Case { uint16_t max_zoom, n; uint32_t filled; };
    // A table for 51 holds 32648 words: divisors past 52 fill fewer words again.
    const Case cases[] = {{51, 20000, 20000}, {51, 33000, 0}, {0, 0xFFFF, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("max_zoom " + std::to_string(c.max_zoom) + ", n " + std::to_string(c.n));
        DisplayHost f;
        ASSERT_EQ(f.acquire(c.max_zoom), 0);
        f.set_zoom(c.n);
        EXPECT_EQ(f.zoom(), c.n);
        EXPECT_EQ(wrong_words(f, c.n, c.filled), 0u);
        // Quotients past the table's reach are all 0; nothing filled reads as 0.
        pcmodel::CurrentMachine current(f.m());
        f.m().driver().state.clip_xmin = 0;
        if (c.n != 1) {
            EXPECT_EQ(mcga::map_x(0), 0);
            EXPECT_EQ(mcga::map_x(32767), c.filled ? (c.filled - 1) / c.n : 0);
        }
    }
}

TEST_F(Zoom, MappingThroughTheTable) {
    ASSERT_EQ(acquire(8), 0);
    set_zoom(4);
    s.call("set_clip_window", {100, 200, 2000, 1500});
    s.call("set_viewport_origin", {10, 20});
    struct Case { int16_t x, y, dx, dy; };
    const Case cases[] = {
        {100, 200, 10, 20}, {103, 203, 10, 20}, {104, 207, 11, 21}, {2000, 1500, 10 + 1900 / 4, 20 + 1300 / 4},
        // Past the filled part (4 x 640 words) a lookup gives the last quotient.
        {100 + 2559, 200, 10 + 639, 20}, {100 + 2560, 200, 10 + 639, 20}, {32000, 200, 10 + 639, 20},
    };
    pcmodel::CurrentMachine current(m());
    for (const Case& c : cases) {
        EXPECT_EQ(mcga::map_x(c.x), c.dx) << c.x;
        EXPECT_EQ(mcga::map_y(c.y), c.dy) << c.y;
    }
    // At divisor 1 the table is not read: offsets pass through.
    mcga::set_zoom(1);
    EXPECT_EQ(mcga::map_x(2000), 10 + 1900);
    EXPECT_EQ(mcga::map_y(1500), 20 + 1300);
}

TEST_F(Zoom, DivisorOneNeedsNoTable) {
    s.call("set_clip_window", {static_cast<uint16_t>(-50), 0, 600, 400});
    s.call("set_viewport_origin", {5, 7});
    set_zoom(1);
    pcmodel::CurrentMachine current(m());
    EXPECT_EQ(mcga::map_x(-50), 5);
    EXPECT_EQ(mcga::map_x(600), 655);
    EXPECT_EQ(mcga::map_y(400), 407);
}

TEST(ZoomRestore, RestoredDivisorIsFilledWhenTheTableHoldsAnother) {
    struct Case {
        const char* name;
        uint16_t saved, between;  // divisor at save_state, divisor set before restore_state
        bool reacquire;           // release and take a table for 2 in between
        uint16_t zoom_after;
        uint16_t built_after;
    };
    const Case cases[] = {
        {"other divisor in between", 4, 2, false, 4, 4},
        {"one in between", 4, 1, false, 4, 4},
        {"saved at one", 1, 3, false, 1, 3},
        {"table too small now", 8, 2, true, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayHost f;
        ASSERT_EQ(f.acquire(8), 0);
        f.set_zoom(c.saved);
        f.s.call("save_state", {});
        if (c.reacquire) {
            f.release();
            ASSERT_EQ(f.acquire(2), 0);
        }
        f.set_zoom(c.between);
        f.s.call("restore_state", {});
        EXPECT_EQ(f.zoom(), c.zoom_after);
        const mcga::DriverState& st = f.m().driver().state;
        EXPECT_EQ(st.built_zoom, c.built_after);
        EXPECT_EQ(wrong_words(f, c.built_after, mcga::zoom_fill_words(c.built_after)), 0u);
    }
}

TEST(ZoomRestore, NoTableNoWrite) {
    DisplayHost f;
    ASSERT_EQ(f.acquire(8), 0);
    f.set_zoom(4);
    f.s.call("save_state", {});
    f.release();
    const std::vector<uint8_t> memory(f.m().memory(), f.m().memory() + pcmodel::kMemoryBytes);
    f.s.call("restore_state", {});
    EXPECT_EQ(f.zoom(), 4);
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), f.m().memory()));
    // With no table every lookup gives 0 and reads nothing.
    pcmodel::CurrentMachine current(f.m());
    EXPECT_EQ(mcga::map_x(1000), 0);
}

}  // namespace
