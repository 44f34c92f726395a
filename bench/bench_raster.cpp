// Speed of the raster layer and the line and rectangle entries on the
// native build: full-screen fills, clears and inverts, many short and long
// lines, dashed lines, and lines cut to the screen. The driver is called
// through its internal C++ functions, as the driver's own composite entries
// call it, so the figures leave out the host's call marshalling.
//
//   build/mcga640_bench [--benchmark_filter=Lines]
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_support.h"
#include "lines/line_entries.h"
#include "pcmodel/machine.h"
#include "raster/rect.h"
#include "raster/write_mode.h"
#include "state/state_entries.h"

namespace {

using Screen = bench::NativeScreen;

struct Seg {
    int16_t x1, y1, x2, y2;
};

std::vector<Seg> segments(int count, int max_len, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> px(0, 639), py(0, 479), d(-max_len, max_len);
    std::vector<Seg> out;
    for (int i = 0; i < count; ++i) {
        const int x = px(rng), y = py(rng);
        const int x2 = std::clamp(x + d(rng), 0, 639), y2 = std::clamp(y + d(rng), 0, 479);
        out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x2),
                       static_cast<int16_t>(y2)});
    }
    return out;
}

void FillRectFullScreen(benchmark::State& state) {
    Screen screen(state.range(0) ? mcga::WriteMode::Xor : mcga::WriteMode::Or);
    for (auto _ : state) mcga::fill_rect(0, 0, 639, 479);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(FillRectFullScreen)->Arg(0)->Arg(1)->ArgName("xor");

void ClearRectFullScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) mcga::clear_rect(0, 0, 639, 479);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(ClearRectFullScreen);

void InvertRectFullScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) mcga::invert_rect(0, 0, 639, 479);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(InvertRectFullScreen);

// Rectangles off byte boundaries: partial first and last bytes every row.
void FillRectUnaligned(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) mcga::fill_rect(3, 1, 636, 478);
    state.SetItemsProcessed(state.iterations() * 634 * 478);
}
BENCHMARK(FillRectUnaligned);

void Lines(benchmark::State& state, bool dashed, int max_len) {
    Screen screen;
    const std::vector<Seg> segs = segments(1000, max_len, 42);
    int64_t pixels = 0;
    for (const Seg& s : segs) pixels += 1 + std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    for (auto _ : state)
        for (const Seg& s : segs) (dashed ? mcga::dashed_line : mcga::line)(s.x1, s.y1, s.x2, s.y2);
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK_CAPTURE(Lines, short_solid, false, 8);
BENCHMARK_CAPTURE(Lines, long_solid, false, 640);
BENCHMARK_CAPTURE(Lines, short_dashed, true, 8);
BENCHMARK_CAPTURE(Lines, long_dashed, true, 640);

// Axis-parallel lines: spans and vertical runs.
void AxisLines(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        for (int16_t y = 0; y < 480; y += 3) mcga::line(1, y, 638, y);
        for (int16_t x = 0; x < 640; x += 3) mcga::line(x, 1, x, 478);
    }
    state.SetItemsProcessed(state.iterations() * (160 * 638 + 214 * 478));
}
BENCHMARK(AxisLines);

// Lines whose mapped end points lie far off the screen: cut once in device
// space, then walked over their visible pixels only.
void LinesCutToScreen(benchmark::State& state) {
    Screen screen;
    mcga::set_clip_window(-20000, -20000, 20000, 20000);
    mcga::set_viewport_origin(-20000, -20000);
    // Each line passes through an on-screen point, its ends up to 19,000
    // pixels away on either side.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(0, 639), py(0, 479), far(0, 19000);
    std::vector<Seg> segs;
    for (int i = 0; i < 200; ++i) {
        const int x = px(rng), y = py(rng), u = far(rng), v = far(rng);
        segs.push_back({static_cast<int16_t>(x - u), static_cast<int16_t>(y - v), static_cast<int16_t>(x + u),
                        static_cast<int16_t>(y + v)});
    }
    for (auto _ : state)
        for (const Seg& s : segs) mcga::line(s.x1, s.y1, s.x2, s.y2);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segs.size()));
}
BENCHMARK(LinesCutToScreen);

}  // namespace

BENCHMARK_MAIN();
