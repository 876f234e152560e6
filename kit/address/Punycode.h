// Punycode (RFC 3492): the ASCII spelling of an internationalised label, both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The label's code points as Punycode, without the "xn--" prefix; nothing when the label is too
// long for the encoder's arithmetic.
std::optional<std::u16string> PunycodeEncode(std::u32string_view label);

// The code points a Punycode text (without "xn--") stands for; nothing for text that is not valid
// Punycode.
std::optional<std::u32string> PunycodeDecode(std::u16string_view text);

} // namespace kit
