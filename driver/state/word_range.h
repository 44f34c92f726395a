// The signed 16-bit range of world values, for shapes that work out their
// sums in 32 bits: a test that a sum still fits, and the nearest value that
// does.
#pragma once

#include <stdint.h>

namespace mcga {

// True when v lies in the signed 16-bit range.
inline bool fits16(int32_t v) { return v >= -32768 && v <= 32767; }

// v held at the ends of the signed 16-bit range.
inline int16_t saturate16(int32_t v) { return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

inline int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

}  // namespace mcga
