// The A000h window follows the video mode on both builds: in mode 11h the
// driver draws into the frame buffer; after leave_graphics to a text mode the
// frame buffer keeps its picture and the driver's writes land in the memory
// behind the window (as under DOSBox), which keeps them across the next visit
// to graphics mode; a graphics mode the host came from decodes the window
// again, so drawing after leaving shows there.
#include <gtest/gtest.h>

#include <numeric>

#include "dual_session.h"

namespace {

using test::DualSession;

size_t bits(const std::vector<uint8_t>& b) {
    return std::accumulate(b.begin(), b.end(), size_t{0},
                           [](size_t n, uint8_t v) { return n + static_cast<size_t>(__builtin_popcount(v)); });
}

std::vector<uint8_t> window(DualSession& d) {
    const uint8_t* m = d.machine().memory() + pcmodel::kWindowBegin;
    return std::vector<uint8_t>(m, m + mcga::kFrameBufferBytes);
}

struct Sizes {
    size_t screen, window;
};

void enter(DualSession& d) {
    std::vector<uint16_t> words;
    host::push_far(words, d.reserve(2));
    words.push_back(1);
    host::push_far(words, d.reserve(2));
    d.call("enter_graphics", words);
}

Sizes sizes(DualSession& d) { return {bits(d.frame_buffer()), bits(window(d))}; }

// One band of 8 rows is 640 * 8 pixels.
constexpr size_t kBand = 640 * 8;

TEST(VideoWindow, TextModeWritesMissTheFrameBufferAndStayBehindTheWindow) {
    DualSession d;
    d.install();
    d.call("set_clip_window", {0, 0, 639, 479});
    d.call("fill_rect", {0, 0, 639, 7});  // text mode: the memory behind the window
    EXPECT_EQ(sizes(d).screen, kBand);
    EXPECT_EQ(sizes(d).window, kBand);

    enter(d);
    EXPECT_EQ(sizes(d).screen, 0u) << "mode 11h starts cleared";
    d.call("fill_rect", {0, 100, 639, 107});
    d.call("fill_rect", {0, 200, 639, 207});
    d.call("leave_graphics", {});
    // The picture stays; the processor sees the band drawn before.
    EXPECT_EQ(sizes(d).screen, 2 * kBand);
    EXPECT_EQ(sizes(d).window, kBand);
    EXPECT_EQ(window(d)[0], 0xFF);
    EXPECT_FALSE(d.pixel(0, 0));
    EXPECT_TRUE(d.pixel(0, 100));

    d.call("set_xor_mode", {});
    d.call("fill_rect", {0, 0, 639, 15});  // toggles behind the window only
    EXPECT_EQ(sizes(d).screen, 2 * kBand);
    EXPECT_EQ(window(d)[0], 0x00);
    EXPECT_EQ(window(d)[80 * 8], 0xFF);

    enter(d);
    EXPECT_EQ(sizes(d).screen, 0u);
    d.call("leave_graphics", {});
    EXPECT_EQ(sizes(d).screen, 0u) << "the picture of the second visit";
    EXPECT_EQ(window(d)[80 * 8], 0xFF) << "the memory behind the window kept its bytes";
}

TEST(VideoWindow, LeavingToAGraphicsModeKeepsTheWindowDecoded) {
    struct Case {
        uint8_t mode;
        bool drawn_after_leaving;
    } cases[] = {{0x03, false}, {0x07, false}, {0x06, false}, {0x0D, true}, {0x12, true}, {0x13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("host's mode " + std::to_string(c.mode));
        DualSession d;
        d.on_both([&](pcmodel::Machine& m) { m.set_video_state(c.mode, 0); });
        d.install();
        d.call("set_clip_window", {0, 0, 639, 479});
        enter(d);
        d.call("fill_rect", {0, 0, 639, 7});
        d.call("leave_graphics", {});
        d.call("fill_rect", {0, 100, 639, 107});
        // One band either way: the graphics mode was set afresh (cleared) and
        // drew the second, or the text mode left the first as the picture.
        EXPECT_EQ(sizes(d).screen, kBand);
        EXPECT_EQ(d.frame_buffer()[80 * 100] == 0xFF, c.drawn_after_leaving);
        EXPECT_EQ(d.frame_buffer()[0] == 0xFF, !c.drawn_after_leaving);
        d.expect_same_state();
    }
}

}  // namespace
