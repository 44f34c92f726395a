// The square root of the thick arcs: ray lengths, and the x of a circle at a
// given row. Integer only, rounded to nearest.
#pragma once

#include <stdint.h>

namespace mcga {

// Arguments below this give results up to 32767; larger ones are refused by
// the callers before they get here.
inline constexpr uint32_t kIntegerSqrtLimit = 32767UL * 32768UL;

// The integer s >= 1 with s(s - 1) <= n < s(s + 1), that is floor(sqrt(n +
// 1/4) + 1/2): 0 and 1 give 1, 2 gives 2, 6 gives 3, 12 gives 4. Newton
// steps g' = (n div g + g + 1) div 2 from a guess chosen by the size of n
// (0x8000 from 65536 on; below that by n read as a signed 16-bit value: 0x80,
// 0x20, 8, and 2 for the small and the "negative" ones), at most 14 of them,
// until a step changes nothing; for n below kIntegerSqrtLimit the steps
// settle on s within 11.
uint16_t integer_sqrt(uint32_t n);

}  // namespace mcga
