#include "kit/string/NumberList.h"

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
