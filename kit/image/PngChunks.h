// The chunks of a PNG file, checked and sorted out before any pixel is decoded: the header, the
// palette and transparency that pixels need, and where the compressed image data lies.
#pragma once

#include "kit/core/ReadFailure.h"
#include "kit/image/PngFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kit {

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    png::ColourType colourType = png::ColourType::Grey;
    bool interlaced = false;
};

// Views into the file's bytes, which must outlive it.
struct PngChunks {
    PngHeader header;
    std::span<const std::uint8_t> palette;      // PLTE data: red, green, blue per entry
    std::span<const std::uint8_t> transparency; // tRNS data, only when it fits the colour type
    std::vector<std::span<const std::uint8_t>> imageData; // each IDAT's data, in file order
};

// Every chunk up to IEND, each with its CRC checked; ancillary chunks other than tRNS are
// skipped, and so is any ancillary chunk whose CRC is wrong. Nothing, with what failed, for a file
// the format does not allow or that is cut short.
std::optional<PngChunks> ReadPngChunks(std::span<const std::uint8_t> bytes, ReadFailure& error);

} // namespace kit
