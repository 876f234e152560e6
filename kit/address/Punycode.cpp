/*
 * Converts a single label between code points and Punycode, without the "xn--" that DomainToAscii
 * adds and removes. Both directions step through the same sequence of states, a code point n, a
 * position counter and a bias, and share Adapt and Threshold, so a change to either helper must
 * suit both. ASCII characters are copied first, and the others follow as numbers that say which
 * code point goes in at which position. Malformed input or a number too large for 32 bits gives
 * nullopt.
 */
#include "kit/address/Punycode.h"

#include <cstdint>
#include <limits>

namespace kit {
namespace {

// The parameters RFC 3492 fixes for IDNA.
constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 0x80;
constexpr char16_t kDelimiter = u'-';
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
constexpr std::uint32_t kFirstSurrogate = 0xD800;
constexpr std::uint32_t kLastSurrogate = 0xDFFF;
constexpr std::uint32_t kMaxValue = std::numeric_limits<std::uint32_t>::max();

// Sets the bias for the next number from the size of the last one, so that the digit thresholds
// follow it. points must not be 0; callers pass the length including the new code point.
std::uint32_t Adapt(std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

char16_t Digit(std::uint32_t value) {
    return static_cast<char16_t>(value < 26 ? u'a' + value : u'0' + (value - 26));
}

std::optional<std::uint32_t> DigitValue(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return c - u'a';
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A';
    }
    if (c >= u'0' && c <= u'9') {
        return c - u'0' + 26;
    }
    return std::nullopt;
}

std::uint32_t Threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) {
        return kTMin;
    }
    return k >= bias + kTMax ? kTMax : k - bias;
}

} // namespace

std::optional<std::u16string> PunycodeEncode(std::u32string_view label) {
    std::u16string out;
    for (const char32_t c : label) {
        if (c < kInitialN) {
            out += static_cast<char16_t>(c);
        }
    }
    const std::uint32_t basic = static_cast<std::uint32_t>(out.size());
    std::uint32_t handled = basic;
    if (basic > 0) {
        out += kDelimiter;
    }
    std::uint32_t n = kInitialN;
    std::uint32_t delta = 0;
    std::uint32_t bias = kInitialBias;
    while (handled < label.size()) {
        std::uint32_t next = kMaxValue;
        for (const char32_t c : label) {
            if (c >= n && c < next) {
                next = c;
            }
        }
        if ((next - n) > (kMaxValue - delta) / (handled + 1)) {
            return std::nullopt;
        }
        // Each code point value passed over counts one step for every place it could have gone in.
        // For "bücher", five letters are copied, so reaching U+00FC from 0x80 costs 124 * 6 = 744,
        // and passing the 'b' makes 745.
        delta += (next - n) * (handled + 1);
        n = next;
        for (const char32_t c : label) {
            if (c < n && ++delta == 0) {
                return std::nullopt;
            }
            if (c != n) {
                continue;
            }
            // Writes delta lowest digit first; a digit below its threshold ends the number. 745
            // becomes 10, 21, 0, written "kva".
            std::uint32_t q = delta;
            for (std::uint32_t k = kBase;; k += kBase) {
                const std::uint32_t t = Threshold(k, bias);
                if (q < t) {
                    break;
                }
                out += Digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += Digit(q);
            bias = Adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return out;
}

std::optional<std::u32string> PunycodeDecode(std::u16string_view text) {
    std::u32string out;
    // The last '-' is the delimiter, since digits contain none; earlier ones belong to the label.
    const std::size_t delimiter = text.rfind(kDelimiter);
    std::size_t in = 0;
    if (delimiter != std::u16string_view::npos) {
        for (std::size_t i = 0; i < delimiter; ++i) {
            if (text[i] >= kInitialN) {
                return std::nullopt;
            }
            out += text[i];
        }
        in = delimiter + 1;
    }
    std::uint32_t n = kInitialN;
    std::uint32_t i = 0;
    std::uint32_t bias = kInitialBias;
    while (in < text.size()) {
        const std::uint32_t oldI = i;
        std::uint32_t w = 1;
        for (std::uint32_t k = kBase;; k += kBase) {
            if (in >= text.size()) {
                return std::nullopt;
            }
            const auto digit = DigitValue(text[in++]);
            // Tested by division before the sum is formed, as unsigned overflow would wrap
            // silently.
            if (!digit || *digit > (kMaxValue - i) / w) {
                return std::nullopt;
            }
            i += *digit * w;
            const std::uint32_t t = Threshold(k, bias);
            if (*digit < t) {
                break;
            }
            if (w > kMaxValue / (kBase - t)) {
                return std::nullopt;
            }
            w *= kBase - t;
        }
        const std::uint32_t length = static_cast<std::uint32_t>(out.size()) + 1;
        // i is at least 1 after an insertion, so an old value of 0 marks the first number.
        bias = Adapt(i - oldI, length, oldI == 0);
        if (i / length > kMaxValue - n) {
            return std::nullopt;
        }
        // Undoes the encoder's count: 745 with length 6 gives 124 steps, so U+00FC, and remainder
        // 1, its place after the 'b'.
        n += i / length;
        i %= length;
        if (n > kMaxCodePoint || (n >= kFirstSurrogate && n <= kLastSurrogate)) {
            return std::nullopt;
        }
        out.insert(out.begin() + i, static_cast<char32_t>(n));
        ++i;
    }
    return out;
}

} // namespace kit
