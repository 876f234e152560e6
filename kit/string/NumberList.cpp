#include "kit/string/NumberList.h"

#include <algorithm>
#include <limits>

namespace kit {
namespace {

bool IsCSpace(char16_t ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

} // namespace

std::int32_t ParseDecimal(std::u16string_view text, std::size_t& consumed) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const std::size_t digitsStart = i;
    // Accumulate in 64 bits and stop growing once past the 32-bit range: the result is clamped.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        if (magnitude <= kLimit) {
            magnitude = magnitude * 10 + (text[i] - u'0');
        }
        ++i;
    }
    if (i == digitsStart) {
        consumed = 0;
        return 0;
    }
    consumed = i;
    if (negative) {
        return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min()
                                   : static_cast<std::int32_t>(-magnitude);
    }
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>(magnitude);
}

void ParseNumberList(std::u16string_view text, std::span<std::int32_t> out) {
    const auto nul = text.find(u'\0');
    if (nul != std::u16string_view::npos) {
        text = text.substr(0, nul);
    }
    std::size_t pos = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        if (n > 0 && pos < text.size()) {
            ++pos; // the separator, whatever it is
        }
        std::size_t consumed = 0;
        out[n] = ParseDecimal(text.substr(pos), consumed);
        pos += consumed;
    }
}

} // namespace kit

namespace kit {

std::uint32_t ParseHexColour(std::u16string_view text) {
    if (text.starts_with(u'#')) {
        text.remove_prefix(1);
    } else if (text.starts_with(u"0x") || text.starts_with(u"0X")) {
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    for (const char16_t ch : text) {
        int digit = -1;
        if (ch >= u'0' && ch <= u'9') {
            digit = ch - u'0';
        } else if (ch >= u'a' && ch <= u'f') {
            digit = ch - u'a' + 10;
        } else if (ch >= u'A' && ch <= u'F') {
            digit = ch - u'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        value =
            std::min<std::uint64_t>(value * 16 + static_cast<std::uint64_t>(digit), 0x1'0000'0000);
    }
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

} // namespace kit
