#include "lib/output/png.h"

#include <png.h>

#include <csetjmp>
#include <string>

namespace host {

namespace {

constexpr size_t kRowBytes = kScreenWidth / 8;
constexpr size_t kScreenBytes = kRowBytes * kScreenHeight;

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

}  // namespace

std::vector<uint8_t> encode_bits_png(int width, int height, const std::vector<uint8_t>& bits,
                                     bool transparent_black) {
    const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
    if (width < 1 || height < 1 || bits.size() < row_bytes * static_cast<size_t>(height))
        throw PngError("a picture needs its rows of bits");
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(bits.data()) + y * row_bytes;
    std::vector<uint8_t> out;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw PngError("libpng: cannot create a writer");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw PngError("libpng: cannot create a writer");
    }
    // libpng reports errors by longjmp; nothing with a destructor is made
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw PngError("libpng could not encode the image");
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 transparent{};
    if (transparent_black) png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encode_png(const std::vector<uint8_t>& frame_buffer, bool paper) {
    if (frame_buffer.size() != kScreenBytes) throw PngError("a screen is 38400 bytes");
    // A one-bit greyscale row is the frame-buffer row itself: bit 7 leftmost,
    // 1 = white. Paper inverts every bit.
    if (!paper) return encode_bits_png(kScreenWidth, kScreenHeight, frame_buffer);
    std::vector<uint8_t> pixels = frame_buffer;
    for (uint8_t& b : pixels) b = static_cast<uint8_t>(~b);
    return encode_bits_png(kScreenWidth, kScreenHeight, pixels);
}

std::vector<uint8_t> decode_png(const std::vector<uint8_t>& bytes, bool paper) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw PngError(std::string("not a PNG image: ") + image.message);
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
        png_image_free(&image);
        throw PngError("the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                       ", not 640x480");
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr))
        throw PngError(std::string("cannot decode the PNG image: ") + image.message);
    std::vector<uint8_t> fb(kScreenBytes, 0);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool light = grey[static_cast<size_t>(y) * kScreenWidth + x] >= 128;
            if (light != paper) fb[y * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return fb;
}

}  // namespace host
