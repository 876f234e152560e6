#include "kit/address/UrlReading.h"

#include "kit/address/HostReading.h"

#include <algorithm>
#include <array>

namespace kit {
namespace {

constexpr char16_t kLastTrimmed = 0x20; // C0 controls and the space
constexpr std::uint32_t kMaxPort = 65535;

struct SpecialScheme {
    std::u16string_view name;
    std::optional<std::uint16_t> defaultPort;
};
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {u"ftp", 21},
    {u"file", std::nullopt},
    {u"http", 80},
    {u"https", 443},
    {u"ws", 80},
    {u"wss", 443},
}};

bool IsAsciiAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

char16_t LowerAsciiLetter(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The text the rules read: ends trimmed of controls and spaces, tabs and line breaks taken out.
std::u16string Cleaned(std::u16string_view text) {
    while (!text.empty() && text.front() <= kLastTrimmed) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() <= kLastTrimmed) {
        text.remove_suffix(1);
    }
    std::u16string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char16_t c) { return c != u'\t' && c != u'\n' && c != u'\r'; });
    return out;
}

// Where the authority (or a file address's host) of a special address ends.
bool EndsAuthority(char16_t c, bool special) {
    return c == u'/' || c == u'?' || c == u'#' || (special && c == u'\\');
}

// A file address's host that is really a drive letter ("C:" or "C|") begins its path instead.
bool IsDriveLetter(std::u16string_view text) {
    return text.size() == 2 && IsAsciiAlpha(text[0]) && (text[1] == u':' || text[1] == u'|');
}

bool ReadFileHost(std::u16string_view rest, UrlReading& url) {
    url.host = u"";
    if (rest.size() < 2 || (rest[0] != u'/' && rest[0] != u'\\') ||
        (rest[1] != u'/' && rest[1] != u'\\')) {
        return true;
    }
    rest.remove_prefix(2);
    const auto end =
        std::find_if(rest.begin(), rest.end(), [](char16_t c) { return EndsAuthority(c, true); });
    const std::u16string_view buffer(rest.begin(), end);
    if (buffer.empty() || IsDriveLetter(buffer)) {
        return true;
    }
    auto host = ReadHost(buffer, true);
    if (!host) {
        return false;
    }
    url.host = *host == u"localhost" ? u"" : *host;
    return true;
}

// authority: what follows the slashes, up to the path, query or fragment.
bool ReadAuthority(std::u16string_view authority, std::optional<std::uint16_t> defaultPort,
                   UrlReading& url) {
    // The last '@' ends the user name and password, which the policies never look at.
    const std::size_t at = authority.rfind(u'@');
    std::u16string_view hostAndPort = authority;
    if (at != std::u16string_view::npos) {
        hostAndPort = authority.substr(at + 1);
        if (hostAndPort.empty()) {
            return false;
        }
    }
    // The port starts at the first ':' outside brackets.
    std::size_t colon = std::u16string_view::npos;
    bool insideBrackets = false;
    for (std::size_t i = 0; i < hostAndPort.size(); ++i) {
        if (hostAndPort[i] == u'[') {
            insideBrackets = true;
        } else if (hostAndPort[i] == u']') {
            insideBrackets = false;
        } else if (hostAndPort[i] == u':' && !insideBrackets) {
            colon = i;
            break;
        }
    }
    const std::u16string_view hostText = hostAndPort.substr(0, colon);
    if (hostText.empty() && (url.special || colon != std::u16string_view::npos)) {
        return false;
    }
    const auto host =
        hostText.empty() ? std::optional<std::u16string>(u"") : ReadHost(hostText, url.special);
    if (!host) {
        return false;
    }
    url.host = *host;
    if (colon == std::u16string_view::npos) {
        return true;
    }
    const std::u16string_view portText = hostAndPort.substr(colon + 1);
    std::uint32_t port = 0;
    for (const char16_t c : portText) {
        if (!IsAsciiDigit(c)) {
            return false;
        }
        port = std::min<std::uint32_t>(port * 10 + (c - u'0'), kMaxPort + 1);
    }
    if (port > kMaxPort) {
        return false;
    }
    if (!portText.empty() && port != defaultPort) {
        url.port = static_cast<std::uint16_t>(port);
    }
    return true;
}

} // namespace

std::optional<UrlReading> ReadUrl(std::u16string_view text) {
    const std::u16string input = Cleaned(text);
    std::size_t colon = 0;
    while (colon < input.size() &&
           (IsAsciiAlpha(input[colon]) ||
            (colon > 0 && (IsAsciiDigit(input[colon]) || input[colon] == u'+' ||
                           input[colon] == u'-' || input[colon] == u'.')))) {
        ++colon;
    }
    if (colon == 0 || colon >= input.size() || input[colon] != u':') {
        return std::nullopt;
    }
    UrlReading url;
    std::transform(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(colon),
                   std::back_inserter(url.scheme), LowerAsciiLetter);
    const auto special = std::find_if(kSpecialSchemes.begin(), kSpecialSchemes.end(),
                                      [&](const SpecialScheme& s) { return s.name == url.scheme; });
    url.special = special != kSpecialSchemes.end();
    std::u16string_view rest = std::u16string_view(input).substr(colon + 1);

    if (url.scheme == u"file") {
        return ReadFileHost(rest, url) ? std::optional(url) : std::nullopt;
    }
    if (url.special) {
        // Any run of slashes, either way round, comes before the host; none at all too.
        while (!rest.empty() && (rest.front() == u'/' || rest.front() == u'\\')) {
            rest.remove_prefix(1);
        }
    } else if (rest.starts_with(u"//")) {
        rest.remove_prefix(2);
    } else {
        return url; // a path of its own: no host
    }
    const auto end = std::find_if(rest.begin(), rest.end(),
                                  [&](char16_t c) { return EndsAuthority(c, url.special); });
    if (!ReadAuthority(std::u16string_view(rest.begin(), end),
                       url.special ? special->defaultPort : std::nullopt, url)) {
        return std::nullopt;
    }
    return url;
}

} // namespace kit
