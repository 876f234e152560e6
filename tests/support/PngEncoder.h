// PNG files made in tests, of any colour type, bit depth, filter and interlacing, from raw
// samples: fixtures small enough to show a fault, and chunks to damage one at a time.
#pragma once

#include "kit/image/PngFormat.h"

#include <cstdint>
#include <string>
#include <vector>

using PngBytes = std::vector<std::uint8_t>;

struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    kit::png::ColourType colourType = kit::png::ColourType::Rgba;
    int bitDepth = 8;
    // Row by row, pixel by pixel, channel by channel, each within the bit depth.
    std::vector<std::uint16_t> samples;
    PngBytes palette;      // PLTE data; none when empty
    PngBytes transparency; // tRNS data; none when empty
};

enum class PngFilters {
    None,
    Sub,
    Up,
    Average,
    Paeth,
    EachInTurn, // row n has filter n mod 5
};

struct PngEncoding {
    PngFilters filters = PngFilters::None;
    bool interlaced = false;
    std::size_t imageDataPiece = 0; // the IDAT data split into chunks this long; 0: one chunk
};

struct PngChunk {
    std::string type;
    PngBytes data;
};

// Pseudo-random samples, the same at each run, that change in every direction so that each filter
// predicts something; a palette picture gets a palette entry for each index its depth can name.
PngPicture VariedPng(std::uint32_t width, std::uint32_t height, kit::png::ColourType colourType,
                     int bitDepth);

// The rows as the format stores them before compression: each pass's rows, filter byte first.
PngBytes PngRowBytes(const PngPicture& picture, const PngEncoding& encoding = {});
// zlib's stream of bytes, as IDAT holds it.
PngBytes Deflated(const PngBytes& bytes);
// IHDR's data.
PngBytes PngHeaderData(std::uint32_t width, std::uint32_t height, int bitDepth,
                       kit::png::ColourType colourType, bool interlaced);

// IHDR, PLTE and tRNS when the picture has them, its IDAT chunks and IEND.
std::vector<PngChunk> PngChunksOf(const PngPicture& picture, const PngEncoding& encoding = {});
// The signature, then each chunk with its length and CRC.
PngBytes PngFileOf(const std::vector<PngChunk>& chunks);
PngBytes EncodePng(const PngPicture& picture, const PngEncoding& encoding = {});
