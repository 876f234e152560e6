/*
 * Turns attribute text into numbers, rectangles, sizes and colours by way of the shared number
 * parsers.
 */
#include "kit/control/AttributeValues.h"

#include "kit/string/NumberList.h"

#include <array>

namespace kit {

int ParseInt(std::u16string_view value) {
    std::size_t consumed = 0;
    return ParseDecimal(value, consumed);
}

RECT ParseRectValue(std::u16string_view value) {
    // Starts as zeros, so entries that ParseNumberList leaves untouched read as 0.
    std::array<std::int32_t, 4> n{};
    ParseNumberList(value, n);
    return {n[0], n[1], n[2], n[3]};
}

SIZE ParseSizeValue(std::u16string_view value) {
    std::array<std::int32_t, 2> n{};
    ParseNumberList(value, n);
    return {n[0], n[1]};
}

std::uint32_t ParseColour(std::u16string_view value) {
    return ParseHexColour(value);
}

} // namespace kit
