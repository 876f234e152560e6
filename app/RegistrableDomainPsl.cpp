// The registrable domain of a host, asked of libpsl's built-in public suffix list.
#include "app/RegistrableDomain.h"

#include "kit/control/ContentPolicy.h"
#include "kit/string/CDuiString.h"
#include "kit/string/Utf.h"

#include <libpsl.h>

std::optional<std::u16string> RegistrableDomain(std::u16string_view host) {
    if (HostStandsAlone(host)) {
        return std::nullopt;
    }
    const psl_ctx_t* list = psl_builtin();
    if (list == nullptr) {
        return std::nullopt;
    }
    // libpsl matches rules as given: an upper-case "WWW.EXAMPLE.CO.UK" would give "CO.UK".
    const std::string narrow = kit::Utf16ToUtf8(kit::LowerAscii(host));
    const char* domain = psl_registrable_domain(list, narrow.c_str());
    if (domain == nullptr) {
        return std::nullopt;
    }
    return std::u16string(kit::CDuiString::FromUtf8(domain).View());
}
