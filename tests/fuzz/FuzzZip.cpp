// Feeds arbitrary bytes as a zip archive and, when it opens, reads every member it lists.
#include "kit/zip/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    if (!archive.Open(std::span(data, size), error)) {
        return 0;
    }
    for (const kit::ZipMember& member : archive.Members()) {
        archive.Contains(member.name);
        archive.Read(member.name, error);
    }
    return 0;
}
