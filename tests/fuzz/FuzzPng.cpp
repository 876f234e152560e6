// Feeds arbitrary bytes to the kit's PNG reader: as they are, and again with every chunk's CRC
// made right, so that mutations reach the pixels instead of stopping at the first checksum. A
// picture read has the pixels its size says; a refusal says why.
#include "kit/image/PngFormat.h"
#include "kit/image/PngReader.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace kit::png;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void PutBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// Rewrites the CRC of each chunk that lies whole inside the bytes.
void FixCrcs(std::vector<std::uint8_t>& bytes) {
    std::size_t offset = kSignature.size();
    while (offset <= bytes.size() && bytes.size() - offset >= kChunkOverhead) {
        const std::uint32_t length = BigEndian32(bytes.data() + offset);
        if (length > bytes.size() - offset - kChunkOverhead) {
            return;
        }
        const std::uint8_t* type = bytes.data() + offset + kChunkLengthSize;
        const uLong crc =
            crc32(crc32(0, nullptr, 0), type, static_cast<uInt>(kChunkTypeSize + length));
        offset += kChunkLengthSize + kChunkTypeSize + length;
        PutBigEndian32(bytes.data() + offset, static_cast<std::uint32_t>(crc));
        offset += kChunkCrcSize;
    }
}

void Read(std::span<const std::uint8_t> bytes) {
    kit::ReadFailure error;
    const auto image = kit::ReadPng(bytes, error);
    if (image) {
        if (image->nX <= 0 || image->nY <= 0 ||
            image->pixels.size() != static_cast<std::size_t>(image->nX) * image->nY) {
            std::abort();
        }
    } else if (error.what.empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Read({data, size});
    std::vector<std::uint8_t> fixed(data, data + size);
    FixCrcs(fixed);
    Read(fixed);
    return 0;
}
