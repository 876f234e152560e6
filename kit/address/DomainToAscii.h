// The ASCII form of a domain name, as the engines' address readers make it: each code point mapped
// (letter case, full-width forms, the ideographic full stops), then every label that is not ASCII
// written in Punycode with "xn--" before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The domain in ASCII form, or nothing when it holds a code point this reading cannot map, an
// "xn--" label that is not valid Punycode of valid code points, or nothing at all.
//
// Of the UTS 46 mapping only what names in the scripts below need is covered: ASCII (letters to
// lower case, the rest as it is), the full-width ASCII forms U+FF01..U+FF5E and the full stops
// U+3002, U+FF0E and U+FF61, Latin-1 and Latin Extended-A letters, basic Greek and Cyrillic
// letters, CJK unified ideographs and Hangul syllables. Every other code point (combining marks,
// compatibility characters, code points UTS 46 ignores or disallows, right-to-left scripts, the
// joiners) is refused rather than guessed. That is harmless: the engines report addresses in ASCII
// form already, so only a publisher's own configured names and the text the launcher loads itself
// go through here, and a refused one is not loaded; no code point this reading keeps needs UTS 46's
// normalisation, bidirectional or joiner rules, which only apply to those refused.
std::optional<std::u16string> DomainToAscii(std::u16string_view domain);

} // namespace kit
