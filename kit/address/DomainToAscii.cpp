#include "kit/address/DomainToAscii.h"

#include "kit/address/Punycode.h"

#include <algorithm>

namespace kit {
namespace {

constexpr char32_t kFullStop = U'.';
constexpr std::u32string_view kAcePrefix = U"xn--";
constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstTrailSurrogate = 0xDC00;
constexpr char32_t kSurrogateOffset = 0x10000;

// The full stops other scripts write, which end a label as '.' does.
constexpr char32_t kIdeographicFullStop = 0x3002;
constexpr char32_t kHalfwidthIdeographicFullStop = 0xFF61;
// U+FF01..U+FF5E are ASCII '!'..'~' drawn full-width.
constexpr char32_t kFirstFullwidth = 0xFF01;
constexpr char32_t kLastFullwidth = 0xFF5E;
constexpr char32_t kFullwidthOffset = 0xFEE0;

// A lower-case letter differs from its capital by this much in ASCII, Latin-1, Greek and the main
// Cyrillic block; the Cyrillic capitals U+0400..U+040F by the second.
constexpr char32_t kCaseOffset = 0x20;
constexpr char32_t kCyrillicExtraCaseOffset = 0x50;

struct Range {
    char32_t first;
    char32_t last;
};

bool In(char32_t c, Range range) {
    return c >= range.first && c <= range.last;
}

// Letters that stand for themselves: lower case, or without case.
constexpr Range kValidRanges[] = {
    {0x00DF, 0x00F6},                   // Latin-1 small letters, sharp s among them
    {0x00F8, 0x00FF}, {0x0131, 0x0131}, // dotless i
    {0x0138, 0x0138},                   // kra
    {0x03AC, 0x03CE},                   // Greek small letters, final sigma among them
    {0x0430, 0x045F},                   // Cyrillic small letters
    {0x4E00, 0x9FEF},                   // CJK unified ideographs
    {0xAC00, 0xD7A3},                   // Hangul syllables
};

// Latin Extended-A pairs a capital and its small letter side by side; which of the two comes
// first changes along the block. Letters whose small form is more than one code point (U+0130,
// U+0132, U+0133, U+013F, U+0140, U+0149, U+017F) are left out, and so refused.
struct LatinPairs {
    Range range;
    bool capitalEven;
};
constexpr LatinPairs kLatinExtendedA[] = {
    {{0x0100, 0x012F}, true},  {{0x0134, 0x0137}, true}, {{0x0139, 0x013E}, false},
    {{0x0141, 0x0148}, false}, {{0x014A, 0x0177}, true}, {{0x0179, 0x017E}, false},
};

constexpr char32_t kCapitalYDiaeresis = 0x0178;
constexpr char32_t kSmallYDiaeresis = 0x00FF;

// Greek capitals with tonos and their small letters.
struct Mapping {
    char32_t from;
    char32_t to;
};
constexpr Mapping kGreekTonos[] = {
    {0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF},
    {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE},
};

constexpr Range kAsciiCapitals{U'A', U'Z'};
constexpr Range kLatin1Capitals[] = {{0x00C0, 0x00D6}, {0x00D8, 0x00DE}};
constexpr Range kGreekCapitals[] = {{0x0391, 0x03A1}, {0x03A3, 0x03A9}};
constexpr Range kCyrillicCapitals{0x0410, 0x042F};
constexpr Range kCyrillicExtraCapitals{0x0400, 0x040F};

// What c maps to, or nothing when this reading does not know c. A code point that maps to itself
// is valid in a label as it is.
std::optional<char32_t> Map(char32_t c) {
    if (c < kFirstNonAscii) {
        return In(c, kAsciiCapitals) ? c + kCaseOffset : c;
    }
    if (c == kIdeographicFullStop || c == kHalfwidthIdeographicFullStop) {
        return kFullStop;
    }
    if (In(c, {kFirstFullwidth, kLastFullwidth})) {
        return Map(c - kFullwidthOffset);
    }
    if (std::any_of(std::begin(kValidRanges), std::end(kValidRanges),
                    [c](Range range) { return In(c, range); })) {
        return c;
    }
    const auto capitalIn = [c](Range range) {
        return In(c, range);
    };
    if (std::any_of(std::begin(kLatin1Capitals), std::end(kLatin1Capitals), capitalIn) ||
        std::any_of(std::begin(kGreekCapitals), std::end(kGreekCapitals), capitalIn) ||
        In(c, kCyrillicCapitals)) {
        return c + kCaseOffset;
    }
    if (In(c, kCyrillicExtraCapitals)) {
        return c + kCyrillicExtraCaseOffset;
    }
    if (c == kCapitalYDiaeresis) {
        return kSmallYDiaeresis;
    }
    for (const LatinPairs& pairs : kLatinExtendedA) {
        if (In(c, pairs.range)) {
            const bool capital = (c % 2 == 0) == pairs.capitalEven;
            return capital ? c + 1 : c;
        }
    }
    for (const Mapping& mapping : kGreekTonos) {
        if (c == mapping.from) {
            return mapping.to;
        }
    }
    return std::nullopt;
}

bool IsAscii(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < kFirstNonAscii; });
}

// Code points of UTF-16 text; a lone surrogate is none this reading can map.
std::optional<std::u32string> CodePoints(std::u16string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < kFirstSurrogate || c > kLastSurrogate) {
            out += c;
            continue;
        }
        if (c >= kFirstTrailSurrogate || i + 1 >= text.size() ||
            text[i + 1] < kFirstTrailSurrogate || text[i + 1] > kLastSurrogate) {
            return std::nullopt;
        }
        out +=
            kSurrogateOffset + ((c - kFirstSurrogate) << 10) + (text[i + 1] - kFirstTrailSurrogate);
        ++i;
    }
    return out;
}

// A label already in ASCII form: its Punycode must stand for valid code points, not all ASCII,
// and not itself begin with the prefix.
bool IsValidAceLabel(std::u32string_view label) {
    const std::u16string encoded(label.begin() + kAcePrefix.size(), label.end());
    const auto decoded = PunycodeDecode(encoded);
    return decoded && !decoded->empty() && !IsAscii(*decoded) &&
           !decoded->starts_with(kAcePrefix) &&
           std::all_of(decoded->begin(), decoded->end(), [](char32_t c) {
               const auto mapped = Map(c);
               return mapped && *mapped == c && c != kFullStop;
           });
}

bool StartsWithAcePrefix(std::u16string_view label) {
    return label.size() >= kAcePrefix.size() && (label[0] == u'x' || label[0] == u'X') &&
           (label[1] == u'n' || label[1] == u'N') && label[2] == u'-' && label[3] == u'-';
}

} // namespace

std::optional<std::u16string> DomainToAscii(std::u16string_view domain) {
    // Plain ASCII with no label in ASCII form only changes case.
    const bool ascii =
        std::all_of(domain.begin(), domain.end(), [](char16_t c) { return c < kFirstNonAscii; });
    bool aceLabel = false;
    for (std::size_t start = 0; start <= domain.size();) {
        const std::size_t end = std::min(domain.find(u'.', start), domain.size());
        aceLabel = aceLabel || StartsWithAcePrefix(domain.substr(start, end - start));
        start = end + 1;
    }
    if (ascii && !aceLabel) {
        std::u16string out(domain);
        for (char16_t& c : out) {
            c = static_cast<char16_t>(*Map(c));
        }
        return out.empty() ? std::nullopt : std::optional(out);
    }

    const auto points = CodePoints(domain);
    if (!points) {
        return std::nullopt;
    }
    std::u32string mapped;
    for (const char32_t c : *points) {
        const auto to = Map(c);
        if (!to) {
            return std::nullopt;
        }
        mapped += *to;
    }
    std::u16string out;
    for (std::size_t start = 0; start <= mapped.size();) {
        const std::size_t end = std::min(mapped.find(kFullStop, start), mapped.size());
        const std::u32string_view label = std::u32string_view(mapped).substr(start, end - start);
        if (label.starts_with(kAcePrefix)) {
            if (!IsAscii(label) || !IsValidAceLabel(label)) {
                return std::nullopt;
            }
            out.append(label.begin(), label.end());
        } else if (IsAscii(label)) {
            out.append(label.begin(), label.end());
        } else {
            const auto encoded = PunycodeEncode(label);
            if (!encoded) {
                return std::nullopt;
            }
            out.append(kAcePrefix.begin(), kAcePrefix.end());
            out += *encoded;
        }
        if (end < mapped.size()) {
            out += u'.';
        }
        start = end + 1;
    }
    return out.empty() ? std::nullopt : std::optional(out);
}

} // namespace kit
