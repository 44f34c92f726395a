// Sizes of the driver image from which install computes the resident size:
// the paragraphs of the code part and the bytes of the data part.
#pragma once

#include <stdint.h>

namespace mcga {

// Until the build generates them from the linked image, these stand for
// the image's code paragraphs and data bytes.
inline constexpr uint16_t kImageCodeParagraphs = 0x313;
inline constexpr uint16_t kImageDataBytes = 0x13D0;

// Paragraphs of the code part, plus the data bytes divided by 16
// (truncated), plus 2.
inline constexpr uint16_t resident_paragraphs(uint16_t code_paragraphs, uint16_t data_bytes) {
    return static_cast<uint16_t>(code_paragraphs + data_bytes / 16 + 2);
}

inline constexpr uint16_t kResidentParagraphs = resident_paragraphs(kImageCodeParagraphs, kImageDataBytes);

}  // namespace mcga
