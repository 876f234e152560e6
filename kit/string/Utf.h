// Conversions between UTF-8 bytes and the kit's UTF-16 text.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// Malformed input never fails: each invalid UTF-8 sequence or lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace kit
