// Feeds arbitrary bytes as an executable image: where its headers say it ends, and the link
// trailer read and split from there.
#include "app/LinkTrailer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryBytes image(std::span(data, size));
    const auto end = ImageEnd(image);
    if (!end) {
        return 0;
    }
    const std::string text = ReadTrailerText(image, *end);
    SplitString(text, "|");
    for (std::size_t position = 0; position < 3; ++position) {
        LinkTrailerEntry(text, position);
    }
    return 0;
}
