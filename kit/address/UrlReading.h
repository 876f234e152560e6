// How the engines read an address (the WHATWG URL rules) as far as the launcher's policies look:
// whether it is an address at all, its scheme, its host and its port.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct UrlReading {
    std::u16string scheme; // lower case
    bool special = false;  // http, https, ws, wss, ftp or file: hosts of their own kind
    // The serialised host (see ReadHost); nothing for an address without one ("mailto:x",
    // "foo:/path"). Empty for a file address on this machine or an empty opaque host ("foo://").
    std::optional<std::u16string> host;
    // Nothing for none or the scheme's default port.
    std::optional<std::uint16_t> port;
};

// Nothing for text the rules refuse as an absolute address: no scheme, a special address without
// a host, a host the rules refuse, a port that is not a number up to 65535, a user name with no
// host behind it. Leading and trailing controls and spaces are dropped and tabs and line breaks
// anywhere ignored, as the engines do.
std::optional<UrlReading> ReadUrl(std::u16string_view text);

} // namespace kit
