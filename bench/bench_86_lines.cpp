// The line and bus entries of MCGA640.DRV beyond the ImageEntry rows: the
// clipping paths (inside, one edge, two edges, rejected by the outcodes,
// an axis-parallel line clamped), divisor 2, and the bus lines' classes.
// Instructions the emulator executes per call (a `rep` iteration counts as
// one) and the estimated 8086 clocks (EmulatorEngine::count_clocks); the
// same on every run. A line that misses the window costs the
// front end alone: frame, current position and clip.
//
//   build/mcga640_bench --benchmark_filter=Lines86
#include <benchmark/benchmark.h>

#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

uint16_t w(int v) { return static_cast<uint16_t>(v); }

struct LineCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    std::vector<uint16_t> clip;  // the clip window of the call
    uint16_t zoom;
};

const std::vector<uint16_t> kScreen = {0, 0, 639, 479};
const std::vector<uint16_t> kWindow = {100, 100, 499, 379};

const LineCall kLineCalls[] = {
    {"line inside, 20 pixels", "line", {110, 110, 129, 117}, kWindow, 1},
    {"line cut at one edge", "line", {110, 110, 700, 300}, kWindow, 1},
    {"line cut at two edges", "line", {w(-50), 20, 700, 450}, kWindow, 1},
    {"line cut at two edges, 16-bit extremes", "line", {w(-32768), w(-32768), 32767, 32767}, kWindow, 1},
    {"line missing the window (outcodes)", "line", {0, 0, 50, 600}, kWindow, 1},
    {"line missing the window after a cut", "line", {0, 150, 150, 0}, kWindow, 1},
    {"vertical line clamped", "line", {300, w(-1000), 300, 1000}, kWindow, 1},
    {"horizontal line clamped", "line", {w(-1000), 200, 1000, 200}, kWindow, 1},
    {"line_rel inside, 20 pixels", "line_rel", {19, 7}, kWindow, 1},
    {"line divisor 2", "line", {0, 0, 639, 479}, kScreen, 2},
    {"dashed line cut at two edges", "dashed_line", {w(-50), 20, 700, 450}, kWindow, 1},
    {"bus steep", "bus_line", {200, 100, 250, 379}, kWindow, 1},
    {"bus diagonal", "bus_line", {150, 150, 350, 350}, kWindow, 1},
    {"bus vertical", "bus_line", {300, 100, 300, 379}, kWindow, 1},
    {"bus divisor 2", "bus_line", {0, 0, 639, 479}, kScreen, 2},
    {"bus divisor 3 (one line)", "bus_line", {0, 0, 639, 479}, kScreen, 3},
};

void Lines86Entry(benchmark::State& state) {
    const LineCall& c = kLineCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b(c.zoom);
    b.session().call("set_clip_window", c.clip);
    bench::Counts last;
    for (auto _ : state) {
        b.session().call("move_to", {110, 110});
        last = b.call(e->number, c.words);
    }
    bench::report(state, last);
}
BENCHMARK(Lines86Entry)->DenseRange(0, static_cast<int>(std::size(kLineCalls)) - 1);

}  // namespace
