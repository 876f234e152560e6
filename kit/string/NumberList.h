// Reading decimal numbers out of attribute and setting values, as the C library's wcstol does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kit {

// Converts a base-10 number at the start of text: leading white space skipped, one optional sign,
// digits up to the first non-digit. Returns the value, held to the 32-bit signed range, and sets
// consumed to the characters used; with no digits the value is 0 and consumed is 0.
std::int32_t ParseDecimal(std::u16string_view text, std::size_t& consumed);

// Fills out with numbers read one after another: before each number after the first, exactly one
// character is skipped, whatever it is. Numbers past the end of the text are 0. Text ends at
// its first NUL, as it would in a C string.
void ParseNumberList(std::u16string_view text, std::span<std::int32_t> out);

} // namespace kit

namespace kit {

// An optional "#" or "0x" (or "0X"), then hexadecimal digits up to the first other character,
// read as one 32-bit number; larger values are held at 0xFFFFFFFF; no digits give 0.
std::uint32_t ParseHexColour(std::u16string_view text);

} // namespace kit
