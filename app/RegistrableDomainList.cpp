// The registrable domain of a host by the public suffix list compiled in, for builds without
// libpsl.
#include "app/RegistrableDomain.h"

#include "app/PublicSuffixRules.h"

std::optional<std::u16string> RegistrableDomain(std::u16string_view host) {
    return PublicSuffixRules::BuiltIn().RegistrableDomain(host);
}
