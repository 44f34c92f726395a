// Dot grids and thick arcs of MCGA640.DRV: dot grids at a few spacings
// (every grid combines one row pattern into its rows; the step-0 pixel is a
// grid of one dot) and thick arcs of a few shapes. Per call: the instructions
// the emulator executes (a `rep` iteration counts as one, the same on every
// run) and the estimated 8086 clocks (EmulatorEngine::count_clocks).
//
//   build/mcga640_bench --benchmark_filter=DotArc86
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

struct DotArcCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    bool xor_mode = false;
    uint16_t zoom = 1;  // with the clip window grown to match
};

const DotArcCall kDotArcCalls[] = {
    {"dot_grid full window spacing 4 (row pattern)", "dot_grid", {4}},
    {"dot_grid full window spacing 4, XOR (row pattern)", "dot_grid", {4}, true},
    {"dot_grid full window spacing 1 (row pattern)", "dot_grid", {1}},
    {"dot_grid full window spacing 11 (row pattern)", "dot_grid", {11}},
    {"dot_grid full window spacing 14 (row pattern)", "dot_grid", {14}},
    {"dot_grid full window spacing 15 (row pattern)", "dot_grid", {15}},
    {"dot_grid full window spacing 16 (row pattern)", "dot_grid", {16}},
    {"dot_grid full window spacing 8 at divisor 2 (row pattern)", "dot_grid", {8}, false, 2},
    {"dot_grid spacing 1 at divisor 2 (step 0)", "dot_grid", {1}, true, 2},
    {"thick_arc half ring r 150 w 21", "thick_arc", {320, 240, 320, 90, 320, 390, 150, 21}},
    {"thick_arc half ring r 150 w 21, XOR", "thick_arc", {320, 240, 320, 90, 320, 390, 150, 21}, true},
    {"thick_arc quarter ring r 200 w 61", "thick_arc", {100, 400, 100, 0, 500, 400, 200, 61}},
    {"thick_arc sector r 8 w 7", "thick_arc", {100, 100, 110, 90, 110, 110, 8, 7}},
    {"thick_arc half ring r 150 w 21 at divisor 2", "thick_arc", {640, 480, 640, 180, 640, 780, 300, 41}, false, 2},
};

void DotArc86Entry(benchmark::State& state) {
    const DotArcCall& c = kDotArcCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b(c.zoom, c.xor_mode);
    bench::Counts last;
    for (auto _ : state) last = b.call(e->number, c.words);
    bench::report(state, last);
}
BENCHMARK(DotArc86Entry)->DenseRange(0, static_cast<int>(std::size(kDotArcCalls)) - 1);

}  // namespace
