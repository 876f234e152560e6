// Conversions between the kit's strings and Qt's.
#pragma once

#include "kit/string/CDuiString.h"

#include <QString>

namespace qtplatform {

inline QString ToQString(const kit::CDuiString& text) {
    // The length is passed along, so the end is not sought by a terminating null.
    return QString::fromUtf16(text.GetData(), text.GetLength());
}

inline kit::CDuiString FromQString(const QString& text) {
    // Both types are 16-bit units, so size() counts what the view holds.
    return kit::CDuiString(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())));
}

} // namespace qtplatform
