#include "display/high_block.h"

namespace mcga {

DosResult take_high_block(uint16_t paragraphs) {
    using namespace platform;
    const DosResult probe = dos_alloc(kProbeParagraphs);
    if (probe.ok) {
        // Cannot happen below 1 MiB; should a DOS grant it, give it back and
        // take the block where DOS puts it.
        dos_free(probe.value);
        return dos_alloc(paragraphs);
    }
    // The placeholder leaves room for the block and its control block, plus
    // one paragraph for the control block of the free rest above it. 16-bit
    // arithmetic: when the largest block is smaller than that the request
    // wraps to a huge size and fails.
    const uint16_t below = static_cast<uint16_t>(probe.largest - paragraphs - 2);
    const DosResult placeholder = dos_alloc(below);
    if (!placeholder.ok) return placeholder;
    const DosResult block = dos_alloc(paragraphs);
    // Freeing errors are not examined; the placeholder goes back whether or
    // not the block was granted, so a failure leaves the arena as it was.
    dos_free(placeholder.value);
    return block;
}

}  // namespace mcga
