// Images, the cursor and screen regions of MCGA640.DRV: instructions the
// emulator executes per call (a `rep` iteration counts as one) and estimated
// 8086 clocks (EmulatorEngine::count_clocks); the same on every run.
//
//   build/mcga640_bench --benchmark_filter=Screen86
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

// One table row. The defaulted members let a row stop after `words`, so a plain call needs only a
// label, an entry name and its arguments.
struct ScreenCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    bool image = false;     // a far pointer to the 64 x 64 image goes in front of `words`
    bool xor_mode = false;
    // A call made before each measured one, not counted.
    const char* before = nullptr;
    std::vector<uint16_t> before_words = {};
};

// Bit positions are x modulo 8: with the current position at 0, an x offset of 100 is 12 bytes and
// 4 bits, and cursor x 301 is 37 bytes and 5 bits. Corners are inclusive, so 3 to 66 is 64
// columns.
const ScreenCall kCalls[] = {
    {"draw_image 64 x 64, code 0, on a byte boundary", "draw_image", {64, 8, 0, 0, 63, 63, 0}, true},
    {"draw_image 64 x 64, code 0, at bit position 4", "draw_image", {64, 8, 100, 0, 63, 63, 0}, true},
    {"draw_image 64 x 64, code 0, bit position 4, XOR", "draw_image", {64, 8, 100, 0, 63, 63, 0}, true, true},
    {"draw_image 64 x 64, code 0, left cut (one call a row)", "draw_image", {64, 8, 0xFFFD, 0, 63, 63, 0}, true},  // dx = -3
    {"draw_image 64 x 64, code 1 (quarter turn)", "draw_image", {64, 8, 0, 0, 63, 63, 1}, true},
    {"draw_image 64 x 64, code 2 (half turn)", "draw_image", {64, 8, 0, 0, 63, 63, 2}, true},
    {"draw_image 64 x 64, code 3 (quarter turn)", "draw_image", {64, 8, 0, 0, 63, 63, 3}, true},
    {"draw_image 64 x 64, code 6 (mirror)", "draw_image", {64, 8, 0, 0, 63, 63, 6}, true},
    {"draw_image 64 x 64, code 7 (mirror and turn)", "draw_image", {64, 8, 0, 0, 63, 63, 7}, true},
    {"update_cursor arrow on a byte boundary", "update_cursor", {1, 296, 200}},
    {"update_cursor arrow at bit position 5 (move)", "update_cursor", {1, 301, 200}},
    {"update_cursor hide the arrow", "update_cursor", {0, 0, 0}, false, false, "update_cursor", {1, 301, 200}},
    {"update_cursor crosshair half-size 10 (move)", "update_cursor", {1, 301, 200}, false, false, "set_cursor_kind",
     {1, 10}},
    {"save_region 64 x 64 at bit 3", "save_region", {3, 100, 66, 163}},
    {"restore_region 64 x 64 at bit 3", "restore_region", {}, false, false, "save_region", {3, 100, 66, 163}},
    {"save_region full screen (204 rows fit)", "save_region", {0, 0, 639, 479}},
    {"capture_rows 204 rows", "capture_rows", {0, 204}},
};

void Screen86Entry(benchmark::State& state) {
    const ScreenCall& c = kCalls[state.range(0)];
    state.SetLabel(c.label);
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b(1, c.xor_mode);
    host::Session& s = b.session();
    std::vector<uint16_t> words;
    // Placed once, outside the loop, and pushed first because the far pointer precedes the other
    // arguments.
    if (c.image) host::push_far(words, s.place(bench::image64()));
    words.insert(words.end(), c.words.begin(), c.words.end());
    // capture_rows takes its far pointer after the row numbers, so it is pushed last. The
    // std::string makes this a comparison of text, not of pointers.
    if (std::string(c.entry) == "capture_rows") host::push_far(words, s.reserve(6));
    bench::Counts last;
    for (auto _ : state) {
        // Repeated in each iteration because the measured call can undo it: after one pass of the
        // hide row the arrow is gone and must be shown again.
        if (c.before) s.call(c.before, c.before_words);
        // The image's x offset counts from the current position, so resetting it keeps the bit
        // position named in the label.
        if (c.image) s.call("move_to", {0, 0});
        // Overwritten each time, so the report shows the final call, not an average.
        last = b.call(e->number, words);
    }
    bench::report(state, last);
}
// DenseRange includes both ends, hence the - 1.
BENCHMARK(Screen86Entry)->DenseRange(0, static_cast<int>(std::size(kCalls)) - 1)->Iterations(3);

}  // namespace
