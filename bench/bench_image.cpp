// Speed of the driver image MCGA640.DRV, as instructions the emulator
// executes per entry call (a `rep` iteration counts as one) and estimated
// 8086 clocks: the same on every run, so the counters "instructions" and
// "clocks" are the figures to compare; the times include the emulator's own
// cost.
//
//   build/mcga640_bench --benchmark_filter=ImageEntry
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "lib/engine/host.h"

namespace {

struct ImageCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    // Host data placed once; its far pointer goes in front of `words`.
    std::vector<uint8_t> data = {};
    // A call made before each measured one, not counted.
    const char* before = nullptr;
    std::vector<uint16_t> before_words = {};
};

// A length-prefixed string of n cells.
std::vector<uint8_t> text_cells(int n) {
    std::vector<uint8_t> v(1, static_cast<uint8_t>(n));
    for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>('A' + i % 26));
    return v;
}

const ImageCall kCalls[] = {
    {"fill_rect full screen", "fill_rect", {0, 0, 639, 479}},
    {"clear_rect full screen", "clear_rect", {0, 0, 639, 479}},
    {"invert_rect full screen", "invert_rect", {0, 0, 639, 479}},
    {"line across the screen", "line", {0, 0, 639, 479}},
    {"horizontal line", "line", {0, 240, 639, 240}},
    {"dashed line", "dashed_line", {0, 0, 639, 479}},
    {"circle r 200", "circle", {320, 240, 200, 200, 0}},
    {"filled circle r 200", "circle", {320, 240, 200, 200, 1}},
    {"bus line across the screen", "bus_line", {1, 1, 638, 478}},
    {"set_colour", "set_colour", {0}},
    {"thick_arc half ring r 150 w 21", "thick_arc", {320, 240, 320, 90, 320, 390, 150, 21}},
    {"update_cursor arrow move", "update_cursor", {1, 301, 200}},
    {"wide_line filled across the screen w 21", "wide_line", {0, 0, 639, 479, 21, 1}},
    {"dot_grid full window spacing 4", "dot_grid", {4}},
    {"draw_image 64 x 64, code 0", "draw_image", {64, 8, 0, 0, 63, 63, 0}, bench::image64()},
    {"draw_image 64 x 64, code 0, at bit position 4", "draw_image", {64, 8, 0, 0, 63, 63, 0}, bench::image64(), "move_to", {100, 0}},
    {"draw_image 64 x 64, code 3", "draw_image", {64, 8, 0, 0, 63, 63, 3}, bench::image64()},
    {"save_region full screen (204 rows fit)", "save_region", {0, 0, 639, 479}},
    {"restore_region full screen", "restore_region", {}, {}, "save_region", {0, 0, 639, 479}},
    {"one-pixel line", "line", {5, 5, 5, 5}},
    {"short line", "line", {0, 0, 3, 1}},
    {"steep line", "line", {0, 0, 200, 479}},
    {"text 1 cell aligned", "text", {0, 100}, text_cells(1)},
    {"text 79 cells aligned", "text", {0, 100}, text_cells(79)},
    {"text 1 cell at bit position 3", "text", {3, 100}, text_cells(1)},
    {"text 79 cells at bit position 3", "text", {3, 100}, text_cells(79)},
    {"text 1 cell at bit position 6", "text", {6, 100}, text_cells(1)},
    {"text 79 cells at bit position 6", "text", {6, 100}, text_cells(79)},
    {"show_identification", "show_identification", {}},
};

// The calls on MCGA640.DRV in the emulator, strict 8086 mode on.
void ImageEntry(benchmark::State& state) {
    const ImageCall& c = kCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b;
    host::Session& s = b.session();
    std::vector<uint16_t> words;
    if (!c.data.empty()) host::push_far(words, s.place(c.data));
    words.insert(words.end(), c.words.begin(), c.words.end());
    bench::Counts last;
    for (auto _ : state) {
        if (c.before) s.call(c.before, c.before_words);
        last = b.call(e->number, words);
    }
    bench::report(state, last);
}

BENCHMARK(ImageEntry)->DenseRange(0, static_cast<int>(std::size(kCalls)) - 1);

}  // namespace
