#include "tools/pack/AddressCheck.h"

#include "kit/address/HostReading.h"
#include "kit/control/ContentPolicy.h"
#include "kit/string/Utf.h"

#include <algorithm>

namespace {

constexpr char16_t kFirstNonAscii = 0x80;
// Full-width ASCII forms, and the full stops other scripts write: they read as ASCII punctuation.
constexpr char16_t kFirstFullwidth = 0xFF00;
constexpr char16_t kLastHalfwidth = 0xFFEF;
constexpr char16_t kIdeographicFullStop = 0x3002;

std::string Quoted(std::u16string_view text) {
    return "\"" + kit::Utf16ToUtf8(text) + "\"";
}

// A host written in Unicode letters differs from its ASCII form only by Punycode and case.
bool OnlyLettersDiffer(std::u16string_view written) {
    return std::none_of(written.begin(), written.end(), [](char16_t c) {
        return c == u'%' || c == kIdeographicFullStop ||
               (c >= kFirstFullwidth && c <= kLastHalfwidth);
    });
}

// A name made only of what a lax reader takes for IPv4 numbers ("127.0.0.+1", "0x7f.+1").
bool LooksLikeIpv4(std::u16string_view host) {
    bool digit = false;
    for (const char16_t c : host) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (!((c >= u'a' && c <= u'f') || c == u'x' || c == u'+' || c == u'-' ||
                     c == u'.')) {
            return false;
        }
    }
    return digit;
}

} // namespace

std::optional<std::string> AmbiguousWebAddress(std::string_view address) {
    const std::u16string text = kit::Utf8ToUtf16(address);
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string::npos ||
        !kit::IsWebScheme(std::u16string_view(text).substr(0, colon))) {
        return std::nullopt;
    }
    const auto parsed = kit::ParseWebAddress(text);
    if (!parsed) {
        return "the engines read no web address in it";
    }
    const std::u16string_view rest = std::u16string_view(text).substr(colon + 1);
    if (!rest.starts_with(u"//") || rest.substr(2).starts_with(u'/')) {
        return "its host is not written after exactly two slashes";
    }
    const std::u16string_view afterSlashes = rest.substr(2);
    const std::u16string_view authority =
        afterSlashes.substr(0, std::min(afterSlashes.find_first_of(u"/?#\\"), afterSlashes.size()));
    if (authority.size() < afterSlashes.size() && afterSlashes[authority.size()] == u'\\') {
        return "a backslash ends its host " + Quoted(parsed->host) +
               " for the engines but not for QUrl";
    }
    if (authority.find(u'@') != std::u16string_view::npos) {
        return "it names a user before its host " + Quoted(parsed->host);
    }
    // The port follows the host's last character: a colon, or the bracket that ends an IPv6 one.
    std::size_t hostEnd = authority.find(u':');
    if (authority.starts_with(u'[')) {
        hostEnd = authority.find(u']');
        if (hostEnd != std::u16string_view::npos) {
            ++hostEnd;
        }
    }
    const std::u16string_view written = authority.substr(0, std::min(hostEnd, authority.size()));
    std::u16string lower = kit::LowerAscii(written);
    if (lower.ends_with(u'.')) {
        lower.pop_back();
    }
    const bool unicode =
        std::any_of(lower.begin(), lower.end(), [](char16_t c) { return c >= kFirstNonAscii; });
    if (lower != parsed->host && !(unicode && OnlyLettersDiffer(lower))) {
        return "its host " + Quoted(written) + " is read as " + Quoted(parsed->host);
    }
    if (!kit::IsIpAddressHost(parsed->host) && LooksLikeIpv4(parsed->host)) {
        return "its host " + Quoted(parsed->host) +
               " is a name that some readers take for an IPv4 address";
    }
    return std::nullopt;
}
