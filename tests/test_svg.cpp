// SVG of a call log: well-formed (xmllint), and rendered by librsvg at the
// screen's size it shows the replayed screen without the cursor. Lines,
// buses, rectangles and stroke text are vectors placed on the pixels the
// driver maps to, so they render as the rasteriser draws them except where
// a line passes closer to the middle between two pixel centres than librsvg
// resolves; circles, obrounds, wide bands and thick arcs are true curves and
// polygons, near the driver's pixels but not on them. Each test states its
// tolerance, as a share of the pixels the screen sets (never above 0.5% of
// the screen). What is embedded as pixels matches exactly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "lib/output/png.h"
#include "lib/output/svg.h"
#include "log_support.h"

namespace {

struct Rendered {
    bool well_formed = false;
    std::vector<uint8_t> frame_buffer;  // the rendering, thresholded at half grey
    std::string svg;
};

Rendered render(const host::CallLog& log, bool paper = false) {
    Rendered r;
    r.svg = host::render_svg(log, log.records.size(), paper);
    const test::fs::path dir = test::fs::temp_directory_path() / ("mcga640-svg-" + std::to_string(getpid()));
    test::fs::create_directories(dir);
    std::ofstream(dir / "d.svg", std::ios::binary) << r.svg;
    const std::string svg = (dir / "d.svg").string(), png = (dir / "d.png").string();
    r.well_formed = std::system(("xmllint --noout '" + svg + "' 2>/dev/null").c_str()) == 0;
    const int rc = std::system(("rsvg-convert -w 640 -h 480 -o '" + png + "' '" + svg + "'").c_str());
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 0) {
        std::ifstream in(png, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        r.frame_buffer = host::decode_png(bytes, paper);
    }
    test::fs::remove_all(dir);
    return r;
}

struct Difference {
    size_t differing = 0, set = 0;
};

Difference compare(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    Difference d;
    for (size_t i = 0; i < want.size(); ++i) {
        d.differing += static_cast<size_t>(__builtin_popcount(want[i] ^ got[i]));
        d.set += static_cast<size_t>(__builtin_popcount(want[i]));
    }
    return d;
}

// The screen the SVG shows: the replay without the cursor's calls.
std::vector<uint8_t> screen_without_cursor(const host::CallLog& log) {
    host::CallLog drawing = log;
    std::erase_if(drawing.records, [](const host::LogRecord& r) { return r.entry == 13 || r.entry == 14; });
    return host::replay_log(drawing, drawing.records.size()).frame_buffer;
}

void expect_matches(const host::CallLog& log, double percent_of_ink, bool paper = false) {
    const std::vector<uint8_t> screen = screen_without_cursor(log);
    const Rendered r = render(log, paper);
    EXPECT_TRUE(r.well_formed) << "xmllint rejects the SVG";
    ASSERT_EQ(r.frame_buffer.size(), screen.size()) << "rsvg-convert could not render the SVG";
    const Difference d = compare(screen, r.frame_buffer);
    EXPECT_LE(static_cast<double>(d.differing), d.set * percent_of_ink / 100)
        << d.differing << " pixels differ, the screen sets " << d.set;
    EXPECT_LE(d.differing * 200, screen.size() * 8);
}

// One vector call each, after a screen with some ink on it so that OR, XOR
// and clearing show: the pixels of the rendering are the screen's.
TEST(Svg, EachVectorCallAsTheRasteriserDrawsIt) {
    struct Case {
        const char* name;
        const char* calls;
        size_t tolerance;  // pixels
    };
    const Case cases[] = {
        {"horizontal and vertical lines", "line 10 50 300 50\nline 20 10 20 300\nline 5 5 5 5\n", 0},
        // The first passes within 1/290 of a pixel of the middle between two
        // pixel centres, finer than librsvg places an edge.
        {"sloped lines", "line 10 10 300 37\nline 300 200 290 20\nline 40 400 240 200\n", 2},
        {"line_rel from the current position", "move_to 100 100\nline_rel 50 -20\nline_rel -70 60\n", 0},
        {"dashed lines", "dashed_line 10 60 300 60\ndashed_line 30 10 30 200\ndashed_line_rel 100 80\n", 0},
        {"lines in XOR mode over ink", "set_xor_mode\nline 0 100 400 100\nline 150 0 150 300\n", 0},
        {"lines cut by the clip window", "set_clip_window 50 50 200 200\nline 0 0 300 300\nline 0 120 300 120\n", 0},
        {"rectangles", "fill_rect 300 300 400 350\nclear_rect 120 90 160 110\ninvert_rect 130 40 170 70\n", 0},
        {"XOR fill", "set_xor_mode\nfill_rect 90 90 140 130\n", 0},
        {"zoom and origin", "set_viewport_origin 20 30\nset_zoom 2\nfill_rect 100 100 200 160\nline 0 0 400 0\n", 0},
        {"stroke text", "stroke_text_cstr 40 \"Mg-7\\xC1\" 300 400 3\n", 0},
        {"vertical stroke text", "stroke_text \"AB\" 600 40 -2\n", 0},
        {"stroke text in XOR mode", "set_xor_mode\nstroke_text \"XOR\" 100 120 4\n", 0},
        {"bus lines at divisor 1", "bus_line 10 200 300 260\nbus_line 50 300 50 400\nbus_line 200 300 260 360\n", 0},
        // Cut at the window's edge, one stroke passes near a tie.
        {"bus lines at divisor 2", "set_zoom 2\nbus_line 400 400 900 700\nbus_line_rel -300 0\n", 1},
        {"wide band outline", "wide_line 300 150 500 220 9 0\n", 0},
        {"bitmap text and identification", "text \"pixels\" 50 300\nshow_identification\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string calls = std::string("enter_graphics 4\nset_clip_window 0 0 639 479\n") +
                                  "fill_rect 80 80 180 120\nline 0 98 639 98\n" + c.calls;
        const host::CallLog log = test::log_of(test::script_text(calls));
        const std::vector<uint8_t> screen = host::replay_log(log, log.records.size()).frame_buffer;
        const Rendered r = render(log);
        EXPECT_TRUE(r.well_formed);
        ASSERT_EQ(r.frame_buffer.size(), screen.size());
        EXPECT_LE(compare(screen, r.frame_buffer).differing, c.tolerance);
    }
}

// Whole drawings, with the tolerance each needs: none for lines and
// rectangles; 0.5% of the ink for every glyph of both fonts (exact today,
// the margin for strokes that pass near a tie); 1% for a tangle of long
// lines; 2% where circles, obrounds, wide bands and thick arcs, curves and
// polygons near the driver's midpoint steps and spans, make much of the ink.
struct Drawing {
    const char* name;
    const char* source;  // a script of the sources, or "" for the busy log
    double percent_of_ink;
};

class SvgDrawing : public ::testing::TestWithParam<Drawing> {};

TEST_P(SvgDrawing, RendersAsTheScreen) {
    const Drawing& d = GetParam();
    const host::CallScript script = *d.source ? test::source_script(d.source) : test::busy_script();
    const host::CallLog log = test::log_of(script);
    expect_matches(log, d.percent_of_ink);
    if (std::string(d.name) == "demo") expect_matches(log, d.percent_of_ink, true);  // black on white
}

INSTANTIATE_TEST_SUITE_P(Examples, SvgDrawing,
                         ::testing::Values(Drawing{"demo", "examples/demo.calls", 2},
                                           Drawing{"fonts", "examples/fonts.calls", 0.5},
                                           Drawing{"lines_rects", "tests/data/lines_rects.calls", 0},
                                           Drawing{"shapes", "examples/shapes.calls", 2},
                                           Drawing{"arcs_cursor", "examples/arcs_cursor.calls", 2},
                                           Drawing{"busy", "", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Shapes painted alike are merged into few paths; the order that matters
// stays: what XOR draws after OR toggles the OR ink under it, clearing
// covers what came before, and OR after XOR sets over the toggled pixels.
// Lines and rectangles, so the rendering is the screen pixel for pixel.
TEST(Svg, MergedRunsKeepTheOrderOfOrXorAndClearing) {
    struct Case {
        const char* name;
        const char* calls;
    };
    const Case cases[] = {
        {"XOR after OR toggles the ink under it",
         "fill_rect 100 100 300 200\nline 50 150 350 150\nline 60 60 500 400\n"
         "set_xor_mode\nfill_rect 200 50 400 250\nline 0 120 639 120\nline 250 0 250 479\nline 90 300 400 20\n"
         "set_or_mode\nline 60 70 500 70\nfill_rect 220 80 260 110\n"
         "set_xor_mode\nfill_rect 210 75 270 120\nline 210 95 270 95\ndashed_line 100 230 500 230\n"},
        {"clearing between runs",
         "fill_rect 50 50 350 250\nline 0 100 639 100\nclear_rect 100 80 200 300\nline 20 20 300 300\n"
         "clear_rect 120 120 140 140\nset_xor_mode\nfill_rect 90 90 260 160\nclear_rect 150 95 170 155\n"
         "line 80 110 280 110\n"},
        {"inverting in OR mode between OR runs",
         "fill_rect 300 300 500 400\nline 280 350 520 350\ninvert_rect 350 280 450 420\nline 290 310 510 390\n"
         "invert_rect 360 290 440 410\nfill_rect 390 330 410 370\n"},
        {"XOR twice leaves the screen as it was",
         "fill_rect 10 10 200 100\nset_xor_mode\nline 0 50 300 60\nfill_rect 50 20 150 200\nline 0 50 300 60\n"
         "fill_rect 50 20 150 200\nline 5 5 5 300\nline 5 5 5 300\n"},
        {"a change of mapping between XOR shapes",
         "fill_rect 120 120 180 260\nset_xor_mode\nfill_rect 100 100 200 200\nset_viewport_origin 10 10\nset_zoom 2\n"
         "fill_rect 150 150 450 450\nline 0 300 600 300\nset_zoom 1\nset_viewport_origin 0 0\nline 90 150 300 150\n"},
        {"pictures between and within runs",
         "fill_rect 40 40 240 80\ntext \"bitmap text\" 50 70\nset_xor_mode\ntext \"toggled\" 60 60\n"
         "line 30 60 300 60\ntext \"again\" 100 200\nset_or_mode\nline 30 62 300 62\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::CallLog log =
            test::log_of(test::script_text(std::string("enter_graphics 4\nset_clip_window 0 0 639 479\n") + c.calls));
        const std::vector<uint8_t> screen = host::replay_log(log, log.records.size()).frame_buffer;
        const Rendered r = render(log);
        EXPECT_TRUE(r.well_formed);
        ASSERT_EQ(r.frame_buffer.size(), screen.size());
        EXPECT_EQ(compare(screen, r.frame_buffer).differing, 0u);
    }
}

// Runs of one write mode are a few paths, not an element a shape, and
// nothing blends where nothing is drawn in XOR.
TEST(Svg, RunsAreFewPathsAndOrDrawingDoesNotBlend) {
    std::string calls = "enter_graphics 4\nset_clip_window 0 0 639 479\n";
    for (int i = 0; i < 60; ++i) {
        const int x = (i % 10) * 60 + 5, y = (i / 10) * 70 + 5;
        calls += "fill_rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 20) + " " +
                 std::to_string(y + 20) + "\nline " + std::to_string(x) + " " + std::to_string(y + 30) + " " +
                 std::to_string(x + 50) + " " + std::to_string(y + 60) + "\n";
    }
    const host::CallLog or_log = test::log_of(test::script_text(calls));
    const std::string or_svg = host::render_svg(or_log, or_log.records.size());
    EXPECT_EQ(count_of(or_svg, "mix-blend-mode"), 0u);
    EXPECT_LE(count_of(or_svg, "<path"), 2u);  // the shapes share no tile: one path
    const host::CallLog xor_log = test::log_of(test::script_text(calls + "set_xor_mode\n" + calls.substr(calls.find("fill_rect"))));
    const std::string xor_svg = host::render_svg(xor_log, xor_log.records.size());
    EXPECT_GE(count_of(xor_svg, "mix-blend-mode"), 1u);
    EXPECT_LE(count_of(xor_svg, "<path"), 4u);
    expect_matches(xor_log, 0);
}

// A generated drawing of every kind of shape and many changes of the write
// mode (tools/mixed_calls.awk, as the speed report renders it at 20,000
// calls): curves make much of it.
TEST(Svg, AMixedDrawingStaysWithinTolerance) {
    const std::string command = "awk -v n=600 -f '" + std::string(MCGA_SOURCE_DIR) + "/tools/mixed_calls.awk'";
    std::string text;
    FILE* in = popen(command.c_str(), "r");
    ASSERT_NE(in, nullptr);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
    ASSERT_EQ(pclose(in), 0);
    ASSERT_EQ(count_of(text, "\n"), 600u);
    const host::CallLog log = test::log_of(test::script_text(text, "mixed.calls"));
    expect_matches(log, 2);
}

// A log recorded by the recording image gives the SVG of its script.
TEST(Svg, OfARecordedLog) {
    const host::CallScript script = test::source_script("examples/demo.calls");
    const host::CallLog recorded = host::read_call_log(test::record_on_emulator(script).log);
    ASSERT_EQ(recorded.error, "");
    EXPECT_EQ(host::render_svg(recorded, recorded.records.size()),
              host::render_svg(test::log_of(script), test::log_of(script).records.size()));
}

}  // namespace
