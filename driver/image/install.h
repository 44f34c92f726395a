// The install handshake: the host far-calls offset 0 of the image with a far
// pointer to its RequestBlock and gets back the resident size in paragraphs.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

// RequestBlock: five little-endian words in the host's memory.
inline constexpr uint16_t kRequestInterfaceVersion = 0;  // written: 13
inline constexpr uint16_t kRequestEntryTableOffset = 2;  // written: 0x0073
inline constexpr uint16_t kRequestEntryTableSegment = 4; // written: the load segment
inline constexpr uint16_t kRequestHostMagic = 6;         // read
inline constexpr uint16_t kRequestInfoWord = 8;          // written (2) for the two known magics only

inline constexpr uint16_t kInterfaceVersion = 13;
inline constexpr uint16_t kQuietHostMagic = 0xA55A;  // no resize, no banner
inline constexpr uint16_t kHostMagicB = 0xA55B;

uint16_t install(FarPtr request);

}  // namespace mcga
