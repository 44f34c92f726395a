// The line rasterisers of MCGA640.DRV called with registers, 200 seeded
// random lines a row or one line of each shape: instructions the emulator
// executes (a `rep` iteration counts as one; the same on every run), the
// estimated 8086 clocks (EmulatorEngine::count_clocks), the pixels the
// lines have, and instructions and clocks a pixel, set-up included.
//
//   build/mcga640_bench --benchmark_filter=LineRaster86
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace {

struct Line {
    int16_t x1, y1, x2, y2;
};

// A row draws 200 seeded lines, or the one line `single` when `one`.
struct Row {
    const char* label;
    bool dashed, xor_mode, off_screen;
    bool one = false;
    Line single = {};
};

const Row kRows[] = {
    {"200 solid lines on the screen", false, false, false},
    {"200 dashed lines on the screen", true, false, false},
    {"200 solid lines on the screen, XOR", false, true, false},
    {"200 solid lines with ends off the screen", false, false, true},
    {"200 dashed lines with ends off the screen", true, false, true},
    {"span of 640", false, false, false, true, {0, 240, 639, 240}},
    {"span of 640, XOR", false, true, false, true, {0, 240, 639, 240}},
    {"span of 3 in one byte", false, false, false, true, {1, 240, 3, 240}},
    {"column of 480", false, false, false, true, {5, 0, 5, 479}},
    {"diagonal of 480", false, false, false, true, {0, 0, 479, 479}},
    {"walk along x (0,0)-(639,479)", false, false, false, true, {0, 0, 639, 479}},
    {"walk along y (0,0)-(200,479)", false, false, false, true, {0, 0, 200, 479}},
    {"short line (0,0)-(3,1)", false, false, false, true, {0, 0, 3, 1}},
    {"dashed (0,0)-(639,479)", true, false, false, true, {0, 0, 639, 479}},
    {"dashed (0,0)-(200,479)", true, false, false, true, {0, 0, 200, 479}},
    {"cut (-32768,-1000)-(32767,1500)", false, false, false, true, {-32768, -1000, 32767, 1500}},
};

// Seed 200: ends anywhere on the screen, or (off_screen) within 320
// pixels beyond each edge with at least one end off it.
std::vector<Line> lines(bool off_screen) {
    std::mt19937 rng(200);
    auto pick = [&](int lo, int hi) { return static_cast<int16_t>(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    std::vector<Line> out;
    while (out.size() < 200) {
        Line l = off_screen ? Line{pick(-320, 959), pick(-240, 719), pick(-320, 959), pick(-240, 719)}
                            : Line{pick(0, 639), pick(0, 479), pick(0, 639), pick(0, 479)};
        const bool on = l.x1 >= 0 && l.x1 < 640 && l.y1 >= 0 && l.y1 < 480 && l.x2 >= 0 && l.x2 < 640 && l.y2 >= 0 &&
                        l.y2 < 480;
        if (off_screen && on) continue;
        out.push_back(l);
    }
    return out;
}

// The pixels of the whole line, on the screen or not.
uint64_t pixels(const Line& l) {
    const int a = std::abs(l.x2 - l.x1), e = std::abs(l.y2 - l.y1);
    return static_cast<uint64_t>((a > e ? a : e) + 1);
}

void LineRaster86(benchmark::State& state) {
    const Row& r = kRows[state.range(0)];
    state.SetLabel(r.label);
    bench::ImageBench b(1, r.xor_mode);
    host::EmulatorEngine& emu = b.emu();
    const uint16_t at = host::image86().symbol(r.dashed ? "dashed_line_raster" : "solid_line_raster");
    const std::vector<Line> ls = r.one ? std::vector<Line>{r.single} : lines(r.off_screen);
    uint64_t px = 0;
    for (const Line& l : ls) px += pixels(l);
    uint64_t instructions = 0, clocks = 0;
    for (auto _ : state) {
        const uint64_t before = emu.last_instructions(), clocks_before = emu.last_clocks();
        for (const Line& l : ls) {
            host::EmulatorEngine::Registers86 in;
            in.ax = static_cast<uint16_t>(l.x1);
            in.bx = static_cast<uint16_t>(l.y1);
            in.cx = static_cast<uint16_t>(l.x2);
            in.dx = static_cast<uint16_t>(l.y2);
            emu.call_near86(at, in);
        }
        instructions = emu.last_instructions() - before;
        clocks = emu.last_clocks() - clocks_before;
    }
    state.counters["instructions"] = static_cast<double>(instructions);
    state.counters["pixels"] = static_cast<double>(px);
    state.counters["instructions_a_pixel"] = static_cast<double>(instructions) / static_cast<double>(px);
    state.counters["clocks"] = static_cast<double>(clocks);
    state.counters["clocks_a_pixel"] = static_cast<double>(clocks) / static_cast<double>(px);
}

BENCHMARK(LineRaster86)->DenseRange(0, static_cast<int>(std::size(kRows)) - 1)->Iterations(3);

}  // namespace
