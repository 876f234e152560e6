// PNG files written with zlib: one image chunk of unfiltered rows.
#include "support/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kDeflate = 0;         // the only compression method
constexpr std::uint8_t kAdaptiveFilters = 0; // the only filter method
constexpr std::uint8_t kNotInterlaced = 0;
constexpr std::uint8_t kFilterNone = 0; // a row's filter type
constexpr std::uint32_t kChannelMax = 255;
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
                 std::span<const std::uint8_t> data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), out.data() + typeStart,
                            static_cast<uInt>(out.size() - typeStart));
    AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t Channel(std::uint32_t pixel, int shift) {
    return static_cast<std::uint8_t>(pixel >> shift);
}

// The straight value of a premultiplied channel, rounded.
std::uint8_t Unpremultiplied(std::uint8_t value, std::uint8_t alpha) {
    if (alpha == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(
        std::min(kChannelMax, (value * kChannelMax + alpha / 2) / alpha));
}

// Each row as PNG filter type 0 followed by its pixels in R, G, B, A order.
std::vector<std::uint8_t> Rows(int width, int height, std::span<const std::uint32_t> pixels,
                               PixelColour colour) {
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * 4));
    for (int y = 0; y < height; ++y) {
        rows.push_back(kFilterNone);
        for (const std::uint32_t pixel :
             pixels.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width))) {
            const std::uint8_t alpha = Channel(pixel, kAlphaShift);
            for (const int shift : {kRedShift, kGreenShift, kBlueShift}) {
                const std::uint8_t value = Channel(pixel, shift);
                rows.push_back(colour == PixelColour::Premultiplied ? Unpremultiplied(value, alpha)
                                                                    : value);
            }
            rows.push_back(alpha);
        }
    }
    return rows;
}

} // namespace

bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const std::uint32_t> pixels, PixelColour colour, std::string& error) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "no " + std::to_string(width) + " x " + std::to_string(height) +
                " picture to write to " + path;
        return false;
    }
    const std::vector<std::uint8_t> rows = Rows(width, height, pixels, colour);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())) !=
        Z_OK) {
        error = "zlib cannot compress the pixels for " + path;
        return false;
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(),
                  {kBitDepth, kColourTypeRgba, kDeflate, kAdaptiveFilters, kNotInterlaced});

    std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", packed);
    AppendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
