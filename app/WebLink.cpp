#include "app/WebLink.h"

#include "kit/control/ContentPolicy.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Shell.h"

bool IsWebAddress(const kit::CDuiString& address) {
    const auto parsed = kit::ParseWebAddress(address.View());
    return parsed && kit::IsWebScheme(parsed->scheme) && !parsed->host.empty();
}

void OpenWebLink(const kit::CDuiString& address) {
    if (!IsWebAddress(address)) {
        kit::Warn(kit::kLinksDiagnostics,
                  "not opened on the desktop: \"" + address.ToUtf8() + "\" is no web address");
        return;
    }
    if (kit::GetShell() != nullptr) {
        kit::GetShell()->Open(address);
    }
}
