// What the benchmarks of the driver image share around google-benchmark:
// finding the entry a case names and reporting what its last call cost.
#pragma once

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "emu/emulator86.h"
#include "lib/engine/host.h"

namespace bench {

// The entry called `name` when the image has a routine for it; otherwise
// the benchmark is marked skipped and null is returned.
inline const mcga::EntrySpec* image_entry(benchmark::State& state, const char* name) {
    const mcga::EntrySpec* e = host::find_entry(name);
    if (!e || !host::image86().implemented[e->number]) {
        state.SkipWithError("entry not in MCGA640.DRV");
        return nullptr;
    }
    return e;
}

// The counters "instructions" and "clocks".
inline void report(benchmark::State& state, Counts c) {
    state.counters["instructions"] = static_cast<double>(c.instructions);
    state.counters["clocks"] = static_cast<double>(c.clocks);
}

}  // namespace bench
