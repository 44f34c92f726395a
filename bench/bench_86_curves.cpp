// Circles, obrounds and pixel lists of MCGA640.DRV beyond the two circle
// rows of ImageEntry: each path of an outline (the frame-buffer walk of a
// shape wholly on the screen, the point-by-point plotter when the shape
// crosses the screen's edge or the divisor is not 1), filled discs on the
// line rasteriser and through the line entry, filled obrounds, and pixel
// lists. Instructions the emulator executes per call (a `rep` iteration
// counts as one) and the estimated 8086 clocks; the same on every run.
//
//   build/mcga640_bench --benchmark_filter=Curves86
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

struct CurveCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    bool xor_mode = false;
    uint16_t zoom = 1;               // with the clip window grown to match
    std::vector<int16_t> points = {};  // a PixelList, passed in front of `words`
};

// 1000 points: the first at (20, 20), offsets along a 40 x 25 grid.
std::vector<int16_t> grid_points() {
    std::vector<int16_t> p{20, 20};
    for (int k = 1; k < 1000; ++k) p.insert(p.end(), {static_cast<int16_t>(k % 40 * 15), static_cast<int16_t>(k / 40 * 17)});
    return p;
}

const CurveCall kCurveCalls[] = {
    {"outline r 200 on the screen (walk)", "circle", {320, 240, 200, 200, 0}},
    {"outline r 200 on the screen, XOR (walk)", "circle", {320, 240, 200, 200, 0}, true},
    {"outline r 200 across the left edge (point by point)", "circle", {150, 240, 200, 200, 0}},
    {"outline r 200 at divisor 2 (point by point)", "circle", {640, 480, 200, 200, 0}, false, 2},
    {"obround outline 260 x 60 (walk and two edges)", "circle", {320, 240, 260, 60, 0}},
    {"filled r 200 on the screen (line rasteriser)", "circle", {320, 240, 200, 200, 1}},
    {"filled r 200 across the left edge (line entry)", "circle", {150, 240, 200, 200, 1}},
    {"filled r 100 at divisor 2 (line entry)", "circle", {640, 480, 100, 100, 1}, false, 2},
    {"filled r 10 on the screen", "circle", {320, 240, 10, 10, 1}},
    {"filled obround 260 x 60", "circle", {320, 240, 260, 60, 1}},
    {"pixel_list 1000 points", "pixel_list", {1000}, false, 1, grid_points()},
};

void Curves86Entry(benchmark::State& state) {
    const CurveCall& c = kCurveCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b(c.zoom, c.xor_mode);
    std::vector<uint16_t> words = c.words;
    if (!c.points.empty()) {
        std::vector<uint16_t> far;
        host::push_far(far, b.session().place_words(c.points));
        words.insert(words.begin() + 1, far.begin(), far.end());
    }
    bench::Counts last;
    for (auto _ : state) last = b.call(e->number, words);
    bench::report(state, last);
}
BENCHMARK(Curves86Entry)->DenseRange(0, static_cast<int>(std::size(kCurveCalls)) - 1);

}  // namespace
