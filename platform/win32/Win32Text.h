// The kit's UTF-16 text as Windows' wide text: the same code units, so no conversion is made.
#pragma once

#include "kit/string/CDuiString.h"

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

} // namespace win32platform
