// A plain PNG encoder: rows packed at their bit depth, filtered as asked, deflated by zlib.
#include "support/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <span>

using namespace kit::png;

namespace {

constexpr int kByteBits = 8;
// Samples of this depth fill two whole bytes and are packed on a path of their own.
constexpr int kWideDepth = 16;

void AppendBigEndian(PngBytes& out, std::uint32_t value) {
    // Runs through the shifts 24, 16, 8 and 0, so the highest byte comes first, as PNG stores its
    // numbers.
    for (int shift = 24; shift >= 0; shift -= kByteBits) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// One row of pixels (x0 + i dx, y) packed at the picture's bit depth, high bits first.
PngBytes PackRow(const PngPicture& picture, std::uint32_t y, const Pass& pass,
                 std::uint32_t columns) {
    const int channels = ChannelsOf(picture.colourType);
    const int depth = picture.bitDepth;
    const std::size_t bits = std::size_t{columns} * channels * depth;
    // Rounds up to whole bytes: three 2-bit samples take 6 bits and so one byte. The unused low
    // bits at the end of a row stay zero.
    PngBytes row((bits + kByteBits - 1) / kByteBits, 0);
    std::size_t bit = 0;
    for (std::uint32_t i = 0; i < columns; ++i) {
        // In an interlaced pass the columns are dx pixels apart, starting at x0; the samples
        // themselves always lie in full, uninterlaced rows.
        const std::size_t pixel = std::size_t{y} * picture.width + pass.x0 + i * pass.dx;
        for (int channel = 0; channel < channels; ++channel) {
            const std::uint16_t sample = picture.samples[pixel * channels + channel];
            if (depth == kWideDepth) {
                row[bit / kByteBits] = static_cast<std::uint8_t>(sample >> kByteBits);
                row[bit / kByteBits + 1] = static_cast<std::uint8_t>(sample);
            } else {
                // PNG's smaller depths divide 8, so a sample never straddles two bytes. The third
                // 2-bit sample starts at bit 4 and is shifted by 8 - 2 - 4 = 2. A sample must fit
                // its depth, or its upper bits would run into the one before it.
                const int shift = kByteBits - depth - static_cast<int>(bit % kByteBits);
                row[bit / kByteBits] |= static_cast<std::uint8_t>(sample << shift);
            }
            bit += static_cast<std::size_t>(depth);
        }
    }
    return row;
}

// Chooses the neighbour nearest to left + above - aboveLeft. For 10, 20 and 15 the estimate is 15,
// the distances are 5, 5 and 0, and the result is 15. Ties go to left, then above; a decoder
// breaks them in the same order, so the comparisons must stay as they are. The estimate can leave
// the byte range, which is why the arguments are int.
std::uint8_t Paeth(int left, int above, int aboveLeft) {
    const int estimate = left + above - aboveLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toAboveLeft = std::abs(estimate - aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) {
        return static_cast<std::uint8_t>(left);
    }
    return static_cast<std::uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

// The row as filter type filter predicts it from the row above (raw bytes, zeros at first).
PngBytes FilterRow(Filter filter, const PngBytes& row, const PngBytes& above,
                   std::size_t bytesPerPixel) {
    // The filter type leads the row, so the result is one byte longer than the input.
    PngBytes out{static_cast<std::uint8_t>(filter)};
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Left means the same byte of the previous pixel, not the previous byte. The first pixel
        // of a row has none and uses 0. The row above must be as long as this one.
        const int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
        const int up = above[i];
        const int upLeft = i >= bytesPerPixel ? above[i - bytesPerPixel] : 0;
        int prediction = 0;
        switch (filter) {
        case Filter::None:
            break;
        case Filter::Sub:
            prediction = left;
            break;
        case Filter::Up:
            prediction = up;
            break;
        case Filter::Average:
            // The sum is formed in int, so it does not wrap, and the half is rounded down: 200 and
            // 101 give 150.
            prediction = (left + up) / 2;
            break;
        case Filter::Paeth:
            prediction = Paeth(left, up, upLeft);
            break;
        }
        // The difference is kept modulo 256: 5 - 250 is stored as 11, and a decoder gets 5 back
        // from 11 + 250.
        out.push_back(static_cast<std::uint8_t>(row[i] - prediction));
    }
    return out;
}

Filter FilterFor(PngFilters filters, std::size_t rowNumber) {
    if (filters == PngFilters::EachInTurn) {
        return static_cast<Filter>(rowNumber % kFilterCount);
    }
    // Any other value is cast straight across, so both enumerations must give a filter the same
    // number.
    return static_cast<Filter>(filters);
}

} // namespace

PngPicture VariedPng(std::uint32_t width, std::uint32_t height, ColourType colourType,
                     int bitDepth) {
    PngPicture picture{width, height, colourType, bitDepth, {}, {}, {}};
    const auto channels = static_cast<std::size_t>(ChannelsOf(colourType));
    const std::uint32_t limit = (1u << bitDepth) - 1;
    // The fixed, nonzero start makes the samples repeat exactly for the same arguments; xorshift
    // would never leave zero.
    std::uint32_t state = 2463534242u; // xorshift32
    for (std::size_t i = 0; i < std::size_t{width} * height * channels; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Keeps the sample within its depth, 0 to 15 for 4 bits. In a palette picture it is then
        // also a valid index, as the palette gets an entry for each value.
        picture.samples.push_back(static_cast<std::uint16_t>(state % (limit + 1)));
    }
    if (colourType == ColourType::Palette) {
        for (std::uint32_t entry = 0; entry <= limit; ++entry) {
            // Each entry differs from the others in red and green; the last product wraps in its
            // byte, so entry 40 is 40, 215, 24.
            picture.palette.insert(picture.palette.end(), {static_cast<std::uint8_t>(entry),
                                                           static_cast<std::uint8_t>(255 - entry),
                                                           static_cast<std::uint8_t>(entry * 7)});
        }
    }
    return picture;
}

PngBytes PngRowBytes(const PngPicture& picture, const PngEncoding& encoding) {
    const std::size_t bitsPerPixel =
        static_cast<std::size_t>(ChannelsOf(picture.colourType) * picture.bitDepth);
    // Filters work on whole bytes, so pixels smaller than a byte count as one: 4 bits give 1,
    // three 16-bit channels give 6.
    const std::size_t bytesPerPixel = std::max<std::size_t>(1, bitsPerPixel / kByteBits);
    PngBytes out;
    // Counts on across the passes, so that filters used in turn do not start over in each pass.
    std::size_t rowNumber = 0;
    for (const Pass& pass : encoding.interlaced ? std::span<const Pass>(kAdam7Passes)
                                                : std::span<const Pass>(&kWholePicture, 1)) {
        const std::uint32_t columns = PassExtent(picture.width, pass.x0, pass.dx);
        const std::uint32_t rows = PassExtent(picture.height, pass.y0, pass.dy);
        // Small pictures leave some passes without pixels, and such a pass adds nothing, not even
        // filter bytes. A picture one pixel wide has no columns in the second Adam7 pass, which
        // starts at column 4.
        if (columns == 0 || rows == 0) {
            continue;
        }
        // Each pass is filtered as a picture of its own: its first row has zeros above it, at the
        // width of that pass.
        PngBytes above((std::size_t{columns} * bitsPerPixel + kByteBits - 1) / kByteBits, 0);
        for (std::uint32_t row = 0; row < rows; ++row) {
            const PngBytes raw = PackRow(picture, pass.y0 + row * pass.dy, pass, columns);
            const PngBytes filtered =
                FilterRow(FilterFor(encoding.filters, rowNumber++), raw, above, bytesPerPixel);
            out.insert(out.end(), filtered.begin(), filtered.end());
            // The unfiltered row is kept, because predictions are made from the raw bytes.
            above = raw;
        }
    }
    return out;
}

PngBytes Deflated(const PngBytes& bytes) {
    // The bound is the most that compress can need; the call then sets size to the length used,
    // and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    PngBytes out(size);
    compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

PngBytes PngHeaderData(std::uint32_t width, std::uint32_t height, int bitDepth,
                       ColourType colourType, bool interlaced) {
    PngBytes data;
    AppendBigEndian(data, width);
    AppendBigEndian(data, height);
    data.insert(data.end(),
                {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType),
                 kDeflate, kAdaptiveFilters, interlaced ? kAdam7 : kNotInterlaced});
    return data;
}

// The order is the one PNG requires: header first, the palette before the transparency, both
// before the image data, and the end chunk last.
std::vector<PngChunk> PngChunksOf(const PngPicture& picture, const PngEncoding& encoding) {
    std::vector<PngChunk> chunks{
        {"IHDR", PngHeaderData(picture.width, picture.height, picture.bitDepth, picture.colourType,
                               encoding.interlaced)}};
    if (!picture.palette.empty()) {
        chunks.push_back({"PLTE", picture.palette});
    }
    if (!picture.transparency.empty()) {
        chunks.push_back({"tRNS", picture.transparency});
    }
    const PngBytes data = Deflated(PngRowBytes(picture, encoding));
    // A piece size of 0 puts all the data in one chunk. Otherwise 250 bytes in pieces of 100
    // become chunks of 100, 100 and 50. Zlib output is never empty, so the step is never 0.
    const std::size_t piece = encoding.imageDataPiece == 0 ? data.size() : encoding.imageDataPiece;
    for (std::size_t start = 0; start < data.size(); start += piece) {
        const std::size_t end = std::min(data.size(), start + piece);
        chunks.push_back({"IDAT", PngBytes(data.begin() + static_cast<std::ptrdiff_t>(start),
                                           data.begin() + static_cast<std::ptrdiff_t>(end))});
    }
    chunks.push_back({"IEND", {}});
    return chunks;
}

PngBytes PngFileOf(const std::vector<PngChunk>& chunks) {
    PngBytes file(kSignature.begin(), kSignature.end());
    for (const PngChunk& chunk : chunks) {
        // The length covers the data alone, without the type and the checksum.
        AppendBigEndian(file, static_cast<std::uint32_t>(chunk.data.size()));
        const std::size_t typeStart = file.size();
        file.insert(file.end(), chunk.type.begin(), chunk.type.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
        // The checksum covers type and data but not the length, so typeStart is taken after the
        // length has been written.
        const uLong crc = crc32(crc32(0, nullptr, 0), file.data() + typeStart,
                                static_cast<uInt>(file.size() - typeStart));
        AppendBigEndian(file, static_cast<std::uint32_t>(crc));
    }
    return file;
}

PngBytes EncodePng(const PngPicture& picture, const PngEncoding& encoding) {
    return PngFileOf(PngChunksOf(picture, encoding));
}
