// One dispatcher maps an entry number and its argument words to the entry.
// The native host and the image's entry stubs both come through here, so
// both builds run the same code for every call.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

// Argument words in the host's order: args[0] is the first argument pushed.
using EntryArgs = const uint16_t*;
// Result: DX in the high half, AX in the low half.
using EntryRoutine = uint32_t (*)(EntryArgs args);

inline int16_t arg_i16(EntryArgs a, uint8_t i) { return static_cast<int16_t>(a[i]); }
inline uint16_t arg_u16(EntryArgs a, uint8_t i) { return a[i]; }
// A far pointer occupies two words: segment (pushed first), then offset.
inline FarPtr arg_far(EntryArgs a, uint8_t i) { return FarPtr{a[i + 1], a[i]}; }
inline uint32_t result_dxax(uint16_t dx, uint16_t ax) { return (static_cast<uint32_t>(dx) << 16) | ax; }

// Calls entry `entry` (0..51); an entry number outside the table, or an
// entry that is not built, does nothing and returns 0.
uint32_t dispatch(uint16_t entry, EntryArgs args);
bool entry_available(uint16_t entry);

}  // namespace mcga
