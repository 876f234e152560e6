// Feeds arbitrary bytes as a menu resource: the text format or a binary menu template.
#include "kit/resource/MenuResource.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::ReadFailure error;
    kit::ParseMenuResource(std::span(data, size), error);
    return 0;
}
