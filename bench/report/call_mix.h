// A seeded mixed sequence of entry calls, as a drawing program makes them:
// half lines, a fifth rectangles (fill, clear, invert), a fifth circles
// (outline and filled), the rest write-mode, colour and position calls. The
// speed report times it on each engine as calls a second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/engine/host.h"
#include "lib/script/call_script.h"

namespace bench {

struct MixCall {
    uint8_t entry;
    std::vector<uint16_t> words;
};

// `count` calls from `seed`; every call has word arguments only.
std::vector<MixCall> mixed_calls(int count, uint32_t seed);

// The same calls as a script, for the engines that run a whole script
// at once.
host::CallScript mixed_script(const std::vector<MixCall>& calls);

// Runs the calls on `session` (installed, in graphics mode, clip window the
// whole screen) one after the other.
void run_calls(host::Session& session, const std::vector<MixCall>& calls);

// Installs the driver of `session` and makes it ready for the mix.
void prepare_mix_session(host::Session& session);

}  // namespace bench
