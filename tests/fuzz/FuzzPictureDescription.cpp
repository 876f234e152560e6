// Feeds arbitrary text to the picture-description reader, with its problem report.
#include "kit/image/PictureDescription.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    std::vector<std::string> problems;
    kit::ParsePictureDescription(text, &problems);
    // The same bytes read as UTF-8, as layouts are.
    kit::ParsePictureDescription(
        kit::CDuiString::FromUtf8({reinterpret_cast<const char*>(data), size}).View());
    return 0;
}
