// The screen as a 640x480 one-bit greyscale PNG, and back.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace host {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `frame_buffer`: 38,400 bytes in mode 11h layout. Set pixels are white on
// black, or black ink on white paper with `paper`.
std::vector<uint8_t> encode_png(const std::vector<uint8_t>& frame_buffer, bool paper = false);

// Any one-bit greyscale picture: `rows` of (width + 7) / 8 bytes each, bit 7
// leftmost, 1 = white; with `transparent_black` the 0 pixels are transparent.
std::vector<uint8_t> encode_bits_png(int width, int height, const std::vector<uint8_t>& bits,
                                     bool transparent_black = false);

// Reads a 640x480 PNG of any colour type back into mode 11h layout: a pixel
// is set where the image is light (dark with `paper`).
std::vector<uint8_t> decode_png(const std::vector<uint8_t>& png, bool paper = false);

}  // namespace host
