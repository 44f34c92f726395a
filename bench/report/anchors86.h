// The 8086 anchors of the speed report: small 8086 routines, assembled here
// byte by byte, that do the report's jobs the plainest fast way an 8086
// can, run in the emulator with the clock estimate on.
//
//   fill:   REP STOSW over the 19,200 words of the frame buffer;
//   invert: NOT of each word, unrolled by 16 (DS = A000h, no override);
//   lines:  a per-pixel Bresenham, one loop per major axis, the byte
//           address and the bit mask stepped incrementally.
#pragma once

#include <cstdint>
#include <vector>

#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace bench {

struct Line {
    int x1, y1, x2, y2;
};

std::vector<uint8_t> fill_routine();
std::vector<uint8_t> invert_routine();
// One line's routine: its set-up (the start byte and mask, the counts and
// steps, computed here as a host would hand them over) loaded by MOVs,
// then the per-pixel loop.
std::vector<uint8_t> line_routine(const Line& l);

// Places `code` in the session's host memory and far-calls it; returns the
// estimated clocks. `engine` is the session's engine, counting clocks.
uint64_t run_clocked(host::Session& session, host::EmulatorEngine& engine, const std::vector<uint8_t>& code);

}  // namespace bench
