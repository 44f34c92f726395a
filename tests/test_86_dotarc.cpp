// Dot grids and thick arcs on the image MCGA640.DRV against the native
// build: every call runs on both (DualSession on MCGA640.DRV), which compare
// the whole frame buffer, the DOS blocks (the SpanTable among them) and the
// DriverState after each call. The cases are the edges of both entries; the
// internal routines (the dot-grid rasteriser, the square root) are called
// with registers and compared with their C++ functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "curves/integer_sqrt.h"
#include "draw_support.h"
#include "dual_session.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"
#include "raster/dot_raster.h"
#include "raster/write_mode.h"

namespace {

using test::DualSession;
using Regs = host::EmulatorEngine::Registers86;

uint16_t w(int v) { return static_cast<uint16_t>(v); }
uint16_t symbol(const char* name) { return host::image86().symbol(name); }

// The drawing state a case starts from.
struct DrawSetup {
    int xmin, ymin, xmax, ymax;  // clip window
    int ox, oy;                  // viewport origin
    int zoom;                    // divisor (a ZoomTable for up to 200 is taken first)
    bool xor_mode;
};

void prepare(DualSession& d, const DrawSetup& s) {
    d.install();
    drawtest::acquire_memory(d, 200);
    d.call("set_clip_window", {w(s.xmin), w(s.ymin), w(s.xmax), w(s.ymax)});
    d.call("set_viewport_origin", {w(s.ox), w(s.oy)});
    d.call("set_zoom", {w(s.zoom)});
    ASSERT_EQ(d.native().call("get_zoom", {}).ax, w(s.zoom)) << "the divisor is taken";
    if (s.xor_mode) d.call("set_xor_mode", {});
}

size_t lit_pixels(const std::vector<uint8_t>& fb) {
    size_t n = 0;
    for (uint8_t b : fb) n += static_cast<size_t>(__builtin_popcount(b));
    return n;
}

// ---- dot grids

struct GridCall {
    int spacing, ox, oy;  // ox = oy = -1000: dot_grid (entry 25), else dot_grid_offset
};
constexpr int kPlain = -1000;

struct GridCase {
    const char* name;
    DrawSetup setup;
    std::vector<GridCall> calls;
    size_t lit;  // pixels lit afterwards on the native build (0: refused)
};

const std::vector<GridCase>& grid_cases() {
    const DrawSetup screen{0, 0, 639, 479, 0, 0, 1, false};
    const DrawSetup small{0, 0, 100, 50, 0, 0, 1, false};
    static const std::vector<GridCase> all = {
        {"11 by 6 dots, both edges", small, {{10, kPlain, kPlain}}, 66},
        {"a window 95 wide: 10 a row", {0, 0, 95, 50, 0, 0, 1, false}, {{10, kPlain, kPlain}}, 60},
        {"from the origin, not the corner", {200, 100, 295, 150, 30, 41, 1, false}, {{10, kPlain, kPlain}}, 60},
        {"spacing beyond the window", small, {{101, kPlain, kPlain}}, 1},
        {"unsigned spacing", small, {{65535, kPlain, kPlain}}, 1},
        {"a one-point window", {7, 9, 7, 9, 300, 200, 1, false}, {{1, kPlain, kPlain}}, 1},
        {"offset grid", small, {{10, 5, 5}}, 50},
        {"offset at the far corner", small, {{10, 100, 50}}, 1},
        {"offset beyond the width or height", small, {{10, 101, 0}, {10, 0, 51}}, 0},
        {"divisor 3: the step truncated once", {0, 0, 100, 50, 20, 10, 3, false}, {{10, kPlain, kPlain}}, 66},
        {"divisor 3, offset", {0, 0, 100, 50, 20, 10, 3, false}, {{10, 5, 8}}, 50},
        {"step 0, OR", {0, 0, 100, 50, 20, 10, 3, false}, {{2, kPlain, kPlain}}, 1},
        {"step 0, XOR, 51 by 26 dots: even", {0, 0, 100, 50, 20, 10, 3, true}, {{2, kPlain, kPlain}}, 0},
        {"step 0, XOR, 51 by 25 dots: odd", {0, 0, 100, 48, 21, 10, 3, true}, {{2, kPlain, kPlain}}, 1},
        {"step 0, XOR, 1 by 1", {0, 0, 0, 0, 639, 479, 3, true}, {{2, kPlain, kPlain}}, 1},
        {"spacing 0", small, {{0, kPlain, kPlain}, {0, 1, 1}}, 0},
        {"negative offsets", small, {{10, -1, 0}, {10, 0, -1}, {10, -32768, -32768}}, 0},
        {"the last dot on the last column and row", {0, 0, 100, 50, 539, 429, 1, false}, {{10, kPlain, kPlain}}, 66},
        {"the last dot one column off", {0, 0, 100, 50, 540, 0, 1, false}, {{10, kPlain, kPlain}}, 0},
        {"the last dot one row off", {0, 0, 100, 50, 0, 430, 1, false}, {{10, kPlain, kPlain}}, 0},
        {"the first dot left of the screen", {0, 0, 100, 50, -1, 0, 1, false}, {{10, kPlain, kPlain}}, 0},
        {"the first dot above the screen", {0, 0, 100, 50, 0, -5, 1, false}, {{10, 5, 5}}, 50},
        {"the first dot still above the screen", {0, 0, 100, 50, 0, -6, 1, false}, {{10, 5, 5}}, 0},
        {"the first dot beyond the screen", {0, 0, 0, 0, 640, 0, 1, false}, {{1, kPlain, kPlain}}, 0},
        {"the offset brought back by the origin", {0, 0, 32767, 10, -32767, 0, 1, false}, {{1, 32767, 0}}, 11},
        {"the offset past 32767 with the origin", {0, 0, 32767, 10, 100, 0, 1, false}, {{1, 32767, 0}}, 0},
        {"a window of 65536 columns wraps to -1", {-32768, 0, 32767, 10, 0, 0, 1, false}, {{65535, kPlain, kPlain}}, 0},
        {"offset 32767 over the whole range", {-32768, 0, 32767, 10, 0, 0, 1, false}, {{20000, 32767, 0}}, 0},
        {"a dot count past the screen, stepping 0", {0, 0, 30000, 30000, 5, 5, 150, false}, {{100, kPlain, kPlain}}, 1},
        {"a dot count past the screen, stepping 2", {0, 0, 32767, 10, 0, 0, 1, false}, {{2, kPlain, kPlain}}, 0},
        {"XOR twice restores", {3, 3, 300, 200, 3, 3, 1, true}, {{7, kPlain, kPlain}, {7, kPlain, kPlain}}, 0},
        {"OR twice is once", {3, 3, 300, 200, 3, 3, 1, false}, {{7, kPlain, kPlain}, {7, kPlain, kPlain}}, 43 * 29},
        {"full window, spacing 4", screen, {{4, kPlain, kPlain}}, 160 * 120},
        {"divisor 40000 (nothing in the table): step 1", {0, 0, 30000, 30000, 5, 5, 40000, false},
         {{65535, kPlain, kPlain}}, 1},
        {"divisor 40000: step 0, 2 by 2 dots, XOR", {0, 0, 30000, 30000, 5, 5, 40000, true}, {{20000, kPlain, kPlain}}, 0},
    };
    return all;
}

TEST(Image86DotGrid, EdgeCasesAgreeWithTheNativeBuild) {
    for (const GridCase& c : grid_cases()) {
        SCOPED_TRACE(c.name);
        DualSession d;
        prepare(d, c.setup);
        for (const GridCall& g : c.calls) {
            if (g.ox == kPlain) d.call("dot_grid", {w(g.spacing)});
            else d.call("dot_grid_offset", {w(g.spacing), w(g.ox), w(g.oy)});
        }
        EXPECT_EQ(lit_pixels(d.frame_buffer()), c.lit);
        d.expect_same_state();
    }
}

// Every spacing up to 40 (so every phase count and stride), at every bit
// position of the first dot, OR over a lit pattern and XOR over it.
TEST(Image86DotGrid, EverySpacingAndStartBitAgrees) {
    for (int mode = 0; mode < 2; ++mode) {
        DualSession d;
        prepare(d, {0, 0, 200, 90, 0, 0, 1, mode == 1});
        d.call("fill_rect", {20, 20, 150, 60});
        for (int spacing = 1; spacing <= 40; ++spacing) {
            SCOPED_TRACE("spacing " + std::to_string(spacing) + (mode ? " XOR" : " OR"));
            const int bit = spacing % 8;
            d.call("set_viewport_origin", {w(bit + 8 * (spacing % 5)), w(spacing % 7)});
            d.call("dot_grid_offset", {w(spacing), w(spacing % 3), w(spacing % 4)});
            if (spacing % 8 == 0) d.expect_same_state();
        }
        d.expect_same_state();
    }
}

// The rasteriser alone, with registers, against mcga::dot_grid_raster.
TEST(Image86DotGrid, RasterVariantsAgreeWithTheCppRaster) {
    DualSession d;
    d.install();
    std::mt19937 rng(25);
    for (int i = 0; i < 300; ++i) {
        const bool xor_mode = i % 2 == 1;
        // The first 40 calls: steps 0 .. 19, each in both modes.
        const uint16_t step = static_cast<uint16_t>(i < 40 ? i / 2 : std::uniform_int_distribution<int>(0, 90)(rng));
        const int16_t x0 = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 639)(rng));
        const int16_t y0 = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 479)(rng));
        // Counts that keep every dot on the screen (any counts at step 0).
        const int max_nx = step ? (639 - x0) / step + 1 : 700, max_ny = step ? (479 - y0) / step + 1 : 500;
        const uint16_t nx = static_cast<uint16_t>(std::uniform_int_distribution<int>(1, max_nx)(rng));
        const uint16_t ny = static_cast<uint16_t>(std::uniform_int_distribution<int>(1, max_ny)(rng));
        SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(x0) + "," + std::to_string(y0) + ", " +
                     std::to_string(nx) + " by " + std::to_string(ny));
        {
            pcmodel::CurrentMachine current(d.machine());
            if (xor_mode) mcga::dot_grid_raster<mcga::XorWrite>(x0, y0, step, nx, ny);
            else mcga::dot_grid_raster<mcga::OrWrite>(x0, y0, step, nx, ny);
        }
        Regs in;
        in.cx = static_cast<uint16_t>(x0);
        in.dx = static_cast<uint16_t>(y0);
        in.ax = nx;
        in.di = ny;
        in.si = step;
        in.bp = 0xB0B0;
        const Regs out = d.emulator().call_near86(symbol(xor_mode ? "dot_grid_xor" : "dot_grid_or"), in);
        EXPECT_EQ(out.bp, 0xB0B0);
        if (i % 25 == 0) d.expect_same_state();
    }
    d.expect_same_state();
}

// One routine serves both variants and lays every grid through its row
// pattern: every pattern length from 1 to 80 bytes (so an odd or even word
// count, a lone word before the pairs and a byte after them), at every
// start bit and steps 1 .. 8, one to five rows, in both variants over what
// the calls before left; then steps too far apart for a second dot or row.
TEST(Image86DotGrid, EveryPatternLengthInBothVariants) {
    DualSession d;
    d.install();
    struct Call {
        uint16_t x0, y0, step, nx, ny;
    };
    std::vector<Call> calls;
    for (int len = 1; len <= 80; ++len) {
        const int bit = len % 8, step = 1 + len % 8;
        const int nx = (8 * len - 1 - bit) / step + 1;  // (nx - 1) step + bit on the pattern's last byte
        const int x0 = 8 * ((80 - len) * (len % 3) / 2) + bit;
        calls.push_back({w(x0), w(len % 7), w(step), w(nx), w(1 + len % 5)});
    }
    for (const uint16_t step : {480, 640, 1000, 32768, 65535}) calls.push_back({w(step % 631), 478, step, 1, 1});
    calls.push_back({5, 0, 479, 1, 2});
    for (const bool xor_mode : {false, true}) {
        for (const Call& c : calls) {
            SCOPED_TRACE(std::string(xor_mode ? "XOR" : "OR") + ", step " + std::to_string(c.step) + " at " +
                         std::to_string(c.x0) + "," + std::to_string(c.y0) + ", " + std::to_string(c.nx) + " by " +
                         std::to_string(c.ny));
            {
                pcmodel::CurrentMachine current(d.machine());
                if (xor_mode) mcga::dot_grid_raster<mcga::XorWrite>(c.x0, c.y0, c.step, c.nx, c.ny);
                else mcga::dot_grid_raster<mcga::OrWrite>(c.x0, c.y0, c.step, c.nx, c.ny);
            }
            Regs in;
            in.cx = c.x0;
            in.dx = c.y0;
            in.ax = c.nx;
            in.di = c.ny;
            in.si = c.step;
            in.bp = 0x5A5A;
            const Regs out = d.emulator().call_near86(symbol(xor_mode ? "dot_grid_xor" : "dot_grid_or"), in);
            EXPECT_EQ(out.bp, 0x5A5A);
            d.expect_same_state();
        }
    }
    EXPECT_GT(lit_pixels(d.frame_buffer()), 0u);
}

}  // namespace

// ---- thick arcs

struct Arc {
    int xc, yc, x1, y1, x2, y2, r, w;
};

struct ArcCase {
    const char* name;
    DrawSetup setup;
    std::vector<Arc> arcs;
    bool draws;  // whether the native build lights any pixel
};

void arc(DualSession& d, const Arc& a) {
    d.call("thick_arc", {w(a.xc), w(a.yc), w(a.x1), w(a.y1), w(a.x2), w(a.y2), w(a.r), w(a.w)});
}

const std::vector<ArcCase>& arc_cases() {
    const DrawSetup screen{0, 0, 639, 479, 0, 0, 1, false};
    const DrawSetup screen_xor{0, 0, 639, 479, 0, 0, 1, true};
    static const std::vector<ArcCase> all = {
        {"a sector between two rays", screen, {{100, 100, 110, 90, 110, 110, 8, 7}}, true},
        {"two vertical rays, the right half", screen, {{100, 100, 100, 90, 100, 110, 8, 5}}, true},
        {"two vertical rays, the left half", screen, {{100, 100, 100, 110, 100, 90, 8, 5}}, true},
        {"both halves, XOR", screen_xor,
         {{100, 100, 100, 90, 100, 110, 8, 5}, {100, 100, 100, 110, 100, 90, 8, 5}}, true},
        {"opposite sides", screen, {{100, 100, 110, 90, 90, 110, 8, 7}, {100, 100, 90, 90, 110, 110, 8, 7}}, false},
        {"one ray vertical", screen, {{200, 200, 200, 150, 260, 230, 30, 9}, {200, 200, 200, 150, 140, 230, 30, 9}}, true},
        {"both direction points at the centre", screen, {{100, 100, 100, 100, 100, 100, 8, 7}}, true},
        {"w 0, 1 and 2", screen,
         {{100, 100, 110, 90, 110, 110, 8, 0}, {200, 100, 210, 90, 210, 110, 8, 1}, {300, 100, 310, 90, 310, 110, 8, 2}},
         true},
        {"negative w: a smaller outer radius", screen,
         {{100, 300, 110, 290, 110, 310, 20, -5}, {200, 300, 210, 290, 210, 310, 20, -32768}}, true},
        {"r 0 and negative", screen, {{100, 100, 110, 90, 110, 110, 0, 7}, {100, 100, 110, 90, 110, 110, -5, 7}}, false},
        {"w leaving no outer radius", screen, {{100, 100, 110, 90, 110, 110, 8, -9}, {100, 100, 110, 90, 110, 110, 8, -32768}},
         false},
        {"xc + R0 = xmin - 1: rejected", {200, 0, 639, 479, 0, 0, 1, false}, {{187, 100, 187, 100, 187, 100, 8, 5}}, false},
        {"xc + R0 = xmin: traced", {200, 0, 639, 479, 0, 0, 1, false}, {{188, 100, 188, 100, 188, 100, 8, 5}}, true},
        {"rejected on every side", {100, 100, 300, 300, 0, 0, 1, false},
         {{80, 200, 90, 190, 90, 210, 8, 5}, {320, 200, 330, 190, 330, 210, 8, 5}, {200, 80, 210, 70, 210, 90, 8, 5},
          {200, 320, 210, 310, 210, 330, 8, 5}},
         false},
        {"flat edges: rays near the horizontal", screen,
         {{100, 200, 300, 203, 300, 190, 40, 60}, {500, 200, 300, 197, 300, 215, 40, 60}}, true},
        {"edges toward smaller values", screen, {{300, 300, 340, 260, 260, 250, 30, 25}, {300, 300, 260, 340, 250, 260, 30, 25}},
         true},
        {"rows 100 to 579 of the window", {0, 100, 639, 579, 0, 0, 1, false}, {{320, 560, 300, 500, 280, 620, 40, 11}},
         true},
        {"origin y 30: rows past 449 not traced", {0, 0, 639, 479, 0, 30, 1, false}, {{300, 440, 300, 430, 300, 470, 10, 5}},
         true},
        {"origin y 480: no row", {0, 0, 639, 479, 0, 480, 1, false}, {{300, 100, 300, 90, 300, 110, 10, 5}}, false},
        {"4096 rows", {0, -3616, 639, 479, 0, -3616, 1, false}, {{300, 100, 300, 90, 300, 110, 10, 5}}, true},
        {"4097 rows: nothing", {0, -3617, 639, 479, 0, -3617, 1, false}, {{300, 100, 300, 90, 300, 110, 10, 5}}, false},
        {"a window of 65536 rows", {0, -32768, 639, 32767, 0, 0, 1, false}, {{300, -32700, 300, -32750, 300, -32650, 30, 9}},
         true},
        {"an empty window", {300, 0, 200, 479, 0, 0, 1, false}, {{250, 100, 260, 90, 260, 110, 8, 7}}, false},
        {"divisor 2, XOR: rows sharing a device row", {0, 0, 1279, 959, 0, 0, 2, true},
         {{300, 300, 300, 200, 300, 400, 80, 15}, {900, 800, 1000, 700, 1000, 900, 60, 21}}, true},
        {"divisor 9: the table follows the window down", {0, 0, 5759, 4319, 0, 0, 9, false},
         {{2000, 3900, 2100, 3800, 2100, 4000, 400, 90}}, true},
        {"divisor 3 with the origin low", {0, 0, 1919, 1439, 5, 200, 3, false}, {{900, 700, 900, 100, 900, 1300, 500, 61}},
         true},
        {"the right half of a ring of radius 400", screen, {{-200, 240, -100, -500, -100, 900, 400, 61}}, true},
        {"a sector on the left, reaching down", screen, {{900, -300, 100, 500, 900, 700, 700, 120}}, true},
        {"outer radius 32766: a flat band", screen, {{320, -32500, 320, 0, 3320, 0, 32700, 67}}, true},
        {"outer radius 32767", screen, {{320, -32500, 320, 0, 3320, 0, 32699, 68}}, true},
        {"outer radius 32768: refused", screen, {{320, -32500, 320, 0, 3320, 0, 32700, 69}}, false},
        {"cut by the screen on three sides", screen, {{320, 240, 1000, 240, 1000, 0, 150, 200}}, true},
        {"squared length 32767 x 32768 - 6", screen, {{0, 240, 32767, 421, 50, 340, 100, 9}}, true},
        {"squared length past the root's range", screen, {{0, 240, 32767, 422, 50, 340, 100, 9}}, false},
        {"a direction vector that wraps to the right", screen, {{100, 240, -32700, 240, 200, 250, 50, 9}}, true},
        {"x beyond 32767 held at the end", {32200, 0, 32767, 479, 0, 0, 1, false},
         {{32700, 100, 32760, 100, 32760, 200, 60, 21}}, true},
        {"x below -32768 held at the end", {-32768, 0, -32200, 479, 0, 0, 1, false},
         {{-32700, 300, -32760, 300, -32760, 250, 60, 21}}, true},
        {"the whole range as the window", {-32768, 0, 32767, 479, -32768, 0, 1, false},
         {{100, 100, 130, 60, 140, 120, 20, 9}}, true},
        {"the thick half ring of radius 150 and width 21", screen, {{320, 240, 320, 90, 320, 390, 150, 21}}, true},
        {"divisor 40000: nothing in the table, every row maps to 0", {0, 0, 30000, 30000, 0, 0, 40000, false},
         {{300, 300, 300, 200, 350, 400, 80, 15}}, true},
    };
    return all;
}

TEST(Image86ThickArc, EdgeCasesAgreeWithTheNativeBuild) {
    for (const ArcCase& c : arc_cases()) {
        SCOPED_TRACE(c.name);
        DualSession d;
        prepare(d, c.setup);
        // A marked ScratchBuffer shows which rows the table covers.
        const host::FarPtr table = d.machine().driver().state.scratch_buffer;
        d.on_both([&](pcmodel::Machine& m) { m.write_bytes(table, std::vector<uint8_t>(16384, 0xEE)); });
        d.call("move_to", {1, 2});
        for (const Arc& a : c.arcs) arc(d, a);
        EXPECT_EQ(lit_pixels(d.frame_buffer()) > 0, c.draws);
        d.expect_same_state();
    }
}

// Without a ScratchBuffer nothing is drawn, and after release_memory too.
TEST(Image86ThickArc, NoScratchBufferDrawsNothing) {
    DualSession d;
    d.install();
    d.call("set_clip_window", {0, 0, 639, 479});
    arc(d, {100, 100, 110, 90, 110, 110, 8, 7});
    prepare(d, {0, 0, 639, 479, 0, 0, 1, false});
    arc(d, {100, 100, 110, 90, 110, 110, 8, 7});
    const size_t drawn = lit_pixels(d.frame_buffer());
    EXPECT_GT(drawn, 0u);
    d.call("release_memory", {});
    arc(d, {300, 100, 310, 90, 310, 110, 8, 7});
    EXPECT_EQ(lit_pixels(d.frame_buffer()), drawn);
    d.expect_same_state();
}

// Seeded arcs of every kind over windows, origins, divisors and modes: rays
// in any direction, radii from 1 to a few hundred, widths of either sign.
TEST(Image86ThickArc, SeededArcsAgreeWithTheNativeBuild) {
    std::mt19937 rng(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int zoom = run % 4 == 3 ? pick(2, 5) : 1;
        const int xmin = pick(-300, 200), ymin = pick(-300, 200);
        const DrawSetup setup{xmin, ymin, xmin + pick(0, 640 * zoom), ymin + pick(0, 480 * zoom), pick(-20, 60), pick(-20, 60),
                          zoom, run % 3 == 1};
        DualSession d;
        prepare(d, setup);
        for (int i = 0; i < 25; ++i) {
            const int xc = pick(setup.xmin - 200, setup.xmax + 200), yc = pick(setup.ymin - 200, setup.ymax + 200);
            const int spread = pick(0, 3) == 0 ? 2 : 400;
            const Arc a{xc, yc, xc + pick(-spread, spread), yc + pick(-spread, spread), xc + pick(-spread, spread),
                        yc + pick(-spread, spread), pick(-2, 300), pick(-10, 80)};
            arc(d, a);
        }
        d.expect_same_state();
    }
}

// ---- the SpanTable routines, with registers

// span_table_clear lays (AX, DX) into CX rows from ES:DI and nothing past
// them; span_widen keeps a row's signed extremes, the first x into an
// empty row setting both words.
TEST(Image86SpanTable, ClearLaysEveryRowAndWidenKeepsTheExtremes) {
    auto engine = std::make_unique<host::EmulatorEngine>();
    host::EmulatorEngine& emu = *engine;
    host::Session s(std::move(engine));
    s.install();
    drawtest::acquire_memory(s, 1);
    const uint16_t seg = s.call("get_scratch_buffer", {}).dx;
    ASSERT_NE(seg, 0);
    pcmodel::Machine& m = s.machine();
    auto word = [&](uint16_t off) { return m.read16(mcga::FarPtr{off, seg}); };
    struct Clear {
        uint16_t at, rows, left, right;
    };
    const Clear clears[] = {{0, 1, 641, 0xFFFE}, {0, 2, 0x7FFF, 0x8000}, {12, 7, 5, 3}, {0, 480, 102, 0xFFF6}, {0, 4095, 1, 2}};
    for (const Clear& c : clears) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows at " + std::to_string(c.at));
        m.write_bytes(mcga::FarPtr{0, seg}, std::vector<uint8_t>(16384, 0xEE));
        Regs in;
        in.es = seg;
        in.di = c.at;
        in.cx = c.rows;
        in.ax = c.left;
        in.dx = c.right;
        in.si = 0x5151;
        const Regs out = emu.call_near86(symbol("span_table_clear"), in);
        EXPECT_EQ(out.si, 0x5151);
        size_t wrong = 0;
        for (uint16_t i = 0; i < c.rows; ++i)
            wrong += word(static_cast<uint16_t>(c.at + 4 * i)) != c.left || word(static_cast<uint16_t>(c.at + 4 * i + 2)) != c.right;
        EXPECT_EQ(wrong, 0u);
        if (c.at) {
            EXPECT_EQ(word(static_cast<uint16_t>(c.at - 2)), 0xEEEE) << "before the table";
        }
        EXPECT_EQ(word(static_cast<uint16_t>(c.at + 4 * c.rows)), 0xEEEE) << "after the table";
    }
    // One row widened by a run of x: (left, right) after each.
    m.write_bytes(mcga::FarPtr{40, seg}, {0x02, 0x01, 0xFE, 0xFF});  // empty: left 258, right -2
    const std::vector<std::pair<int16_t, std::pair<int16_t, int16_t>>> steps = {
        {100, {100, 100}}, {-5, {-5, 100}}, {300, {-5, 300}}, {0, {-5, 300}}, {-32768, {-32768, 300}}, {32767, {-32768, 32767}}};
    for (const auto& [x, want] : steps) {
        Regs in;
        in.es = seg;
        in.bx = 40;
        in.ax = static_cast<uint16_t>(x);
        emu.call_near86(symbol("span_widen"), in);
        EXPECT_EQ(static_cast<int16_t>(word(40)), want.first) << x;
        EXPECT_EQ(static_cast<int16_t>(word(42)), want.second) << x;
    }
}

// ---- the square root

// integer_sqrt on the image against the C++ one: every n below 65536 (all
// four small guesses and the "negative" words), both ends of every
// result's range up to 32767 (where the Newton steps settle differently),
// the limit's neighbours, a stride through the valid range (one n in
// every 4099), and seeded n over the whole 32-bit range, those
// from the limit on included (there the quotient of the first steps needs
// more than 16 bits, which the image divides in two halves). The whole
// valid range (about 2^30 values) is too slow for the emulator.
TEST(Image86IntegerSqrt, AgreesWithTheCppRootOverItsRange) {
    DualSession d;
    d.install();
    const uint16_t at = symbol("integer_sqrt");
    std::vector<uint32_t> ns = {0, 1, 2, 5, 6, 12, 196, 200, 65535, 65536, 0x7FFF, 0x8000, 0x3FFF,
                                mcga::kIntegerSqrtLimit - 1, mcga::kIntegerSqrtLimit, 0xFFFFFFFFu};
    for (uint32_t n = 0; n < 0x10000; ++n) ns.push_back(n);
    for (uint32_t s = 1; s <= 32767; ++s) {
        ns.push_back(s * (s - 1));
        if (s * (s + 1) - 1 < mcga::kIntegerSqrtLimit) ns.push_back(s * (s + 1) - 1);
    }
    // A stride through the valid range that meets every residue of 4096.
    for (uint32_t n = 7; n < mcga::kIntegerSqrtLimit; n += 4097 * 1024 + 1) ns.push_back(n);
    for (uint32_t n = 3; n < mcga::kIntegerSqrtLimit; n += 4099) ns.push_back(n);
    std::mt19937 rng(17);
    for (int i = 0; i < 4000; ++i) ns.push_back(static_cast<uint32_t>(rng()));
    size_t wrong = 0;
    for (uint32_t n : ns) {
        Regs in;
        in.ax = static_cast<uint16_t>(n);
        in.dx = static_cast<uint16_t>(n >> 16);
        in.si = 0x5151;
        in.di = 0xD1D1;
        const Regs out = d.emulator().call_near86(at, in);
        if (out.ax != mcga::integer_sqrt(n) || out.si != 0x5151 || out.di != 0xD1D1) {
            if (++wrong <= 10)
                ADD_FAILURE() << "n = " << n << ": image " << out.ax << ", C++ " << mcga::integer_sqrt(n) << ", si "
                              << out.si << ", di " << out.di;
        }
    }
    EXPECT_EQ(wrong, 0u) << "of " << ns.size();
}
