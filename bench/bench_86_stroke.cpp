// Stroke text of MCGA640.DRV at size 3, divisor 1, inside the window: the
// cost of one glyph taken as the difference between a string of 17 copies
// and one of 1 divided by 16 (the lines its strokes draw included), and a
// whole call of one glyph (entry frame, the reach bound, the table of
// multiples). Also a long string whose bound fails, so that it is measured
// in font units first. Instructions the emulator executes (the same on
// every run) and estimated 8086 clocks (EmulatorEngine::count_clocks).
//
//   build/mcga640_bench --benchmark_filter=Stroke86
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

std::vector<uint16_t> stroke_words(host::Session& s, uint8_t code, int copies, int x, int y, int size) {
    std::vector<uint8_t> str(1, static_cast<uint8_t>(copies));
    for (int i = 0; i < copies; ++i) str.push_back(code);
    std::vector<uint16_t> words;
    host::push_far(words, s.place(str));
    for (int v : {x, y, size}) words.push_back(static_cast<uint16_t>(v));
    return words;
}

struct GlyphCase {
    uint8_t code;
    int size;
    const char* label;
};
const GlyphCase kGlyphs[] = {
    {'A', 3, "A, size 3"},          {'W', 3, "W, size 3"},        {'g', 3, "g, size 3"},
    {'0', 3, "0 (slashed), size 3"}, {0xC1, 3, "A with overbar, size 3"}, {'A', -3, "A, size -3 (vertical)"},
    {'.', 3, "full stop, size 3"},
};

void Stroke86Glyph(benchmark::State& state) {
    const GlyphCase& g = kGlyphs[state.range(0)];
    state.SetLabel(g.label);
    bench::ImageBench image;
    host::Session& s = image.session();
    // 17 glyphs of 24 pixels fit the screen's width; a column of 15 at 30 a
    // line its height.
    const bool vertical = g.size < 0;
    const int copies = vertical ? 15 : 17;
    const std::vector<uint16_t> one = stroke_words(s, g.code, 1, 100, 40, g.size),
                                many = stroke_words(s, g.code, copies, vertical ? 100 : 4, 40, g.size);
    bench::Counts a, b;
    for (auto _ : state) {
        a = image.call("stroke_text", one);
        b = image.call("stroke_text", many);
    }
    state.counters["instructions a glyph"] = static_cast<double>(b.instructions - a.instructions) / (copies - 1);
    state.counters["clocks a glyph"] = static_cast<double>(b.clocks - a.clocks) / (copies - 1);
    state.counters["instructions, one glyph's call"] = static_cast<double>(a.instructions);
    state.counters["clocks, one glyph's call"] = static_cast<double>(a.clocks);
}
BENCHMARK(Stroke86Glyph)->DenseRange(0, sizeof kGlyphs / sizeof kGlyphs[0] - 1);

// 255 full stops at size 4 from x = 0: the bound fails, the measuring walk
// finds that they fit (8 x 255 x 4 = 8160), and most are clipped away.
void Stroke86MeasuredString(benchmark::State& state) {
    state.SetLabel("255 full stops at size 4, measured first");
    bench::ImageBench image;
    const std::vector<uint16_t> words = stroke_words(image.session(), '.', 255, 0, 100, 4);
    bench::Counts last;
    for (auto _ : state) last = image.call("stroke_text", words);
    bench::report(state, last);
}
BENCHMARK(Stroke86MeasuredString);

}  // namespace
