// Bitmap text of MCGA640.DRV: the cost of one glyph at each bit position, in
// both write modes and with overbars, taken as the difference between a
// string of 79 cells and one of 1 cell (the whole screen's width) divided by
// 78; the identification line as a whole. Instructions the emulator executes
// (the same on every run) and estimated 8086 clocks
// (EmulatorEngine::count_clocks).
//
//   build/mcga640_bench --benchmark_filter=Text86
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

std::vector<uint16_t> text_words(host::Session& s, int cells, bool overbar, int x) {
    std::vector<uint8_t> str(1, static_cast<uint8_t>(cells));
    for (int i = 0; i < cells; ++i) str.push_back(static_cast<uint8_t>(('A' + i % 26) | (overbar ? 0x80 : 0)));
    std::vector<uint16_t> words;
    host::push_far(words, s.place(str));
    words.push_back(static_cast<uint16_t>(x));
    words.push_back(100);
    return words;
}

// Range: bit position 0..7, + 8 for XOR, + 16 for overbars.
void Text86Glyph(benchmark::State& state) {
    const int position = static_cast<int>(state.range(0) % 8);
    const bool xor_mode = state.range(0) & 8, overbar = state.range(0) & 16;
    state.SetLabel("a glyph at bit position " + std::to_string(position) + (xor_mode ? ", XOR" : ", OR") +
                   (overbar ? ", overbar" : ""));
    bench::ImageBench image(1, xor_mode);
    host::Session& s = image.session();
    const std::vector<uint16_t> one = text_words(s, 1, overbar, position), many = text_words(s, 79, overbar, position);
    bench::Counts a, b;
    for (auto _ : state) {
        a = image.call("text", one);
        b = image.call("text", many);
    }
    state.counters["instructions a glyph"] = static_cast<double>(b.instructions - a.instructions) / 78;
    state.counters["clocks a glyph"] = static_cast<double>(b.clocks - a.clocks) / 78;
    state.counters["clocks, 79 cells"] = static_cast<double>(b.clocks);
}
BENCHMARK(Text86Glyph)->DenseRange(0, 23);

void Text86Identification(benchmark::State& state) {
    state.SetLabel("show_identification");
    bench::ImageBench image;
    bench::Counts last;
    for (auto _ : state) last = image.call("show_identification", {});
    bench::report(state, last);
}
BENCHMARK(Text86Identification);

}  // namespace
