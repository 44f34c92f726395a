// What recording costs the recording 8086 image MCGA640R.DRV: instructions
// and estimated 8086 clocks per entry call (a `rep` iteration counts as one
// instruction), next to the same call on the plain MCGA640.DRV. The log
// buffer is held (memory was acquired), so a call copies its record into
// it; every 8 KiB the buffer is written out with one DOS call, which the
// emulator services outside the count.
//
//   build/mcga640_bench --benchmark_filter=Record86
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "image_bench.h"
#include "emu/emulator86.h"
#include "lib/engine/host.h"
#include "lib/log/replay.h"

namespace {

struct RecordedCall {
    const char* label;
    const char* entry;
    std::vector<uint16_t> words;
    std::string text = {};  // a length-prefixed string placed in front of `words`
};

const RecordedCall kCalls[] = {
    {"set_colour", "set_colour", {0}},
    {"line across the screen", "line", {0, 0, 639, 479}},
    {"text, 40 characters", "text", {10, 10}, std::string(40, 'x')},
    {"text, 200 characters", "text", {0, 100}, std::string(200, 'y')},
};

void run(benchmark::State& state, bool recording) {
    const RecordedCall& c = kCalls[state.range(0)];
    state.SetLabel(std::string(c.label) + (recording ? ", MCGA640R.DRV" : ", MCGA640.DRV"));
    const mcga::EntrySpec* e = bench::image_entry(state, c.entry);
    if (!e) return;
    bench::ImageBench b(1, false, recording ? host::record_image_path() : host::default_image_path());
    std::vector<uint16_t> words;
    if (!c.text.empty()) host::push_far(words, b.session().place_lstring(c.text));
    words.insert(words.end(), c.words.begin(), c.words.end());
    bench::Counts last;
    for (auto _ : state) last = b.call(e->number, words);
    bench::report(state, last);
}

void Record86Plain(benchmark::State& state) { run(state, false); }
void Record86Recording(benchmark::State& state) { run(state, true); }
BENCHMARK(Record86Plain)->DenseRange(0, static_cast<int>(std::size(kCalls)) - 1)->Iterations(3);
BENCHMARK(Record86Recording)->DenseRange(0, static_cast<int>(std::size(kCalls)) - 1)->Iterations(3);

}  // namespace
