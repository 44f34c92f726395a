// examples/fonts.calls: its stroke part shows every glyph of the stroke
// font at sizes 1 (divisor 2), 2 and 3, every symbol through the escape,
// overbars and vertical text, and draws nothing over the bitmap part.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

namespace {

const std::string kFonts = std::string(MCGA_SOURCE_DIR) + "/examples/fonts.calls";

bool is_stroke_entry(uint8_t e) { return e == 35 || e == 36 || e == 39 || e == 40; }

TEST(FontsScript, StrokePartShowsEveryGlyphAndSymbol) {
    const host::CallScript script = host::parse_script_file(kFonts);
    // (code, size, divisor) of every glyph drawn from the main index, and
    // the codes drawn from the symbol set, following the escape through the
    // calls as the driver does.
    std::set<std::tuple<int, int, int>> main_glyphs;
    std::set<int> symbols;
    bool overbar = false, vertical = false, escape = false;
    int divisor = 1;
    for (const host::ScriptStep& st : script.steps) {
        if (st.op != host::ScriptStep::Op::Call) continue;
        if (st.entry == 10) divisor = st.args[0].word;
        if (!is_stroke_entry(st.entry)) continue;
        const bool cstr = st.entry == 35 || st.entry == 36;
        const std::vector<uint8_t>& b = script.blobs[st.args[cstr ? 1 : 0].blob];
        const int size = static_cast<int16_t>(st.args[cstr ? 4 : 3].word);
        std::vector<uint8_t> chars;
        if (cstr) {
            for (uint8_t c : b) {
                if (c == 0) break;
                chars.push_back(c);
            }
        } else {
            if (st.entry == 39 && b.size() >= 2 && b[0] == 0 && b[1] == 0xFF) {
                escape = true;
                continue;
            }
            chars.assign(b.begin() + 1, b.begin() + 1 + b[0]);
        }
        const bool bitmap = size == 1 && divisor == 1 && !(chars.size() == 1 && chars[0] <= 0x20);
        if (!bitmap && size != 0)
            for (size_t i = 0; i < chars.size(); ++i) {
                const int c = chars[i] & 0x7F;
                if (escape && i == 0 && c < 0x20)
                    symbols.insert(c);
                else
                    main_glyphs.insert({c, size < 0 ? -size : size, divisor});
                overbar |= (chars[i] & 0x80) != 0;
                vertical |= size < 0;
            }
        escape = false;
    }
    // Printable codes at every size; the small symbols 00h..15h at sizes 1 and 2.
    for (const auto& [size, divisor] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 1}}) {
        std::string missing;
        for (int c = size == 3 ? 0x20 : 0x00; c < 128; ++c)
            if ((c < 0x16 || c >= 0x20) && !main_glyphs.count({c, size, divisor})) missing.append(" ").append(std::to_string(c));
        EXPECT_EQ(missing, "") << "size " << size << " at divisor " << divisor;
    }
    for (int c = 0; c < 0x1B; ++c) EXPECT_TRUE(symbols.count(c)) << "symbol " << c;
    EXPECT_TRUE(overbar);
    EXPECT_TRUE(vertical);

    // Without its stroke calls the script draws the same top 200 rows, and
    // nothing below them: the stroke part keeps to rows 200..479.
    host::CallScript bitmap_only = script;
    std::erase_if(bitmap_only.steps, [](const host::ScriptStep& st) {
        return st.op == host::ScriptStep::Op::Call && is_stroke_entry(st.entry);
    });
    const host::RunOutcome all = host::run_script(script, "native");
    const host::RunOutcome part = host::run_script(bitmap_only, "native");
    EXPECT_TRUE(std::equal(all.frame_buffer.begin(), all.frame_buffer.begin() + 200 * 80, part.frame_buffer.begin()));
    EXPECT_TRUE(std::all_of(part.frame_buffer.begin() + 200 * 80, part.frame_buffer.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::any_of(all.frame_buffer.begin() + 200 * 80, all.frame_buffer.end(), [](uint8_t v) { return v != 0; }));
}

}  // namespace
