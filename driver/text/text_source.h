// A length-prefixed string (a length byte, then that many character bytes)
// wherever it lives: in the host's memory behind a far pointer, or in the
// driver's own TextBuffer, which the NUL-terminated text entries fill and
// which is driver data rather than far memory. The text routines read every
// string through this one view, so they need not know where it lives.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace mcga {

struct TextSource {
    FarPtr far;           // the length byte in host memory, when `near` is null
    const uint8_t* near;  // the length byte in driver data, or null

    uint8_t length() const { return near ? near[0] : platform::peek8(far); }
    // Character i (0-based); i < length(). Far offsets wrap within their segment.
    uint8_t at(uint8_t i) const {
        return near ? near[1 + i] : platform::peek8(far_add(far, static_cast<uint16_t>(1 + i)));
    }
};

inline TextSource text_from_far(FarPtr s) { return TextSource{s, nullptr}; }

// The TextBuffer as a string, as the last conversion left it.
TextSource text_from_buffer();

// Copies the NUL-terminated host string `s` into the TextBuffer and returns
// it. At most N = limit + 1 bytes are examined, N lowered to 255; the length
// is the number of bytes before the first 0 among them, or N when none is 0.
// A negative limit examines nothing and gives the empty string; a limit of
// 32767, whose N does not fit 16 bits, examines 255. So whatever the limit,
// no more than 255 characters are ever read or copied.
TextSource text_from_cstring(int16_t limit, FarPtr s);

}  // namespace mcga
