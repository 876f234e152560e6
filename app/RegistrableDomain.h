// The registrable domain of a host: the part of its name that one registrant controls.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

// The registrable domain of host by the public suffix list, both its ICANN and its private
// sections ("www.example.co.uk" gives "example.co.uk", "foo.github.io" itself), in lower case; a
// trailing dot stays on it. Nothing for an IP address, localhost, a single label, or a host that
// is itself a public suffix. Builds with libpsl ask it; the others use the list compiled in.
std::optional<std::u16string> RegistrableDomain(std::u16string_view host);

// Whether host has no registrable domain whatever the list says: empty, an IP address, localhost,
// a single label.
inline bool HostStandsAlone(std::u16string_view host) {
    const auto ipv4 = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || c == u'.';
    };
    const bool ipAddress = host.starts_with(u'[') || std::all_of(host.begin(), host.end(), ipv4);
    return host.empty() || ipAddress || host == u"localhost" ||
           host.find(u'.') == std::u16string_view::npos;
}
