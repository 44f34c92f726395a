// Dot grids and thick arcs on the 8086 image MCGA86.DRV against the native
// build: every call runs on both (DualSession on MCGA86.DRV), which compare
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
#include "dual_session.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"
#include "raster/dot_raster.h"
#include "raster/write_mode.h"

namespace {

using test::DualSession;
using test::ImageUnderTest;
using Regs = host::EmulatorEngine::Registers86;

uint16_t w(int v) { return static_cast<uint16_t>(v); }
uint16_t symbol(const char* name) { return host::image86().symbol(name); }

// The drawing state a case starts from.
struct Setup {
    int xmin, ymin, xmax, ymax;  // clip window
    int ox, oy;                  // viewport origin
    int zoom;                    // divisor (a ZoomTable for up to 200 is taken first)
    bool xor_mode;
};

void prepare(DualSession& d, const Setup& s) {
    d.install();
    std::vector<uint16_t> acquire;
    host::push_far(acquire, d.reserve(2));
    acquire.push_back(200);
    const host::FarPtr status = d.reserve(1, 0xEE);
    host::push_far(acquire, status);
    d.call("acquire_memory", acquire);
    ASSERT_EQ(d.machine().read8(pcmodel::linear(status)), 0);
    d.call("set_clip_window", {w(s.xmin), w(s.ymin), w(s.xmax), w(s.ymax)});
    d.call("set_viewport_origin", {w(s.ox), w(s.oy)});
    d.call("set_zoom", {w(s.zoom)});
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
    Setup setup;
    std::vector<GridCall> calls;
    size_t lit;  // pixels lit afterwards on the native build (0: refused)
};

const std::vector<GridCase>& grid_cases() {
    const Setup screen{0, 0, 639, 479, 0, 0, 1, false};
    const Setup small{0, 0, 100, 50, 0, 0, 1, false};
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
    };
    return all;
}

TEST(Image86DotGrid, EdgeCasesAgreeWithTheNativeBuild) {
    for (const GridCase& c : grid_cases()) {
        SCOPED_TRACE(c.name);
        DualSession d(ImageUnderTest::Mcga86);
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
        DualSession d(ImageUnderTest::Mcga86);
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
    DualSession d(ImageUnderTest::Mcga86);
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

}  // namespace
