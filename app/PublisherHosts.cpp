#include "app/PublisherHosts.h"

#include "app/BuildSettings.h"
#include "app/LinkTrailer.h"
#include "app/RegistrableDomain.h"
#include "kit/address/HostReading.h"
#include "kit/control/ContentPolicy.h"

#include <algorithm>

namespace {

bool Under(std::u16string_view host, std::u16string_view domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == u'.');
}

// A pattern's host in the form parsed addresses give: ASCII, lower case, an IPv4 address in
// dotted decimal, no trailing dot. Nothing when the engines would read no host there.
std::optional<std::u16string> PatternHost(std::u16string_view pattern) {
    auto host = kit::ReadHost(pattern, true);
    if (!host) {
        return std::nullopt;
    }
    if (host->ends_with(u'.')) {
        host->pop_back();
    }
    return host->empty() ? std::nullopt : host;
}

const char* NoGameReason(const std::optional<kit::WebAddress>& game) {
    if (!game) {
        return "is no address the engines would load";
    }
    if (!kit::IsWebScheme(game->scheme)) {
        return "is no web address";
    }
    return "is not on the publisher's hosts";
}

} // namespace

PublisherHosts::PublisherHosts(const std::vector<kit::CDuiString>& addresses,
                               const std::vector<std::u16string>& patterns) {
    for (const kit::CDuiString& address : addresses) {
        const auto parsed = kit::ParseWebAddress(address.View());
        if (!parsed || !kit::IsWebScheme(parsed->scheme) || parsed->host.empty()) {
            continue;
        }
        if (const auto domain = RegistrableDomain(parsed->host)) {
            m_domains.push_back(*domain);
        } else {
            m_exact.push_back(parsed->host);
        }
    }
    for (const std::u16string& pattern : patterns) {
        if (pattern.starts_with(u"*.") && pattern.size() > 2 &&
            pattern.find(u'*', 1) == std::u16string::npos) {
            // A domain and the names under it: an IP address has none.
            const auto domain = PatternHost(std::u16string_view(pattern).substr(2));
            if (domain && !kit::IsIpAddressHost(*domain)) {
                m_domains.push_back(*domain);
            }
        } else if (pattern.find_first_of(u"*/:@ ") == std::u16string::npos) {
            if (const auto host = PatternHost(pattern)) {
                m_exact.push_back(*host);
            }
        }
    }
}

bool PublisherHosts::Contains(std::u16string_view host) const {
    if (host.empty()) {
        return false;
    }
    return std::find(m_exact.begin(), m_exact.end(), host) != m_exact.end() ||
           std::any_of(m_domains.begin(), m_domains.end(),
                       [host](const std::u16string& domain) { return Under(host, domain); });
}

const PublisherHosts& GetPublisherHosts() {
    static const PublisherHosts hosts = [] {
        std::vector<kit::CDuiString> addresses{kit::CDuiString(SiteHomeUrl()),
                                               kit::CDuiString(SitePayUrl())};
        kit::CDuiString path;
        GetModulePath(path);
        std::string trailer;
        ReadLinkTrailer(path, trailer);
        for (const std::string& entry : LinkTrailerEntries(trailer)) {
            addresses.push_back(kit::CDuiString::FromUtf8(entry));
        }
        return PublisherHosts(addresses, SplitHostPatterns(AllowedHostPatterns()));
    }();
    return hosts;
}

std::vector<std::u16string> SplitHostPatterns(std::u16string_view list) {
    std::vector<std::u16string> patterns;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(u';', start);
        if (end == std::u16string_view::npos) {
            end = list.size();
        }
        std::u16string_view pattern = list.substr(start, end - start);
        while (!pattern.empty() && (pattern.front() == u' ' || pattern.front() == u'\t')) {
            pattern.remove_prefix(1);
        }
        while (!pattern.empty() && (pattern.back() == u' ' || pattern.back() == u'\t')) {
            pattern.remove_suffix(1);
        }
        if (!pattern.empty()) {
            patterns.emplace_back(pattern);
        }
        start = end + 1;
    }
    return patterns;
}

std::optional<kit::CDuiString> GameAddress(const kit::CDuiString& url, const PublisherHosts& hosts,
                                           std::string* whyNot) {
    kit::CDuiString address = url;
    const auto parsed = kit::ParseWebAddress(url.View());
    if (!parsed || !kit::IsWebScheme(parsed->scheme)) {
        const int http = address.Find(u"http://", 0);
        if (http > 0) {
            address = address.Right(address.GetLength() - http);
        }
    }
    const auto game = kit::ParseWebAddress(address.View());
    if (!game || !kit::IsWebScheme(game->scheme) || !hosts.Contains(game->host)) {
        if (whyNot != nullptr) {
            *whyNot = "\"" + address.ToUtf8() + "\" " + NoGameReason(game);
        }
        return std::nullopt;
    }
    return address;
}
