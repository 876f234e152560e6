/*
 * Finds a picture's bytes by name, first in the archive and then on disk, and passes them to the
 * platform's decoder. The decoder is looked up first, so without one nothing is read.
 */
#include "kit/image/PictureLoader.h"

#include "kit/platform/PictureDecoder.h"
#include "kit/zip/ZipArchive.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kit {
namespace {

std::optional<std::vector<std::uint8_t>> ReadLooseFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    // A short last block makes read fail, but gcount still holds its size: 70000 bytes come as
    // 65536, then 4464.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
        if (bytes.size() > kMaxPictureFileBytes) {
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace

std::optional<TImageInfo> LoadPicture(const CDuiString& name, const ZipArchive* archive) {
    IPictureDecoder* decoder = GetPictureDecoder();
    if (decoder == nullptr || name.IsEmpty()) {
        return std::nullopt;
    }
    const std::string utf8 = name.ToUtf8();
    std::optional<std::vector<std::uint8_t>> bytes;
    if (archive != nullptr && archive->Contains(utf8)) {
        // The reason is dropped, since a member that cannot be read falls back to the loose file.
        ReadFailure error;
        bytes = archive->Read(utf8, error);
    }
    if (!bytes) {
        bytes = ReadLooseFile(utf8);
    }
    if (!bytes) {
        return std::nullopt;
    }
    return decoder->Decode(*bytes);
}

void ApplyMask(TImageInfo& image, std::uint32_t mask) {
    for (auto& pixel : image.pixels) {
        if (pixel == mask) {
            pixel = 0;
            image.bAlpha = true;
        }
    }
}

} // namespace kit
