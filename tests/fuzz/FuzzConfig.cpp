// Feeds arbitrary bytes to the configuration reader as a document, and as UTF-16 text to the
// rectangle and size parsers.
#include "app/ConfigReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::CMarkup document;
    document.LoadFromMem(data, size, kit::XMLFILE_ENCODING_UTF8);
    ClientConfig config;
    ReadClientConfig(document, config);

    std::u16string text(size / 2, u'\0');
    if (!text.empty()) {
        std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    }
    const kit::CDuiString value(std::move(text));
    kit::RECT rect;
    ParseRect(value, rect);
    kit::SIZE extent;
    ParseSize(value, extent);
    return 0;
}
