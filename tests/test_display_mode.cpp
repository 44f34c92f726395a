// Entering and leaving graphics mode, and the write mode that the graphics
// and memory entries reset.
#include "display_fixture.h"

#include "raster/write_mode.h"

namespace {

using display_test::DisplayHost;
using display_test::Fixture;
using pcmodel::VideoEvent;

using DisplayMode = Fixture;

TEST_F(DisplayMode, EnterTwiceClearsOnceAndResetsZoomAndMode) {
    on_both([](pcmodel::Machine& x) { x.set_video_state(0x03, 1); });
    ASSERT_EQ(enter(8), 0);
    EXPECT_EQ(m().video_mode(), 0x11);
    EXPECT_EQ(m().video_log(), (std::vector<VideoEvent>{{VideoEvent::SetMode, 0x11, 0, 0}}));
    const uint16_t sb = scratch().seg;

    // Something on the screen, a divisor and XOR mode.
    on_both([](pcmodel::Machine& x) { x.write8(0xA0000 + 80 * 100 + 10, 0x5A); });
    set_zoom(4);
    s.call("set_xor_mode", {});
    ASSERT_EQ(zoom(), 4);

    ASSERT_EQ(enter(8), 0);
    EXPECT_EQ(m().video_log().size(), 1u);  // the mode is not set again
    EXPECT_EQ(m().read8(0xA0000 + 80 * 100 + 10), 0x5A);
    EXPECT_EQ(zoom(), 1);
    EXPECT_EQ(m().driver().state.write_mode, mcga::WriteMode::Or);
    EXPECT_EQ(buffer_segment_word(), sb);
    EXPECT_EQ(taken_blocks().size(), 2u);
    // The table keeps what it was filled for: back to 4 without a new fill.
    poke_table_word(5, 0x7777);
    set_zoom(4);
    EXPECT_EQ(table_word(5), 0x7777);

    // Leaving restores the saved mode and page and homes that page's cursor.
    leave();
    EXPECT_EQ(m().video_log(), (std::vector<VideoEvent>{{VideoEvent::SetMode, 0x11, 0, 0},
                                                        {VideoEvent::SetMode, 0x03, 0, 0},
                                                        {VideoEvent::SetPage, 1, 0, 0},
                                                        {VideoEvent::SetCursor, 1, 0, 0}}));
    EXPECT_EQ(m().video_mode(), 0x03);
    EXPECT_EQ(m().video_page(), 1);
    EXPECT_TRUE(taken_blocks().empty());
    EXPECT_EQ(scratch().seg, 0);
    // A second leave finds nothing to restore.
    leave();
    EXPECT_EQ(m().video_log().size(), 4u);
}

TEST_F(DisplayMode, LeaveWithoutEnterOnlyGivesTheMemoryBack) {
    ASSERT_EQ(acquire(2), 0);
    ASSERT_EQ(taken_blocks().size(), 2u);
    leave();
    EXPECT_TRUE(m().video_log().empty());
    EXPECT_EQ(m().video_mode(), 0x03);
    EXPECT_TRUE(taken_blocks().empty());
    EXPECT_EQ(scratch().seg, 0);
}

TEST_F(DisplayMode, MemoryEntriesLeaveTheDisplayAlone) {
    ASSERT_EQ(enter(1), 0);
    release();
    EXPECT_EQ(m().video_mode(), 0x11);
    ASSERT_EQ(acquire(2), 0);
    EXPECT_EQ(m().video_log().size(), 1u);
    EXPECT_EQ(taken_blocks().size(), 2u);
}

// Which calls leave the write mode OR and which leave XOR in force, starting
// from XOR each time; interrupts are on after every switch.
TEST(DisplayWriteMode, SwitchedByTheModeEntriesAndResetByEnterAndAcquire) {
    using mcga::WriteMode;
    struct Case {
        const char* name;
        int limit;  // largest free block before the call, -1: as loaded
        void (*call)(DisplayHost&);
        WriteMode after;
    };
    const Case cases[] = {
        {"set_or_mode", -1, [](DisplayHost& f) { f.s.call(47, {}); }, WriteMode::Or},
        {"entry 46", -1, [](DisplayHost& f) { f.s.call(46, {}); }, WriteMode::Xor},
        {"entry 48", -1, [](DisplayHost& f) { f.s.call(48, {}); }, WriteMode::Xor},
        {"enter_graphics", -1, [](DisplayHost& f) { f.enter(1); }, WriteMode::Or},
        {"enter_graphics, table fails", 0x500, [](DisplayHost& f) { f.enter(60); }, WriteMode::Or},
        {"acquire_memory", -1, [](DisplayHost& f) { f.acquire(2); }, WriteMode::Or},
        {"acquire_memory, buffer fails", 0x200, [](DisplayHost& f) { f.acquire(2); }, WriteMode::Or},
        {"acquire_memory, table fails", 0x100, [](DisplayHost& f) { f.acquire(60); }, WriteMode::Xor},
        {"release_memory", -1, [](DisplayHost& f) { f.release(); }, WriteMode::Xor},
        {"leave_graphics", -1, [](DisplayHost& f) { f.leave(); }, WriteMode::Xor},
        {"set_zoom", -1, [](DisplayHost& f) { f.set_zoom(1); }, WriteMode::Xor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayHost f;
        if (c.limit >= 0) f.limit_free_memory(static_cast<uint16_t>(c.limit));
        f.s.call("set_xor_mode", {});
        ASSERT_EQ(f.m().driver().state.write_mode, WriteMode::Xor);
        f.on_both([](pcmodel::Machine& x) { x.set_interrupts(false); });
        c.call(f);
        const mcga::DriverState& st = f.m().driver().state;
        EXPECT_EQ(st.write_mode, c.after);
        // The bound primitives follow the mode.
        EXPECT_EQ(st.raster, c.after == WriteMode::Or ? &mcga::kOrRasterOps : &mcga::kXorRasterOps);
        // Only a call that switches touches the interrupt flag, and leaves it on.
        const bool switches = c.after == WriteMode::Or || std::string(c.name).starts_with("entry");
        EXPECT_EQ(f.m().interrupts_enabled(), switches);
    }
}

TEST_F(DisplayMode, XorEntriesAreOneRoutine) {
    // Same effect from OR, and calling twice is calling once.
    for (uint8_t entry : {46, 48}) {
        s.call("set_or_mode", {});
        s.call(entry, {});
        s.call(entry, {});
        EXPECT_EQ(m().driver().state.write_mode, mcga::WriteMode::Xor) << int{entry};
    }
}

}  // namespace
