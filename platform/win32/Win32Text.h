// The kit's UTF-16 text as Windows' wide text: the same code units, so no conversion is made.
#pragma once

#include "kit/string/CDuiString.h"
#include "kit/string/Utf.h"

#include <string>
#include <string_view>

namespace win32platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");

// NUL-terminated for the W calls; lives as long as the string.
inline const wchar_t* ToWide(const kit::CDuiString& text) {
    return reinterpret_cast<const wchar_t*>(text.GetData());
}

// A copy, for a name that must outlive the text it came from.
inline std::wstring WideCopy(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

// Windows' wide text as UTF-8, and UTF-8 as wide text, through the kit's conversions.
inline std::string ToUtf8(std::wstring_view text) {
    return kit::Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
inline std::wstring ToWide(std::string_view utf8) {
    return WideCopy(kit::Utf8ToUtf16(utf8));
}

} // namespace win32platform
