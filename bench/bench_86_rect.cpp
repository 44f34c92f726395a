// The rectangle entries of MCGA640.DRV beyond the full-screen calls of the
// ImageEntry rows: spans that start and end inside a byte, columns, a fill
// in XOR mode, small rectangles. Instructions the emulator executes per
// call (a `rep` iteration counts as one); the same on every run.
//
//   build/mcga640_bench --benchmark_filter=Rect86
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

struct RectCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    bool xor_mode;
};

const RectCall kRectCalls[] = {
    {"fill_rect 600 x 400 from bit 3", "fill_rect", {3, 40, 602, 439}, false},
    {"clear_rect 600 x 400 from bit 3", "clear_rect", {3, 40, 602, 439}, false},
    {"invert_rect 600 x 400 from bit 3", "invert_rect", {3, 40, 602, 439}, false},
    {"fill_rect XOR mode 600 x 400 from bit 3", "fill_rect", {3, 40, 602, 439}, true},
    {"fill_rect XOR mode full screen", "fill_rect", {0, 0, 639, 479}, true},
    {"invert_rect one column of 480 rows", "invert_rect", {100, 0, 100, 479}, false},
    {"clear_rect 3 columns in one byte, 480 rows", "clear_rect", {101, 0, 103, 479}, false},
    {"fill_rect 16 x 16 from bit 5", "fill_rect", {205, 100, 220, 115}, false},
    {"invert_rect 16 x 16 from bit 5", "invert_rect", {205, 100, 220, 115}, false},
};

void Rect86Entry(benchmark::State& state) {
    const RectCall& c = kRectCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b(1, c.xor_mode);
    bench::Counts last;
    for (auto _ : state) last = b.call(e->number, c.words);
    bench::report(state, last);
}
BENCHMARK(Rect86Entry)->DenseRange(0, static_cast<int>(std::size(kRectCalls)) - 1);

}  // namespace
