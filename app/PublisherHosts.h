// Which hosts are the publisher's: the launcher's windows show pages of these hosts only.
#pragma once

#include "kit/string/CDuiString.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PublisherHosts {
public:
    PublisherHosts() = default;
    // Every host under the registrable domain (by the public suffix list) of each address's host;
    // an IP address, localhost, or a host that is itself a public suffix, only itself. Patterns
    // add an exact host ("game.example.com") or a domain and every host under it
    // ("*.example.com"); patterns of another form are ignored. Hosts are kept in the form parsed
    // addresses give (ASCII, Punycode, an IPv4 address in dotted decimal), so that an
    // internationalised name matches however it was written, and an IPv4 address only itself.
    PublisherHosts(const std::vector<kit::CDuiString>& addresses,
                   const std::vector<std::u16string>& patterns);

    // host as a parsed address gives it (kit::ParseWebAddress): ASCII form, without port.
    bool Contains(std::u16string_view host) const;

private:
    std::vector<std::u16string> m_exact;
    std::vector<std::u16string> m_domains; // the domain itself and every host under it
};

// The publisher's hosts of this client: its link trailer's entries, its site's home and payment
// pages, and its build's allowed-host patterns. Worked out once.
const PublisherHosts& GetPublisherHosts();

// The patterns of a ';'-separated list, blanks around each trimmed and empty ones dropped.
std::vector<std::u16string> SplitHostPatterns(std::u16string_view list);

// The address the game opens on for a keyword address of the login page's main frame, or nothing.
// A web address stays whole; another one is cut at its first "http://" (a wrapped address). What
// results must be a web address on the publisher's hosts, read as the engines read it; otherwise
// whyNot (where given) says what the address is instead.
std::optional<kit::CDuiString> GameAddress(const kit::CDuiString& url, const PublisherHosts& hosts,
                                           std::string* whyNot = nullptr);
