#include "text/text_source.h"

#include "state/driver_state.h"

namespace mcga {

TextSource text_from_buffer() { return TextSource{FarPtr{0, 0}, driver_data().text_buffer}; }

TextSource text_from_cstring(int16_t limit, FarPtr s) {
    // N without the 16-bit overflow of limit + 1 at 32767.
    uint8_t n = 0;
    if (limit >= 254) n = 255;
    else if (limit >= 0) n = static_cast<uint8_t>(limit + 1);

    uint8_t* buffer = driver_data().text_buffer;
    uint8_t length = 0;
    while (length < n) {
        const uint8_t c = platform::peek8(far_add(s, length));
        if (c == 0) break;
        buffer[1 + length] = c;
        ++length;
    }
    buffer[0] = length;
    return text_from_buffer();
}

}  // namespace mcga
