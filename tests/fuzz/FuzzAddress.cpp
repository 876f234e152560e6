// Feeds arbitrary text as an address. Where no WHATWG parser is at hand, the reading is held to
// properties of its own: a host read again reads the same, and holds no code point the rules
// forbid; the policies' form of it is what they compare.
#include "kit/address/HostReading.h"
#include "kit/address/UrlReading.h"
#include "kit/control/ContentPolicy.h"
#include "kit/string/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::u16string_view kForbiddenInDomain{u"\0\t\n\r #/:<>?@[\\]^|%\x7f", 19};
constexpr char16_t kLastControl = 0x1F;
constexpr char16_t kFirstNonAscii = 0x80;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text =
        kit::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto url = kit::ReadUrl(text);
    const auto address = kit::ParseWebAddress(text);
    Check(url.has_value() == address.has_value());
    if (!url || !url->host || url->host->empty()) {
        return 0;
    }
    const std::u16string& host = *url->host;
    // Parse, serialise, parse again: the same host.
    Check(kit::ReadHost(host, url->special) == host);
    if (url->special) {
        for (const char16_t c : host) {
            Check(c < kFirstNonAscii && c > kLastControl);
            Check(host.starts_with(u'[') ||
                  kForbiddenInDomain.find(c) == std::u16string_view::npos);
        }
        // The whole address written again with the host as read gives that host.
        const auto again = kit::ReadUrl(url->scheme + u"://" + host + u"/");
        Check(again && again->host == host);
    }
    return 0;
}
