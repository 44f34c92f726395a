// The drawing-state entries and the one-deep save area.
#include <gtest/gtest.h>

#include <algorithm>

#include "dual_session.h"
#include "lib/engine/host.h"

namespace {

using mcga::FarPtr;

// Every call runs on the native build and on the image; the state fields
// are read from the native driver, the image shows through get_colour and
// through memory.
struct Fixture : ::testing::Test {
    test::DualSession s;
    void SetUp() override { s.install(); }
    const mcga::DriverState& st() { return s.machine().driver().state; }
    uint8_t colour() { return static_cast<uint8_t>(s.call("get_colour", {}).ax); }
    uint16_t w(int v) { return static_cast<uint16_t>(v); }
};

using DrawingState = Fixture;

TEST_F(DrawingState, LoadTimeValues) {
    EXPECT_EQ(colour(), 0x0F);
    EXPECT_EQ(st().zoom, 1);
    EXPECT_EQ(st().built_zoom, 0xFFFF);
    EXPECT_EQ(st().current_x, 0);
    EXPECT_EQ(st().current_y, 0);
    EXPECT_EQ(st().clip_xmin, 0);
    EXPECT_EQ(st().clip_xmax, 0);
    EXPECT_EQ(st().clip_ymin, 0);
    EXPECT_EQ(st().clip_ymax, 0);
    EXPECT_EQ(st().write_mode, mcga::WriteMode::Or);
    // restore_state without save_state brings back exactly the load-time values.
    s.call("set_colour", {0});
    s.call("set_clip_window", {1, 2, 3, 4});
    s.call("set_viewport_origin", {7, 8});
    s.call("move_to", {9, 9});
    s.call("restore_state", {});
    EXPECT_EQ(colour(), 0x0F);
    EXPECT_EQ(st().clip_xmin, 0);
    EXPECT_EQ(st().clip_ymax, 0);
    EXPECT_EQ(st().origin_x, 0);
    EXPECT_EQ(st().origin_y, 0);
    EXPECT_EQ(st().current_x, 0);
    EXPECT_EQ(st().zoom, 1);
}

TEST_F(DrawingState, ColourRules) {
    struct Case { uint16_t index; uint8_t expected; };
    // Each case starts from the previous colour, so an ignored index shows.
    const Case cases[] = {{0, 0x00}, {7, 0x0F}, {16, 0x0F}, {0, 0x00}, {255, 0x00}, {15, 0x0F},
                          {0x0100, 0x00}, {0x0105, 0x0F}, {0x01FF, 0x0F}};
    for (const Case& c : cases) {
        s.call("set_colour", {c.index});
        EXPECT_EQ(colour(), c.expected) << "index " << c.index;
    }
}

TEST_F(DrawingState, MoveRelWraps) {
    s.call("move_to", {32767, w(-32768)});
    s.call("move_rel", {1, w(-1)});
    EXPECT_EQ(st().current_x, -32768);
    EXPECT_EQ(st().current_y, 32767);
    s.call("move_rel", {w(-3), 5});
    EXPECT_EQ(st().current_x, 32765);
    EXPECT_EQ(st().current_y, -32764);
}

TEST_F(DrawingState, ClipWindowAndOriginStoredUnchanged) {
    s.call("set_clip_window", {w(100), w(-50), w(20), w(-60)});  // reversed, stored as given
    EXPECT_EQ(st().clip_xmin, 100);
    EXPECT_EQ(st().clip_ymin, -50);
    EXPECT_EQ(st().clip_xmax, 20);
    EXPECT_EQ(st().clip_ymax, -60);
    s.call("set_viewport_origin", {w(-5), 600});
    EXPECT_EQ(st().origin_x, -5);
    EXPECT_EQ(st().origin_y, 600);
}

TEST_F(DrawingState, SaveRestoreIsOneDeepAndRepeatable) {
    s.call("set_clip_window", {1, 2, 300, 400});
    s.call("move_to", {11, 12});
    s.call("set_viewport_origin", {5, 6});
    s.call("set_colour", {0});
    s.call("save_state", {});
    s.call("set_clip_window", {0, 0, 10, 10});
    s.call("move_to", {99, 98});
    s.call("set_colour", {3});
    s.call("set_viewport_origin", {0, 0});
    for (int round = 0; round < 2; ++round) {  // a second restore gives the same values
        s.call("restore_state", {});
        EXPECT_EQ(st().clip_xmin, 1);
        EXPECT_EQ(st().clip_ymin, 2);
        EXPECT_EQ(st().clip_xmax, 300);
        EXPECT_EQ(st().clip_ymax, 400);
        EXPECT_EQ(st().current_x, 11);
        EXPECT_EQ(st().current_y, 12);
        EXPECT_EQ(st().origin_x, 5);
        EXPECT_EQ(st().origin_y, 6);
        EXPECT_EQ(colour(), 0x00);
        s.call("move_to", {0, 0});
    }
    // A second save replaces the first.
    s.call("move_to", {7, 7});
    s.call("save_state", {});
    s.call("move_to", {8, 8});
    s.call("restore_state", {});
    EXPECT_EQ(st().current_x, 7);
    EXPECT_EQ(st().clip_xmax, 300);
}

// Colour is stored and reported, never read by drawing: the same calls after
// set_colour(0) and after set_colour(15) set the same pixels, in OR mode and
// in XOR mode over what is already there.
TEST(DrawingStateColour, DrawingIgnoresTheColour) {
    auto draw = [](uint16_t index) {
        test::DualSession s;
        s.install();
        s.call("set_clip_window", {0, 0, 639, 479});
        s.call("fill_rect", {300, 100, 340, 140});  // something for XOR to cross
        s.call("set_colour", {index});
        for (const char* mode : {"set_or_mode", "set_xor_mode"}) {
            s.call(mode, {});
            s.call("line", {10, 10, 330, 130});
            s.call("dashed_line", {20, 200, 400, 120});
            s.call("fill_rect", {5, 300, 37, 310});
            const FarPtr ab = s.place_lstring("Ab");
            std::vector<uint16_t> text;
            host::push_far(text, ab);
            s.call("text", {text[0], text[1], 320, 120});
            s.call("stroke_text", {text[0], text[1], 200, 200, 3});
        }
        EXPECT_EQ(static_cast<uint8_t>(s.call("get_colour", {}).ax), index == 0 ? 0x00 : 0x0F);
        return s.frame_buffer();
    };
    const std::vector<uint8_t> black = draw(0), white = draw(15);
    EXPECT_NE(std::count(black.begin(), black.end(), uint8_t{0}), static_cast<long>(black.size()));
    EXPECT_TRUE(black == white);
}

TEST(DrawingStateMachines, EachMachineHasItsOwnDriver) {
    host::Session a, b;
    a.install();
    b.install();
    a.call("move_to", {40, 41});
    EXPECT_EQ(b.machine().driver().state.current_x, 0);
    EXPECT_EQ(a.machine().driver().state.current_x, 40);
}

}  // namespace
