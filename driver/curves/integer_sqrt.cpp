#include "curves/integer_sqrt.h"

namespace mcga {

namespace {

uint16_t first_guess(uint32_t n) {
    if (n >= 0x10000UL) return 0x8000;
    const int16_t v = static_cast<int16_t>(n);  // 0x8000..0xFFFF read as negative
    if (v >= 0x4000) return 0x80;
    if (v >= 0x400) return 0x20;
    if (v >= 0x40) return 8;
    return 2;
}

}  // namespace

uint16_t integer_sqrt(uint32_t n) {
    uint16_t g = first_guess(n);
    uint16_t next = g;
    for (uint8_t step = 0; step < 14; ++step) {
        // n div g stays below 32768 from these guesses, so the sum fits in 16 bits.
        next = static_cast<uint16_t>((n / g + g + 1) >> 1);
        if (next == 0) next = 1;
        if (next == g) break;
        g = next;
    }
    return next;
}

}  // namespace mcga
