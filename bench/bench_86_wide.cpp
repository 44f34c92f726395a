// Wide lines of MCGA640.DRV: each path (outline, one rectangle, parallel
// diagonals, the span fill, round ends), in instructions the emulator
// executes per call (a `rep` iteration counts as one) and estimated 8086
// clocks, and both per lit pixel; the same on every run.
//
//   build/mcga640_bench --benchmark_filter=Wide86
#include <benchmark/benchmark.h>

#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

struct WideCall {
    const char* label;
    std::vector<uint16_t> words;  // x1, y1, x2, y2, width, style
};

const WideCall kWideCalls[] = {
    {"outline 600 x 200, width 41", {20, 140, 620, 340, 41, 0}},
    {"filled across the screen, width 41 (span fill)", {0, 20, 639, 460, 41, 1}},
    {"filled across the screen, width 201 (span fill)", {0, 100, 639, 380, 201, 1}},
    {"filled steep, width 101 (span fill)", {280, 0, 360, 479, 101, 1}},
    {"filled horizontal, width 41 (rectangle)", {20, 240, 620, 240, 41, 1}},
    {"filled diagonal 400, width 21 (parallel lines)", {100, 40, 500, 440, 21, 1}},
    {"filled across the screen, width 41, round ends", {40, 40, 600, 440, 41, 2}},
};

void Wide86Entry(benchmark::State& state) {
    const WideCall& c = kWideCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, "wide_line");
    if (!e) return;
    bench::ImageBench b;
    bench::Counts last;
    for (auto _ : state) last = b.call(e->number, c.words);
    double lit = 0;
    for (uint8_t byte : b.session().frame_buffer()) lit += __builtin_popcount(byte);
    bench::report(state, last);
    state.counters["pixels"] = lit;
    state.counters["instr_per_pixel"] = lit > 0 ? static_cast<double>(last.instructions) / lit : 0;
    state.counters["clocks_per_pixel"] = lit > 0 ? static_cast<double>(last.clocks) / lit : 0;
}
BENCHMARK(Wide86Entry)->DenseRange(0, static_cast<int>(std::size(kWideCalls)) - 1);

}  // namespace
