// What recording costs the recording image MCGA640R.DRV: instructions the
// emulator executes per entry call (a `rep` iteration counts as one), next
// to the same call on the plain image. The log buffer is held (memory was
// acquired), so a call copies its record into it; every 8 KiB the buffer is
// written out with one DOS call, which the emulator services outside the
// count.
//
//   build/mcga640_bench --benchmark_filter=Record
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "emu/emulator_engine.h"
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
    state.SetLabel(std::string(c.label) + (recording ? ", recording image" : ", plain image"));
    auto engine = recording ? std::make_unique<host::EmulatorEngine>(host::record_image_path())
                            : std::make_unique<host::EmulatorEngine>();
    host::EmulatorEngine& emu = *engine;
    host::Session s(std::move(engine));
    bench::prepare_image_session(s);
    std::vector<uint16_t> words;
    if (!c.text.empty()) host::push_far(words, s.place_lstring(c.text));
    words.insert(words.end(), c.words.begin(), c.words.end());
    emu.count_instructions(true);
    uint64_t instructions = 0;
    for (auto _ : state) {
        s.call(c.entry, words);
        instructions = emu.last_instructions();
    }
    state.counters["instructions"] = static_cast<double>(instructions);
}

void RecordPlain(benchmark::State& state) { run(state, false); }
void RecordRecording(benchmark::State& state) { run(state, true); }
BENCHMARK(RecordPlain)->DenseRange(0, static_cast<int>(std::size(kCalls)) - 1);
BENCHMARK(RecordRecording)->DenseRange(0, static_cast<int>(std::size(kCalls)) - 1);

}  // namespace
