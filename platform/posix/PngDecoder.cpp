/*
 * Turns PNG bytes into the kit's 32-bit pixels through libpng's simplified interface. The header
 * is read first, so that the size can be checked before memory is taken; then the pixels are
 * decoded in one go and premultiplied in place.
 */
#include "platform/posix/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace posixplatform {
namespace {

// Scales a BGRA pixel's colour by its alpha, rounding as the painter does.
std::uint32_t Premultiply(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) {
        return pixel;
    }
    if (alpha == 0) {
        return 0;
    }
    // Red and blue share one word, 16 bits apart, so one multiplication scales both. Adding the
    // product's high byte and a half before the shift divides by 255 with rounding: 0x80FF4000
    // becomes 0x80802000.
    std::uint32_t rb = (pixel & 0xFF00FF) * alpha;
    std::uint32_t g = (pixel & 0x00FF00) * alpha;
    rb = ((rb + ((rb >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    g = ((g + (g >> 8) + 0x8000) >> 8) & 0x00FF00;
    return (alpha << 24) | rb | g;
}

} // namespace

bool IsPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

std::optional<kit::TImageInfo> DecodePng(std::span<const std::uint8_t> bytes, long long maxPixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    // The product is taken in 64 bits, as two 32-bit sizes could wrap round and pass the limit.
    if (image.width == 0 || image.height == 0 ||
        static_cast<long long>(image.width) * static_cast<long long>(image.height) > maxPixels) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Little-endian BGRA bytes are 0xAARRGGBB words, the kit's layout.
    image.format = PNG_FORMAT_BGRA;
    kit::TImageInfo info;
    info.nX = static_cast<int>(image.width);
    info.nY = static_cast<int>(image.height);
    info.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // A stride of 0 means rows without gaps, as the buffer was sized.
    if (png_image_finish_read(&image, nullptr, info.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    for (auto& pixel : info.pixels) {
        if ((pixel >> 24) != 255) {
            // Set only by a pixel that is not opaque, so an alpha channel of 255 throughout leaves
            // it unset.
            info.bAlpha = true;
            pixel = Premultiply(pixel);
        }
    }
    return info;
}

} // namespace posixplatform
