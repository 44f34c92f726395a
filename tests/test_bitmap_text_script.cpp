// examples/fonts.calls: its bitmap part (rows 0..199) shows exactly the cells
// its text lines ask for, and every engine draws the same screen.
#include <gtest/gtest.h>

#include "bitmap_text_fixture.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

namespace {

using bitmap_text_test::ExpectedScreen;

const std::string kFonts = std::string(MCGA_SOURCE_DIR) + "/examples/fonts.calls";

TEST(FontsScript, BitmapPartShowsTheCellsOfItsTextLines) {
    const host::CallScript script = host::parse_script_file(kFonts);
    const host::RunOutcome native = host::run_script(script, "native");

    // The script draws its bitmap lines at divisor 1 with the whole screen as
    // window and the origin at 0, so world points are device points.
    ExpectedScreen want;
    int lines = 0;
    for (const host::ScriptStep& st : script.steps) {
        if (st.op != host::ScriptStep::Op::Call || st.entry != 37) continue;
        const std::vector<uint8_t>& b = script.blobs[st.args[0].blob];
        const int x = static_cast<int16_t>(st.args[1].word), y = static_cast<int16_t>(st.args[2].word);
        if (y > 199) continue;
        want.cells(std::string(b.begin() + 1, b.begin() + 1 + b[0]), x, y);
        ++lines;
    }
    EXPECT_GE(lines, 10);
    std::vector<uint8_t> top(native.frame_buffer.begin(), native.frame_buffer.begin() + 200 * 80);
    top.resize(38400, 0);
    EXPECT_TRUE(bitmap_text_test::same_screen(top, want.fb));

    for (const std::string& engine : host::engine_names()) {
        if (engine == "native") continue;
        const host::RunOutcome other = host::run_script(script, engine);
        EXPECT_EQ(other.lines,
                      native.lines)
                << engine;
        EXPECT_TRUE(bitmap_text_test::same_screen(other.frame_buffer, native.frame_buffer)) << engine;
    }
}

}  // namespace
