// The PNG format's numbers: the signature, chunk layout and names, colour types and bit depths,
// row filters and the interlace passes. One definition for the kit's reader and the tests that
// write PNG files. Header only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kit::png {

inline constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1A, '\n'};

// A chunk: its data's length, its type, the data, and the CRC of type and data; numbers are
// big-endian.
inline constexpr std::size_t kChunkLengthSize = 4;
inline constexpr std::size_t kChunkTypeSize = 4;
inline constexpr std::size_t kChunkCrcSize = 4;
inline constexpr std::size_t kChunkOverhead = kChunkLengthSize + kChunkTypeSize + kChunkCrcSize;
inline constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
// Lower case in a type's first letter marks a chunk a reader may skip.
inline constexpr std::uint8_t kAncillaryBit = 0x20;

inline constexpr std::string_view kHeaderChunk = "IHDR";
inline constexpr std::string_view kPaletteChunk = "PLTE";
inline constexpr std::string_view kImageDataChunk = "IDAT";
inline constexpr std::string_view kEndChunk = "IEND";
inline constexpr std::string_view kTransparencyChunk = "tRNS";

// The header chunk's data: width, height, then five one-byte fields.
inline constexpr std::size_t kHeaderSize = 13;
namespace header {
inline constexpr std::size_t kWidth = 0;
inline constexpr std::size_t kHeight = 4;
inline constexpr std::size_t kBitDepth = 8;
inline constexpr std::size_t kColourType = 9;
inline constexpr std::size_t kCompression = 10;
inline constexpr std::size_t kFilterMethod = 11;
inline constexpr std::size_t kInterlace = 12;
} // namespace header
inline constexpr std::uint32_t kMaxDimension = 0x7FFFFFFF;

enum class ColourType : std::uint8_t {
    Grey = 0,
    Rgb = 2,
    Palette = 3,
    GreyAlpha = 4,
    Rgba = 6,
};

inline constexpr std::uint8_t kDeflate = 0;         // the only compression method
inline constexpr std::uint8_t kAdaptiveFilters = 0; // the only filter method
inline constexpr std::uint8_t kNotInterlaced = 0;
inline constexpr std::uint8_t kAdam7 = 1;

// A row's first byte: how its bytes were predicted from those to the left and above.
enum class Filter : std::uint8_t {
    None = 0,
    Sub = 1,
    Up = 2,
    Average = 3,
    Paeth = 4,
};
inline constexpr std::uint8_t kFilterCount = 5;

inline constexpr std::size_t kPaletteEntrySize = 3; // red, green, blue
inline constexpr std::size_t kMaxPaletteEntries = 256;
inline constexpr std::size_t kGreyKeySize = 2; // tRNS of a grey picture: one 16-bit sample
inline constexpr std::size_t kRgbKeySize = 6;  // tRNS of an RGB picture: three

// Samples per pixel, and whether a bit depth is one the format allows for the colour type.
constexpr int ChannelsOf(ColourType type) {
    switch (type) {
    case ColourType::Grey:
    case ColourType::Palette:
        return 1;
    case ColourType::GreyAlpha:
        return 2;
    case ColourType::Rgb:
        return 3;
    case ColourType::Rgba:
        return 4;
    }
    return 0;
}

constexpr bool AllowsBitDepth(ColourType type, int depth) {
    switch (type) {
    case ColourType::Grey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case ColourType::Palette:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case ColourType::Rgb:
    case ColourType::GreyAlpha:
    case ColourType::Rgba:
        return depth == 8 || depth == 16;
    }
    return false;
}

// An interlace pass: the pixels at (x0 + i dx, y0 + j dy).
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
inline constexpr std::array<Pass, 7> kAdam7Passes = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};
inline constexpr Pass kWholePicture = {0, 0, 1, 1};

// How many columns (or rows) of a picture size long a pass holds.
constexpr std::uint32_t PassExtent(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

} // namespace kit::png
