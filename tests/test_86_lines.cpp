// Lines on the image MCGA640.DRV: the outcode and Cohen-Sutherland
// routines called with registers and compared with the C++ functions over
// tables of windows and segments (differences beyond 16 bits, points on
// the edges, the extremes of the 16-bit range), then the line, dashed line
// and bus line entries over tables of cases run on the native build and on
// the image, where DualSession compares the whole frame buffer, the
// DriverState (current position included) and memory after every call.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "draw_support.h"
#include "emu/emulator86.h"
#include "lines/line_clip.h"

namespace {

using drawtest::w;
using test::DualSession;
using Regs = host::EmulatorEngine::Registers86;

uint16_t symbol(const char* name) { return host::image86().symbol(name); }

bool image_has(const char* name) {
    for (uint8_t n = 0; n < mcga::kEntryCount; ++n)
        if (std::string(mcga::kEntryTable[n].name) == name) return host::image86().implemented[n];
    return false;
}

struct Window {
    int xmin, ymin, xmax, ymax;
};

// Windows of every shape a caller can set that holds a point: ordinary,
// one point, one row or column, touching the ends of the 16-bit range, the
// whole range.
const Window kWindows[] = {
    {0, 0, 639, 479},          {10, 20, 300, 200},        {-50, -40, 50, 40},      {7, 7, 7, 7},
    {-100, 5, 100, 5},         {5, -100, 5, 100},         {-32768, -32768, 32767, 32767},
    {32000, 32000, 32767, 32767}, {-32768, -32768, -32000, -32000}, {-32768, 0, 32767, 0}};

std::string text(const Window& c) {
    return "window " + std::to_string(c.xmin) + "," + std::to_string(c.ymin) + " .. " + std::to_string(c.xmax) + "," +
           std::to_string(c.ymax);
}

// The segments for a window: corners and edges, points just outside them,
// axis-parallel lines, the 16-bit extremes, and seeded random points near
// and far.
std::vector<mcga::Segment> segments_for(const Window& c, std::mt19937& rng) {
    const int xs[] = {c.xmin - 1, c.xmin, c.xmax, c.xmax + 1, -32768, 32767, (c.xmin + c.xmax) / 2};
    const int ys[] = {c.ymin - 1, c.ymin, c.ymax, c.ymax + 1, -32768, 32767, (c.ymin + c.ymax) / 2};
    auto v = [](int n) { return static_cast<int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n); };
    std::vector<mcga::Segment> out;
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b)
            for (int e = 0; e < 7; e += 2)
                out.push_back({v(xs[a]), v(ys[b]), v(xs[e]), v(ys[(a + b + e) % 7])});
    std::uniform_int_distribution<int> any(-32768, 32767), near_x(c.xmin - 400, c.xmax + 400),
        near_y(c.ymin - 400, c.ymax + 400);
    for (int i = 0; i < 400; ++i) {
        if (i % 3 == 0) out.push_back({v(any(rng)), v(any(rng)), v(any(rng)), v(any(rng))});
        else out.push_back({v(near_x(rng)), v(near_y(rng)), v(near_x(rng)), v(near_y(rng))});
    }
    return out;
}

TEST(Image86LineClip, OutcodeAndClipSegmentAgreeWithTheCppFunctions) {
    DualSession d;
    d.install();
    std::mt19937 rng(2886);
    for (const Window& c : kWindows) {
        SCOPED_TRACE(text(c));
        d.call("set_clip_window", {w(c.xmin), w(c.ymin), w(c.xmax), w(c.ymax)});
        mcga::DriverState s{};
        s.clip_xmin = static_cast<int16_t>(c.xmin);
        s.clip_ymin = static_cast<int16_t>(c.ymin);
        s.clip_xmax = static_cast<int16_t>(c.xmax);
        s.clip_ymax = static_cast<int16_t>(c.ymax);
        int kept = 0, cut = 0;
        for (const mcga::Segment& g : segments_for(c, rng)) {
            const std::string what = "segment " + std::to_string(g.x1) + "," + std::to_string(g.y1) + " to " +
                                     std::to_string(g.x2) + "," + std::to_string(g.y2);
            Regs in;
            in.cx = w(g.x1);
            in.dx = w(g.y1);
            in.si = 0x5151;
            in.di = 0xD1D1;
            const Regs code = d.emulator().call_near86(symbol("outcode"), in);
            EXPECT_EQ(code.ax & 0xFF, mcga::outcode(s, g.x1, g.y1)) << what;
            EXPECT_EQ(code.si, 0x5151);
            EXPECT_EQ(code.di, 0xD1D1);

            mcga::Segment want = g;
            const bool kept_cpp = mcga::clip_segment(s, want);
            in = Regs{};
            in.ax = w(g.x1);
            in.bx = w(g.y1);
            in.cx = w(g.x2);
            in.dx = w(g.y2);
            const Regs got = d.emulator().call_near86(symbol("clip_segment"), in);
            ASSERT_EQ(!got.carry, kept_cpp) << what;
            if (!kept_cpp) continue;
            ++kept;
            if (want.x1 != g.x1 || want.y1 != g.y1 || want.x2 != g.x2 || want.y2 != g.y2) ++cut;
            EXPECT_EQ(static_cast<int16_t>(got.ax), want.x1) << what;
            EXPECT_EQ(static_cast<int16_t>(got.bx), want.y1) << what;
            EXPECT_EQ(static_cast<int16_t>(got.cx), want.x2) << what;
            EXPECT_EQ(static_cast<int16_t>(got.dx), want.y2) << what;
        }
        // Each window's table reaches the cutting passes, not only the
        // inside and the rejected segments (nothing lies outside the whole range).
        if (c.xmin > -32768 || c.ymin > -32768 || c.xmax < 32767 || c.ymax < 32767) {
            EXPECT_GT(cut, 0);
        }
        EXPECT_GT(kept, cut);
    }
    d.expect_same_state();
}

// ---- the entries, on both builds

struct Setting {
    const char* what;
    Window clip;
    int ox, oy;
    uint16_t zoom;
};

// The mapping of each case: divisor 1 with the screen window, an origin
// that throws lines partly off the screen, divisors 2 (bus lines still
// three strokes), 3 (one stroke) and a large one, an empty window.
const Setting kSettings[] = {
    {"screen", {0, 0, 639, 479}, 0, 0, 1},
    {"window, origin", {-100, -80, 400, 300}, 150, 120, 1},
    {"origin throws off the screen", {0, 0, 2000, 2000}, -300, -200, 1},
    {"divisor 2", {-200, -200, 900, 900}, 20, 10, 2},
    {"divisor 3", {-300, -300, 1500, 1200}, 5, 5, 3},
    {"divisor 150, one device pixel", {0, 0, 30000, 30000}, 300, 200, 150},
    {"empty window", {10, 10, 5, 100}, 0, 0, 1},
    {"window at the range's end", {32000, -32768, 32767, -32000}, 0, 0, 1},
};

struct LineCase {
    int x1, y1, x2, y2;
};

// World lines for the settings above: inside, crossing edges and corners,
// axis-parallel either way, single points, 16-bit extremes and lines whose
// differences wrap.
const LineCase kLines[] = {
    {10, 10, 200, 150},     {200, 150, 10, 10},       {50, 300, 50, 20},       {50, 20, 50, 300},
    {400, 60, 20, 60},      {20, 60, 400, 60},        {30, 30, 30, 30},        {-500, 240, 1200, 250},
    {320, -900, 330, 1400}, {-32768, -32768, 32767, 32767}, {32767, -32768, -32768, 32767},
    {-32768, 100, 32767, 100}, {100, 32767, 100, -32768}, {-10, -10, 700, 500},  {639, 0, 0, 479},
    {100, 100, 105, 400},   {100, 100, 400, 105},     {100, 100, 300, 300},    {300, 100, 100, 300},
    {32100, -32700, 32600, -32100}, {32767, 32767, 32767, 32767}, {-2000, 50, 30000, 60},
    // Axis-parallel lines wholly beyond one edge, each side, and their ends on the edge.
    {50, -900, 50, -800},   {50, 5000, 50, 4000},     {-900, 50, -800, 50},    {5000, 50, 4000, 50},
    {-100, -80, -100, -300}, {400, 300, 400, 900},    {-300, -80, -100, -80},  {400, 300, 900, 300},
};

struct Lines86 : ::testing::Test {
    DualSession s;

    void SetUp() override {
        // Anything the 8086 would run differently from the emulator stops the call.
        s.install();
        drawtest::acquire_memory(s, 200);
    }
    void set(const Setting& g, bool xor_mode) {
        s.call("set_clip_window", {w(g.clip.xmin), w(g.clip.ymin), w(g.clip.xmax), w(g.clip.ymax)});
        s.call("set_viewport_origin", {w(g.ox), w(g.oy)});
        s.call("set_zoom", {g.zoom});
        s.call(xor_mode ? "set_xor_mode" : "set_or_mode", {});
    }
    // Every line of kLines through `draw` under every setting and both write
    // modes, the screen cleared for each setting and compared after every
    // call. Returns the pixels lit over all settings (not all may be 0).
    template <class Draw>
    int run_table(Draw draw) {
        int lit = 0;
        for (const Setting& g : kSettings) {
            for (bool xor_mode : {false, true}) {
                SCOPED_TRACE(std::string(g.what) + (xor_mode ? ", xor" : ", or"));
                s.clear_screen();
                set(g, xor_mode);
                for (const LineCase& l : kLines) {
                    SCOPED_TRACE("line " + std::to_string(l.x1) + "," + std::to_string(l.y1) + " to " +
                                 std::to_string(l.x2) + "," + std::to_string(l.y2));
                    draw(l);
                    if (::testing::Test::HasFailure()) return lit;
                }
                lit += s.lit_pixels();
            }
        }
        return lit;
    }
};

#define REQUIRE_ENTRIES(...)                                                                    \
    for (const char* name : {__VA_ARGS__})                                                      \
        if (!image_has(name)) GTEST_SKIP() << "MCGA640.DRV has no entry " << name << ""

TEST_F(Lines86, SolidLinesAbsoluteAndRelative) {
    REQUIRE_ENTRIES("line", "line_rel");
    EXPECT_GT(run_table([&](const LineCase& l) { s.call("line", {w(l.x1), w(l.y1), w(l.x2), w(l.y2)}); }), 0);
    EXPECT_GT(run_table([&](const LineCase& l) {
                  s.call("move_to", {w(l.x1), w(l.y1)});
                  s.call("line_rel", {w(l.x2 - l.x1), w(l.y2 - l.y1)});
                  // From where that left the position, back by another delta.
                  s.call("line_rel", {w(l.y1 - l.x2), w(l.x1 - l.y2)});
              }),
              0);
}

TEST_F(Lines86, DashedLinesAbsoluteAndRelative) {
    REQUIRE_ENTRIES("dashed_line", "dashed_line_rel");
    EXPECT_GT(run_table([&](const LineCase& l) { s.call("dashed_line", {w(l.x1), w(l.y1), w(l.x2), w(l.y2)}); }), 0);
    EXPECT_GT(run_table([&](const LineCase& l) {
                  s.call("move_to", {w(l.x1), w(l.y1)});
                  s.call("dashed_line_rel", {w(l.x2 - l.x1), w(l.y2 - l.y1)});
                  s.call("dashed_line_rel", {w(l.y1 - l.x2), w(l.x1 - l.y2)});
              }),
              0);
}

TEST_F(Lines86, BusLinesOfEveryDirectionClassAndDivisor) {
    REQUIRE_ENTRIES("bus_line", "bus_line_rel");
    EXPECT_GT(run_table([&](const LineCase& l) { s.call("bus_line", {w(l.x1), w(l.y1), w(l.x2), w(l.y2)}); }), 0);
    // The direction classes around one point: steep, shallow and both
    // diagonals, each way, and the axis-parallel ones.
    EXPECT_GT(run_table([&](const LineCase& l) {
                  s.call("move_to", {w(l.x1), w(l.y1)});
                  for (const LineCase& d : {LineCase{0, 0, 7, 30}, LineCase{0, 0, -30, 7}, LineCase{0, 0, 20, 20},
                                            LineCase{0, 0, -20, 20}, LineCase{0, 0, 0, -25}, LineCase{0, 0, 25, 0},
                                            LineCase{0, 0, -32768, 1}, LineCase{0, 0, 0, 0}})
                      s.call("bus_line_rel", {w(d.x2), w(d.y2)});
              }),
              0);
}

// Seeded calls of all six entries with end points near the window's edges,
// anywhere in the 16-bit range now and then, under every setting; every
// call is compared on both builds.
TEST_F(Lines86, SeededCallsNearTheEdgesOfEveryWindow) {
    REQUIRE_ENTRIES("line", "line_rel", "dashed_line", "dashed_line_rel", "bus_line", "bus_line_rel");
    const char* absolute[] = {"line", "dashed_line", "bus_line"};
    const char* relative[] = {"line_rel", "dashed_line_rel", "bus_line_rel"};
    std::mt19937 rng(1986);
    int lit = 0;
    for (const Setting& g : kSettings) {
        for (bool xor_mode : {false, true}) {
            SCOPED_TRACE(std::string(g.what) + (xor_mode ? ", xor" : ", or"));
            s.clear_screen();
            set(g, xor_mode);
            std::uniform_int_distribution<int> any(-32768, 32767), pick(0, 5), offset(-3, 3), edge(0, 3);
            auto near = [&](int lo, int hi) {
                const int e = edge(rng);
                const int v = e == 0 ? lo : e == 1 ? hi : e == 2 ? (lo + hi) / 2 : any(rng);
                return static_cast<int16_t>(v + offset(rng));
            };
            for (int i = 0; i < 120; ++i) {
                const int16_t x1 = near(g.clip.xmin, g.clip.xmax), y1 = near(g.clip.ymin, g.clip.ymax);
                const int16_t x2 = near(g.clip.xmin, g.clip.xmax), y2 = near(g.clip.ymin, g.clip.ymax);
                const int k = pick(rng);
                if (k < 3) {
                    s.call(absolute[k], {w(x1), w(y1), w(x2), w(y2)});
                } else {
                    // Relative from where the last call ended, short or long.
                    const bool small = i % 2 == 0;
                    s.call(relative[k - 3], {w(small ? offset(rng) * 7 : x2 - x1), w(small ? offset(rng) * 5 : y2 - y1)});
                }
                if (::testing::Test::HasFailure()) return;
            }
            lit += s.lit_pixels();
        }
    }
    EXPECT_GT(lit, 0);
}

}  // namespace
