// Speed of bus lines, circles and pixel lists on the native build, called
// through the driver's internal C++ functions: outline and filled circles
// wholly on the screen (the direct device path) and cut by the screen edge
// (a clip and a screen test per point), and a list of 8190 points.
//
//   build/mcga640_bench --benchmark_filter='Circle|Bus|PixelList'
#include <benchmark/benchmark.h>

#include <vector>

#include "curves/circle.h"
#include "curves/pixel_list.h"
#include "bench_support.h"
#include "lines/bus_line.h"
#include "pcmodel/machine.h"
#include "state/state_entries.h"

namespace {

using Screen = bench::NativeScreen;

// range(0): 0 on the screen, 1 centred on its right edge; range(1): fill.
void Circle(benchmark::State& state) {
    Screen screen;
    const int16_t x = state.range(0) ? 639 : 320;
    for (auto _ : state) mcga::circle(x, 240, 200, 200, static_cast<uint16_t>(state.range(1)));
}
BENCHMARK(Circle)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"cut", "fill"});

void BusLinesAcrossTheScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        mcga::bus_line(1, 1, 638, 478);
        mcga::bus_line(1, 240, 638, 240);
        mcga::bus_line(638, 1, 1, 478);
    }
}
BENCHMARK(BusLinesAcrossTheScreen);

void PixelList(benchmark::State& state) {
    Screen screen;
    // Offsets spread over the screen around the first point, none (0, 0).
    std::vector<int16_t> words{320, 240};
    for (int k = 1; k < mcga::kMaxPixelListPairs; ++k) {
        words.push_back(static_cast<int16_t>(k % 601 - 300));
        words.push_back(static_cast<int16_t>(k % 401 - 200 == 0 ? 1 : k % 401 - 200));
    }
    const mcga::FarPtr list = screen.session.place_words(words);
    for (auto _ : state) mcga::pixel_list(mcga::kMaxPixelListPairs, list);
    state.SetItemsProcessed(state.iterations() * mcga::kMaxPixelListPairs);
}
BENCHMARK(PixelList);

}  // namespace
