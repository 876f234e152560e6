/*
 * Turns the host of an address into one normal spelling, or refuses it with nullopt. ReadHost
 * chooses the path: text opening with '[' goes through ReadIpv6Pieces to SerialiseIpv6, a host
 * whose scheme is not special goes to ReadOpaqueHost, and the rest is percent-decoded, mapped by
 * DomainToAscii, checked for forbidden characters and, when its last label is a number, read by
 * ReadIpv4. That order matters, since decoding and mapping can both produce characters the check
 * must see. IsIpAddressHost reruns the IPv4 steps on a finished host to see whether the text comes
 * back unchanged.
 */
#include "kit/address/HostReading.h"

#include "kit/address/DomainToAscii.h"
#include "kit/string/Utf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kit {
namespace {

// The NUL first: the literal is sized, not read to its end.
constexpr std::u16string_view kForbiddenHost{u"\0\t\n\r #/:<>?@[\\]^|", 17};
constexpr char16_t kLastControl = 0x1F;
constexpr char16_t kDelete = 0x7F;
constexpr char16_t kLastAsciiPrintable = 0x7E;
constexpr std::size_t kIpv4Parts = 4;
constexpr std::uint64_t kIpv4PartLimit = 256;
// Past this a number's exact value no longer matters: it is too large for any part.
constexpr std::uint64_t kIpv4NumberCap = std::uint64_t{1} << 40;
constexpr std::size_t kIpv6Pieces = 8;
constexpr std::uint32_t kIpv6PieceDigits = 4;
constexpr std::uint32_t kBitsPerByte = 8;
constexpr std::uint64_t kByteMask = 0xFF;
constexpr char16_t kFirstLeadSurrogate = 0xD800;
constexpr char16_t kFirstTrailSurrogate = 0xDC00;
constexpr char16_t kLastSurrogate = 0xDFFF;
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

bool IsForbiddenHost(char16_t c) {
    return kForbiddenHost.find(c) != std::u16string_view::npos;
}

// Applied after percent-decoding, so a '%' found here is a literal one: "a%25b" decodes to "a%b"
// and is refused.
bool IsForbiddenDomain(char16_t c) {
    return IsForbiddenHost(c) || c <= kLastControl || c == u'%' || c == kDelete;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// The bytes of the text's UTF-8 with every valid %XX replaced by its byte.
std::string PercentDecode(std::u16string_view text) {
    const std::string bytes = Utf16ToUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Both digits must lie inside the text, so a cut-off "%4" at the end stays as written.
        // Decoded bytes are not scanned again: "%2541" gives "%41", not "A".
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = HexValue(static_cast<unsigned char>(bytes[i + 1]));
            const int low = HexValue(static_cast<unsigned char>(bytes[i + 2]));
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += bytes[i];
    }
    return out;
}

// Returns at least one part, which callers rely on when they call back(): empty text gives one
// empty part, and "a." gives "a" and an empty one. The parts are views into text, which must
// outlive them.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// One part of an IPv4 address: decimal, octal after a leading 0, hexadecimal after 0x.
std::optional<std::uint64_t> Ipv4Number(std::u16string_view part) {
    if (part.empty()) {
        return std::nullopt;
    }
    int radix = 10;
    // A bare "0x" loses its prefix and counts as 0, since the loop below then has no digits to
    // reject. A lone "0" is too short for either prefix and stays decimal.
    if (part.size() >= 2 && part[0] == u'0' && (part[1] == u'x' || part[1] == u'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == u'0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (const char16_t c : part) {
        const int digit = HexValue(c);
        if (digit < 0 || digit >= radix) {
            return std::nullopt;
        }
        // The cap also keeps the sum from overflowing: from at most 2^40, a step reaches at most
        // 2^44 + 15 before it is cut back.
        value =
            std::min(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit),
                     kIpv4NumberCap);
    }
    return value;
}

// Whether the rules read the name as an IPv4 address: its last label (a trailing dot aside) is a
// number.
bool EndsInANumber(std::u16string_view name) {
    std::vector<std::u16string_view> parts = Split(name, u'.');
    if (parts.back().empty()) {
        if (parts.size() == 1) {
            return false;
        }
        parts.pop_back();
    }
    const std::u16string_view last = parts.back();
    // Digits alone are enough, even when they are no valid number: "a.09" fails as octal, but
    // answering true here makes ReadHost refuse it instead of keeping it as a domain.
    if (!last.empty() &&
        std::all_of(last.begin(), last.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        return true;
    }
    return Ipv4Number(last).has_value();
}

std::optional<std::u16string> ReadIpv4(std::u16string_view name) {
    std::vector<std::u16string_view> parts = Split(name, u'.');
    if (parts.back().empty() && parts.size() > 1) {
        parts.pop_back();
    }
    if (parts.size() > kIpv4Parts) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> numbers;
    for (const std::u16string_view part : parts) {
        const auto number = Ipv4Number(part);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    // Every part but the last is one byte; the last fills the bytes that remain.
    std::uint64_t address = 0;
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] >= kIpv4PartLimit) {
            return std::nullopt;
        }
        address = address * kIpv4PartLimit + numbers[i];
    }
    // The last part must stay below 256 to the power of 5 minus the number of parts. For "127.1"
    // that is 256^3 = 16777216, so the address is 127 * 16777216 + 1.
    std::uint64_t lastLimit = 1;
    for (std::size_t i = numbers.size() - 1; i < kIpv4Parts; ++i) {
        lastLimit *= kIpv4PartLimit;
    }
    if (numbers.back() >= lastLimit) {
        return std::nullopt;
    }
    address = address * lastLimit + numbers.back();
    std::u16string out;
    for (int byte = static_cast<int>(kIpv4Parts) - 1; byte >= 0; --byte) {
        const unsigned shift = static_cast<unsigned>(byte) * kBitsPerByte;
        const std::string part = std::to_string((address >> shift) & kByteMask);
        out.append(part.begin(), part.end());
        if (byte > 0) {
            out += u'.';
        }
    }
    return out;
}

// The WHATWG IPv6 reader: up to eight pieces of hexadecimal, one "::" for a run of zeros, an IPv4
// address in the last two pieces.
std::optional<std::array<std::uint16_t, kIpv6Pieces>> ReadIpv6Pieces(std::u16string_view input) {
    std::array<std::uint16_t, kIpv6Pieces> pieces{};
    std::size_t pieceIndex = 0;
    // Index of the piece that follows the "::", once one has been seen. The "::" itself takes up
    // one zero piece, so eight written pieces leave no room for it.
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    const auto at = [&](std::size_t i) -> char16_t {
        return i < input.size() ? input[i] : u'\0';
    };
    if (input.empty()) {
        return std::nullopt;
    }
    if (at(0) == u':') {
        if (at(1) != u':') {
            return std::nullopt;
        }
        pointer = 2;
        compress = ++pieceIndex;
    }
    while (pointer < input.size()) {
        if (pieceIndex == kIpv6Pieces) {
            return std::nullopt;
        }
        // The colon after a piece is consumed further down, so one met here is the second of a
        // "::". Another "::" would leave the lengths of the two runs unclear and is refused.
        if (input[pointer] == u':') {
            if (compress) {
                return std::nullopt;
            }
            ++pointer;
            compress = ++pieceIndex;
            continue;
        }
        std::uint32_t value = 0;
        std::uint32_t length = 0;
        while (length < kIpv6PieceDigits && pointer < input.size() &&
               HexValue(input[pointer]) >= 0) {
            value = value * 16 + static_cast<std::uint32_t>(HexValue(input[pointer]));
            ++pointer;
            ++length;
        }
        // The digits just read were the first decimal number of an IPv4 tail, not a hexadecimal
        // piece, so step back and read them again. The tail needs two free pieces.
        if (pointer < input.size() && input[pointer] == u'.') {
            if (length == 0) {
                return std::nullopt;
            }
            pointer -= length;
            if (pieceIndex > kIpv6Pieces - 2) {
                return std::nullopt;
            }
            std::size_t numbersSeen = 0;
            while (pointer < input.size()) {
                std::optional<std::uint32_t> ipv4Piece;
                if (numbersSeen > 0) {
                    if (input[pointer] == u'.' && numbersSeen < kIpv4Parts) {
                        ++pointer;
                    } else {
                        return std::nullopt;
                    }
                }
                if (pointer >= input.size() || input[pointer] < u'0' || input[pointer] > u'9') {
                    return std::nullopt;
                }
                while (pointer < input.size() && input[pointer] >= u'0' && input[pointer] <= u'9') {
                    const std::uint32_t number = input[pointer] - u'0';
                    // An unset number differs from a 0 already read: after a 0 another digit is
                    // refused, so "01" does not pass.
                    if (!ipv4Piece) {
                        ipv4Piece = number;
                    } else if (*ipv4Piece == 0) {
                        return std::nullopt;
                    } else {
                        ipv4Piece = *ipv4Piece * 10 + number;
                    }
                    if (*ipv4Piece >= kIpv4PartLimit) {
                        return std::nullopt;
                    }
                    ++pointer;
                }
                // Two numbers share a piece, the first moved up a byte: 192 then 168 gives 0xC0,
                // then 0xC0A8. The piece index moves on after the second and the fourth.
                pieces[pieceIndex] =
                    static_cast<std::uint16_t>((pieces[pieceIndex] << kBitsPerByte) + *ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4) {
                    ++pieceIndex;
                }
            }
            if (numbersSeen != kIpv4Parts) {
                return std::nullopt;
            }
            break;
        }
        // A piece ends at a colon or at the end of the text. A fifth hexadecimal digit is neither
        // and is refused, as is a single colon that ends the text.
        if (pointer < input.size() && input[pointer] == u':') {
            ++pointer;
            if (pointer >= input.size()) {
                return std::nullopt;
            }
        } else if (pointer < input.size()) {
            return std::nullopt;
        }
        pieces[pieceIndex] = static_cast<std::uint16_t>(value);
        ++pieceIndex;
    }
    if (compress) {
        // Moves the pieces read after the "::" to the end, last one first, leaving zeros in the
        // gap. For "1::2" the 2 sits at index 2 with compress 2, so one swap puts it at index 7.
        std::size_t swaps = pieceIndex - *compress;
        pieceIndex = kIpv6Pieces - 1;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(pieces[pieceIndex], pieces[*compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != kIpv6Pieces) {
        return std::nullopt;
    }
    return pieces;
}

// Compressed at the first longest run of two or more zero pieces, in lower-case hexadecimal.
std::u16string SerialiseIpv6(const std::array<std::uint16_t, kIpv6Pieces>& pieces) {
    // A start of eight means no run was found, as no piece has that index; a best length of 1
    // makes a lone zero too short to win.
    std::size_t bestStart = kIpv6Pieces;
    std::size_t bestLength = 1;
    for (std::size_t i = 0; i < kIpv6Pieces;) {
        std::size_t length = 0;
        while (i + length < kIpv6Pieces && pieces[i + length] == 0) {
            ++length;
        }
        if (length > bestLength) {
            bestStart = i;
            bestLength = length;
        }
        i += std::max<std::size_t>(length, 1);
    }
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string out = u"[";
    bool ignoreZero = false;
    for (std::size_t i = 0; i < kIpv6Pieces; ++i) {
        if (ignoreZero && pieces[i] == 0) {
            continue;
        }
        ignoreZero = false;
        // The piece before has already written its own colon, so one more makes the "::"; at the
        // start of the address both are needed.
        if (i == bestStart) {
            out += i == 0 ? u"::" : u":";
            ignoreZero = true;
            continue;
        }
        std::u16string digits;
        for (std::uint16_t value = pieces[i]; value != 0 || digits.empty(); value /= 16) {
            digits.insert(digits.begin(), kHex[value % 16]);
        }
        out += digits;
        if (i + 1 < kIpv6Pieces) {
            out += u':';
        }
    }
    out += u']';
    return out;
}

// A host of a scheme the rules do not know: kept as written, with what is not printable ASCII
// percent-encoded.
std::optional<std::u16string> ReadOpaqueHost(std::u16string_view input) {
    // '%' is not in this set, so escapes already in the host are kept as they are, undecoded.
    if (std::any_of(input.begin(), input.end(), IsForbiddenHost)) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    std::u16string_view::size_type i = 0;
    while (i < input.size()) {
        const char16_t c = input[i];
        if (c > kLastControl && c <= kLastAsciiPrintable) {
            out += c;
            ++i;
            continue;
        }
        // One code point, both halves of a surrogate pair together.
        const std::size_t units =
            (c >= kFirstLeadSurrogate && c < kFirstTrailSurrogate && i + 1 < input.size() &&
             input[i + 1] >= kFirstTrailSurrogate && input[i + 1] <= kLastSurrogate)
                ? 2
                : 1;
        for (const char byte : Utf16ToUtf8(input.substr(i, units))) {
            const auto value = static_cast<unsigned char>(byte);
            out += u'%';
            out += static_cast<char16_t>(kHex[value >> kNibbleBits]);
            out += static_cast<char16_t>(kHex[value & kNibbleMask]);
        }
        i += units;
    }
    return out;
}

} // namespace

std::optional<std::u16string> ReadHost(std::u16string_view input, bool special) {
    if (input.starts_with(u'[')) {
        if (!input.ends_with(u']') || input.size() < 2) {
            return std::nullopt;
        }
        const auto pieces = ReadIpv6Pieces(input.substr(1, input.size() - 2));
        if (!pieces) {
            return std::nullopt;
        }
        return SerialiseIpv6(*pieces);
    }
    if (!special) {
        return ReadOpaqueHost(input);
    }
    const std::u16string domain = Utf8ToUtf16(PercentDecode(input));
    const auto ascii = DomainToAscii(domain);
    // Checked on the mapped text, because mapping can produce delimiters: the full-width solidus
    // U+FF0F becomes '/' and is refused here.
    if (!ascii || std::any_of(ascii->begin(), ascii->end(), IsForbiddenDomain)) {
        return std::nullopt;
    }
    // A name that ends in a number is an IPv4 address or nothing: "a.1" is refused, not returned
    // as a domain.
    if (EndsInANumber(*ascii)) {
        return ReadIpv4(*ascii);
    }
    return ascii;
}

// Expects what ReadHost returns: a leading '[' is taken as an IPv6 address without reading
// further. An IPv4 spelling counts only if it equals its own serialised form, so "127.1" gives
// false.
bool IsIpAddressHost(std::u16string_view host) {
    if (host.starts_with(u'[')) {
        return true;
    }
    return !host.empty() && EndsInANumber(host) && ReadIpv4(host) == std::u16string(host);
}

} // namespace kit
