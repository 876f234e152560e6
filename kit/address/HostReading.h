// The host of an address as the engines read it (the WHATWG URL rules): a domain in ASCII form, an
// IPv4 address in any spelling those rules take, an IPv6 address in brackets, or the opaque host
// of a scheme the rules know nothing of.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The host written as input, serialised: lower case, Punycode for internationalised names, IPv4
// in dotted decimal, IPv6 compressed in brackets. special is true for the schemes with hosts of
// their own (http, https, ws, wss, ftp, file). Nothing when the engines refuse the host: a
// forbidden code point (also percent-encoded), a name that cannot be mapped, a name that ends in
// a number and is no IPv4 address, an IPv6 address that is not one.
std::optional<std::u16string> ReadHost(std::u16string_view input, bool special);

// Whether a serialised host is an IP address (IPv4 dotted decimal or IPv6 in brackets).
bool IsIpAddressHost(std::u16string_view host);

} // namespace kit
