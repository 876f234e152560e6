#include "kit/image/PngReader.h"

#include "kit/image/PngChunks.h"
#include "kit/image/PngInflater.h"
#include "kit/image/PngRows.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace kit {

using namespace png; // colour types and interlace passes

namespace {

constexpr int kByteBits = 8;
// Deflate's best is 258 bytes from two bits: data claiming more than this ratio is refused before
// the picture is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;

const char* NameOf(ColourType type) {
    switch (type) {
    case ColourType::Grey:
        return "grey";
    case ColourType::Rgb:
        return "RGB";
    case ColourType::Palette:
        return "palette";
    case ColourType::GreyAlpha:
        return "grey and alpha";
    case ColourType::Rgba:
        return "RGBA";
    }
    return "?";
}

// "997 x 595 RGBA", with the bit depth and interlacing where they are not the usual.
std::string Describe(const PngHeader& header) {
    std::string text = std::to_string(header.width) + " x " + std::to_string(header.height) + " " +
                       NameOf(header.colourType);
    if (header.bitDepth != kByteBits) {
        text += " " + std::to_string(header.bitDepth) + "-bit";
    }
    if (header.interlaced) {
        text += " interlaced";
    }
    return text;
}

// One pass's share of the picture: its size in pixels and the bytes of each of its rows.
struct PassRows {
    Pass pass;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::size_t rowBytes = 0; // without the filter byte
};

} // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

std::optional<TImageInfo> ReadPng(std::span<const std::uint8_t> bytes, ReadFailure& error) {
    const auto chunks = ReadPngChunks(bytes, error);
    if (!chunks) {
        return std::nullopt;
    }
    const PngHeader& header = chunks->header;
    const std::string picture = Describe(header);
    // Width and height are under 2^31: their product and everything below fit in 64 bits.
    const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
    if (pixelCount > kMaxPngPixels) {
        error = {"PNG: " + picture + " is larger than the limit of " +
                 std::to_string(kMaxPngPixels) + " pixels"};
        return std::nullopt;
    }
    if (header.width > kMaxPngSide || header.height > kMaxPngSide) {
        error = {"PNG: " + picture + " is wider or taller than the limit of " +
                 std::to_string(kMaxPngSide) + " pixels"};
        return std::nullopt;
    }

    const std::uint64_t bitsPerPixel =
        static_cast<std::uint64_t>(ChannelsOf(header.colourType)) * header.bitDepth;
    const std::size_t bytesPerPixel =
        std::max<std::size_t>(1, static_cast<std::size_t>(bitsPerPixel / kByteBits));
    std::vector<PassRows> passes;
    std::uint64_t inflatedSize = 0;
    std::size_t widestRow = 0;
    for (const Pass& pass : header.interlaced ? std::span<const Pass>(kAdam7Passes)
                                              : std::span<const Pass>(&kWholePicture, 1)) {
        PassRows rows{pass, PassExtent(header.width, pass.x0, pass.dx),
                      PassExtent(header.height, pass.y0, pass.dy)};
        if (rows.columns == 0 || rows.rows == 0) {
            continue; // an empty pass has no rows at all, not even filter bytes
        }
        rows.rowBytes =
            static_cast<std::size_t>((rows.columns * bitsPerPixel + kByteBits - 1) / kByteBits);
        inflatedSize += std::uint64_t{rows.rows} * (1 + rows.rowBytes);
        widestRow = std::max(widestRow, rows.rowBytes);
        passes.push_back(rows);
    }
    std::uint64_t compressedSize = 0;
    for (const auto& piece : chunks->imageData) {
        compressedSize += piece.size();
    }
    if (inflatedSize > compressedSize * kMaxInflateRatio) {
        error = {"PNG: " + std::to_string(compressedSize) +
                 " bytes of IDAT cannot inflate to the " + std::to_string(inflatedSize) +
                 " bytes " + picture + " needs"};
        return std::nullopt;
    }

    TImageInfo info;
    info.nX = static_cast<int>(header.width);
    info.nY = static_cast<int>(header.height);
    // Each row with its filter byte first; the row above a pass's first row is all zeros.
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> above;
    try {
        info.pixels.resize(static_cast<std::size_t>(pixelCount));
        current.resize(1 + widestRow);
        above.resize(1 + widestRow);
    } catch (const std::bad_alloc&) {
        // Within the limits, but more than a 32-bit process may find in one piece.
        error = {"PNG: no memory for the pixels of " + picture};
        return std::nullopt;
    }
    PngInflater inflater(chunks->imageData, picture);
    PngPixelWriter writer(*chunks);
    for (const PassRows& rows : passes) {
        std::fill(above.begin(), above.end(), std::uint8_t{0});
        for (std::uint32_t row = 0; row < rows.rows; ++row) {
            const std::span<std::uint8_t> filtered(current.data(), 1 + rows.rowBytes);
            if (!inflater.Read(filtered, error)) {
                return std::nullopt;
            }
            const std::uint32_t y = rows.pass.y0 + row * rows.pass.dy;
            if (!Unfilter(filtered[0], filtered.subspan(1),
                          std::span<const std::uint8_t>(above.data() + 1, rows.rowBytes),
                          bytesPerPixel)) {
                error = {"PNG: row " + std::to_string(y) + " of " + picture +
                         " has unknown filter type " + std::to_string(filtered[0])};
                return std::nullopt;
            }
            std::uint32_t* out = info.pixels.data() + std::size_t{y} * header.width + rows.pass.x0;
            if (!writer.Write(filtered.data() + 1, rows.columns, out, rows.pass.dx)) {
                error = {"PNG: a pixel in row " + std::to_string(y) + " names palette entry " +
                         std::to_string(writer.BadIndex()) + " of a palette of " +
                         std::to_string(writer.PaletteSize())};
                return std::nullopt;
            }
            std::swap(current, above);
        }
    }
    if (!inflater.Finish(error)) {
        return std::nullopt;
    }
    info.bAlpha = !writer.Opaque();
    return info;
}

} // namespace kit
