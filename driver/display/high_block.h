// Taking an MS-DOS memory block high in free memory, so that the host's own
// later allocations, which DOS places first fit from the bottom, do not find
// the driver's blocks in their way.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

// A request larger than DOS can ever grant: its refusal reports the size of
// the largest free block.
inline constexpr uint16_t kProbeParagraphs = 0xFF00;

// Takes a block of `paragraphs` paragraphs just below the top of the largest
// free block: a placeholder takes the bottom of it, the block lands above
// the placeholder, and the placeholder is given back. On failure `value` is
// the DOS error code and no block (placeholder included) is kept.
DosResult take_high_block(uint16_t paragraphs);

}  // namespace mcga
