// Reading attribute values in the layout language's value formats.
#pragma once

#include "kit/core/WinDefs.h"

#include <cstdint>
#include <string_view>

namespace kit {

// True exactly for "true".
inline bool ParseBool(std::u16string_view value) {
    return value == u"true";
}

// Decimal with an optional sign; 0 without digits.
int ParseInt(std::u16string_view value);

// Four numbers l,t,r,b (or two cx,cy) with one separator character skipped after each.
RECT ParseRectValue(std::u16string_view value);
SIZE ParseSizeValue(std::u16string_view value);

// "#AARRGGBB": an optional "#", then hexadecimal digits.
std::uint32_t ParseColour(std::u16string_view value);

} // namespace kit
