// Scripts run end to end through the parser, the runner and the driver,
// their screens compared with the pixels they must set.
#include <gtest/gtest.h>

#include "lib/output/png.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

namespace {

const std::string kData = std::string(MCGA_SOURCE_DIR) + "/tests/data/";

// The expected screen, drawn from rectangles.
struct Screen {
    std::vector<uint8_t> fb = std::vector<uint8_t>(38400, 0);
    Screen& fill(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) fb[y * 80 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        return *this;
    }
};

bool lit(const std::vector<uint8_t>& fb, int x, int y) { return (fb[y * 80 + x / 8] >> (7 - x % 8)) & 1; }

// Names the first pixel that differs and shows the 24x12 pixels around it.
::testing::AssertionResult same_screen(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "screen of " << got.size() << " bytes";
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (lit(got, x, y) == lit(want, x, y)) continue;
            auto f = ::testing::AssertionFailure();
            f << "pixel (" << x << ", " << y << ") is " << (lit(got, x, y) ? "set" : "clear")
              << "; got / wanted from (" << std::max(0, x - 8) << ", " << std::max(0, y - 4) << "):\n";
            for (int r = std::max(0, y - 4); r < std::min(480, y + 8); ++r) {
                for (int c = std::max(0, x - 8); c < std::min(640, x + 16); ++c) f << (lit(got, c, r) ? '#' : '.');
                f << "   ";
                for (int c = std::max(0, x - 8); c < std::min(640, x + 16); ++c) f << (lit(want, c, r) ? '#' : '.');
                f << "\n";
            }
            return f;
        }
    return ::testing::AssertionSuccess();
}

TEST(ScriptDraw, BlocksInBothWriteModes) {
    const host::CallScript script = host::parse_script_file(kData + "blocks.calls");
    host::Session session;
    const host::RunOutcome out = host::run_script(script, session);

    Screen want;
    want.fill(3, 3, 6, 9).fill(15, 3, 18, 9);      // the XOR block took the middle away
    want.fill(100, 33, 107, 39).fill(100, 31, 107, 31);
    want.fill(296, 298, 303, 304);
    EXPECT_TRUE(same_screen(out.frame_buffer, want.fb));
    // The PNG of the run holds the same screen.
    EXPECT_TRUE(same_screen(host::decode_png(host::encode_png(out.frame_buffer)), want.fb));

    ASSERT_EQ(out.lines.size(), 3u);
    // enter_graphics reports the ScratchBuffer segment that get_scratch_buffer hands back.
    const uint16_t seg = session.machine().driver().state.scratch_buffer.seg;
    EXPECT_NE(seg, 0);
    EXPECT_EQ(out.lines[0], "enter_graphics ax=0 buffer_segment=" + std::to_string(seg) + " status=0");
    EXPECT_EQ(out.lines[1], "get_scratch_buffer ax=0 dx=" + std::to_string(seg));
    EXPECT_EQ(out.lines[2], "get_zoom ax=1");
    // text_rel leaves the current position at the string's start.
    EXPECT_EQ(session.machine().driver().state.current_x, 296);
    EXPECT_EQ(session.machine().driver().state.current_y, 305);
}

TEST(ScriptDraw, LinesAndRectangles) {
    const host::RunOutcome out = host::run_script(host::parse_script_file(kData + "lines_rects.calls"));
    Screen want;
    want.fill(10, 20, 30, 20).fill(40, 5, 40, 15);
    for (int i = 0; i <= 5; ++i) want.fill(50 + i, i, 50 + i, i);
    want.fill(100, 100, 117, 100).fill(100, 101, 103, 103).fill(111, 101, 115, 101).fill(104, 103, 115, 103);
    want.fill(111, 102, 115, 102).fill(116, 101, 117, 101).fill(118, 102, 120, 104).fill(116, 104, 117, 104);
    want.fill(200, 200, 205, 200).fill(205, 200, 205, 203);
    want.fill(290, 10, 300, 10);
    EXPECT_TRUE(same_screen(out.frame_buffer, want.fb));
}

}  // namespace

namespace {

// The same scripts on every engine that runs calls one at a time: the same
// lines and the same screens as the native build.
TEST(ScriptDraw, EveryEngineDrawsTheSameScreens) {
    const std::vector<std::string> scripts = {kData + "blocks.calls", kData + "lines_rects.calls",
                                              std::string(MCGA_SOURCE_DIR) + "/examples/demo.calls",
                                              std::string(MCGA_SOURCE_DIR) + "/examples/queries.calls",
                                              std::string(MCGA_SOURCE_DIR) + "/examples/state.calls"};
    for (const std::string& path : scripts) {
        const host::CallScript script = host::parse_script_file(path);
        const host::RunOutcome native = host::run_script(script, "native");
        for (const std::string& engine : host::engine_names()) {
            if (engine == "native") continue;
            const host::RunOutcome other = host::run_script(script, engine);
            EXPECT_EQ(other.lines,
                      native.lines)
                << engine << " " << path;
            EXPECT_TRUE(same_screen(other.frame_buffer, native.frame_buffer)) << engine << " " << path;
        }
    }
}

}  // namespace
