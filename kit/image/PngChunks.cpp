/*
 * Walks a PNG file chunk by chunk and returns views of the parts that decoding needs, without
 * copying or inflating anything. Each chunk passes the same gates in order: its size must fit the
 * file, its type must be letters and its CRC must match. Only then is it judged by type and by
 * what came before it. The header must come first, because the palette and transparency checks
 * depend on its colour type. A refusal fills the error and returns nothing, so no half-read result
 * gets out.
 */
#include "kit/image/PngChunks.h"

#include <algorithm>
#include <string>
#include <string_view>

#define ZLIB_CONST
#include <zlib.h>

namespace kit {

using namespace png; // the format's sizes, names and types

namespace {

// The caller must make sure that offset and the three bytes after it lie inside the span. Each
// byte is widened before its shift, so that a high one such as 0x89 does not land in the sign bit
// of an int.
std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) << 24 |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 3]);
}

bool IsLetter(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The cast accepts any byte, named or not, so the switch picks out the named values; 1 and 5, for
// example, fall through to false.
bool IsColourType(std::uint8_t value) {
    switch (static_cast<ColourType>(value)) {
    case ColourType::Grey:
    case ColourType::Rgb:
    case ColourType::Palette:
    case ColourType::GreyAlpha:
    case ColourType::Rgba:
        return true;
    }
    return false;
}

// Decides whether a PLTE chunk may appear: a palette picture needs one, the other two types may
// have one, and the grey types are refused.
bool HasColour(ColourType type) {
    return type == ColourType::Rgb || type == ColourType::Palette || type == ColourType::Rgba;
}

std::optional<PngHeader> ReadHeader(std::span<const std::uint8_t> data, ReadFailure& error) {
    const auto fail = [&](std::string message) -> std::optional<PngHeader> {
        error = {"PNG: " + std::move(message)};
        return std::nullopt;
    };
    // Must come before the field reads below, which index up to byte 12 without checks of their
    // own.
    if (data.size() != kHeaderSize) {
        return fail("IHDR chunk has " + std::to_string(data.size()) + " bytes, not " +
                    std::to_string(kHeaderSize));
    }
    PngHeader result;
    result.width = ReadBigEndian32(data, header::kWidth);
    result.height = ReadBigEndian32(data, header::kHeight);
    result.bitDepth = data[header::kBitDepth];
    const std::uint8_t colourType = data[header::kColourType];
    const std::uint8_t compression = data[header::kCompression];
    const std::uint8_t filterMethod = data[header::kFilterMethod];
    const std::uint8_t interlace = data[header::kInterlace];
    const std::string size = std::to_string(result.width) + " x " + std::to_string(result.height);
    if (result.width == 0 || result.height == 0) {
        return fail("a picture of " + size + " pixels has no pixels");
    }
    if (result.width > kMaxDimension || result.height > kMaxDimension) {
        return fail("a picture of " + size + " pixels is larger than the format allows");
    }
    // Tested as a raw byte before the cast, so that the header never carries a colour type without
    // a name.
    if (!IsColourType(colourType)) {
        return fail("unknown colour type " + std::to_string(colourType));
    }
    result.colourType = static_cast<ColourType>(colourType);
    if (!AllowsBitDepth(result.colourType, result.bitDepth)) {
        return fail("bit depth " + std::to_string(result.bitDepth) +
                    " is not allowed for colour type " + std::to_string(colourType));
    }
    if (compression != kDeflate) {
        return fail("unknown compression method " + std::to_string(compression));
    }
    if (filterMethod != kAdaptiveFilters) {
        return fail("unknown filter method " + std::to_string(filterMethod));
    }
    if (interlace != kNotInterlaced && interlace != kAdam7) {
        return fail("unknown interlace method " + std::to_string(interlace));
    }
    result.interlaced = interlace == kAdam7;
    return result;
}

// Whether a tRNS chunk's data fits the picture; one that does not is skipped, as the format
// advises for a faulty ancillary chunk.
bool TransparencyFits(const PngHeader& header, std::span<const std::uint8_t> palette,
                      std::size_t size) {
    switch (header.colourType) {
    case ColourType::Grey:
        return size == kGreyKeySize;
    case ColourType::Rgb:
        return size == kRgbKeySize;
    case ColourType::Palette:
        // The palette must have been read by now. It may have more entries than there are alpha
        // values: a 12-byte palette has 4 entries and accepts 0 to 4 bytes here.
        return !palette.empty() && size <= palette.size() / kPaletteEntrySize;
    case ColourType::GreyAlpha:
    case ColourType::Rgba:
        return false; // these have an alpha channel of their own
    }
    return false;
}

} // namespace

std::optional<PngChunks> ReadPngChunks(std::span<const std::uint8_t> bytes, ReadFailure& error) {
    const auto fail = [&](std::string message) -> std::optional<PngChunks> {
        error = {"PNG: " + std::move(message)};
        return std::nullopt;
    };
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return fail("no PNG signature");
    }

    PngChunks chunks;
    bool haveHeader = false;
    bool imageDataEnded = false; // a chunk other than IDAT came after the IDAT chunks
    // Needs a flag of its own: a tRNS chunk of no bytes can fit a palette picture, so an empty
    // span would not show that one was already taken.
    bool haveTransparency = false;
    std::size_t offset = kSignature.size();
    // On every turn offset is at most the file's size: it starts after the checked signature and
    // moves only past chunks found to fit. The unsigned subtraction below therefore cannot wrap.
    while (true) {
        const std::string at = " at offset " + std::to_string(offset);
        if (bytes.size() - offset < kChunkOverhead) {
            // Ending exactly on a chunk boundary means that only IEND is absent; otherwise 1 to 11
            // stray bytes are left.
            if (offset == bytes.size()) {
                return fail("the file ends without an IEND chunk");
            }
            return fail("the chunk" + at + " is cut short: " + std::to_string(bytes.size()) +
                        " bytes in the file");
        }
        const std::uint32_t length = ReadBigEndian32(bytes, offset);
        const auto typeBytes = bytes.subspan(offset + kChunkLengthSize, kChunkTypeSize);
        // Checked before the type is used as text, so that the messages below quote only letters.
        if (!std::all_of(typeBytes.begin(), typeBytes.end(), IsLetter)) {
            return fail("the chunk" + at + " has no valid type");
        }
        const std::string_view type(reinterpret_cast<const char*>(typeBytes.data()),
                                    typeBytes.size());
        const std::string name = std::string(type) + " chunk" + at;
        // Compares with the room left instead of adding to length, which could overflow. In a file
        // of 100 bytes with a chunk at offset 33, at most 100 - 33 - 12 = 55 bytes of data fit.
        if (length > kMaxChunkLength || length > bytes.size() - offset - kChunkOverhead) {
            return fail("the " + name + " (" + std::to_string(length) +
                        " bytes) runs past the end of the file (" + std::to_string(bytes.size()) +
                        " bytes)");
        }
        const auto data = bytes.subspan(offset + kChunkLengthSize + kChunkTypeSize, length);
        const std::size_t crcOffset = offset + kChunkLengthSize + kChunkTypeSize + length;
        // Type and data lie side by side, so one run from the type's first byte covers both; the
        // length field is not part of the CRC. The inner call gives the starting value. The size
        // check above must come first, as this reads past the four bytes of typeBytes.
        const uLong crc = crc32(crc32(0, nullptr, 0), typeBytes.data(),
                                static_cast<uInt>(kChunkTypeSize + length));
        const bool ancillary = (typeBytes[0] & kAncillaryBit) != 0;
        // Moved on before any continue, so that each way of skipping a chunk lands on the next one
        // instead of looping on the same one.
        offset = crcOffset + kChunkCrcSize;
        if (crc != ReadBigEndian32(bytes, crcOffset)) {
            // This comes before the order checks, so a dropped chunk neither counts as the first
            // chunk nor splits the run of IDAT chunks.
            if (ancillary) {
                continue; // a damaged ancillary chunk is dropped, as the format advises
            }
            return fail("CRC mismatch in the " + name);
        }

        if (!haveHeader) {
            if (type != kHeaderChunk) {
                return fail("the first chunk is " + std::string(type) + ", not IHDR");
            }
            auto header = ReadHeader(data, error);
            if (!header) {
                return std::nullopt;
            }
            chunks.header = *header;
            haveHeader = true;
            continue;
        }
        // Counts spans, not bytes, so an IDAT chunk without data also starts the image data.
        const bool imageDataStarted = !chunks.imageData.empty();
        if (type == kImageDataChunk) {
            if (imageDataEnded) {
                return fail("the IDAT chunk" + at + " is apart from the IDAT chunks before it");
            }
            if (chunks.header.colourType == ColourType::Palette && chunks.palette.empty()) {
                return fail("a palette picture has no PLTE chunk before its IDAT");
            }
            chunks.imageData.push_back(data);
            continue;
        }
        // Only chunks other than IDAT get here, so the first one after the image data closes the
        // run and a later IDAT is refused.
        if (imageDataStarted) {
            imageDataEnded = true;
        }
        if (type == kEndChunk) {
            if (!imageDataStarted) {
                return fail("no IDAT chunk before IEND");
            }
            // Bytes after IEND are not looked at.
            return chunks;
        }
        if (type == kHeaderChunk) {
            return fail("a second IHDR chunk" + at);
        }
        if (type == kPaletteChunk) {
            if (!HasColour(chunks.header.colourType)) {
                return fail("a grey picture has a PLTE chunk" + at);
            }
            // An accepted palette has at least one entry, so a span that is not empty proves an
            // earlier PLTE.
            if (!chunks.palette.empty()) {
                return fail("a second PLTE chunk" + at);
            }
            if (imageDataStarted) {
                return fail("the PLTE chunk" + at + " comes after IDAT");
            }
            // More entries than the bit depth can name are harmless: indices are checked.
            if (data.empty() || data.size() % kPaletteEntrySize != 0 ||
                data.size() > kMaxPaletteEntries * kPaletteEntrySize) {
                return fail("the PLTE chunk" + at + " has " + std::to_string(data.size()) +
                            " bytes, not 1 to 256 entries of 3");
            }
            chunks.palette = data;
            continue;
        }
        if (type == kTransparencyChunk) {
            // Skipped when it is out of place or a second one, as any faulty ancillary chunk.
            if (!haveTransparency && !imageDataStarted &&
                TransparencyFits(chunks.header, chunks.palette, data.size())) {
                chunks.transparency = data;
                haveTransparency = true;
            }
            continue;
        }
        // A critical chunk may change how the picture is to be read, so an unknown one cannot be
        // skipped.
        if (!ancillary) {
            return fail("unknown critical chunk " + std::string(type) + at);
        }
        // Other ancillary chunks (gamma, colour profiles, text, ...) change nothing here: the
        // platform decoders ignore gamma and profiles by default too.
    }
}

} // namespace kit
