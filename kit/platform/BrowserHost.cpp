/*
 * Keeps the process's browser host and profile settings, and compares the host name that the kit
 * reads in an address with the one the engine reads. EngineDisagreement parses the address itself
 * and then asks the installed host, whose EngineHost a platform may override. The default here
 * uses the same parser, so the two readings agree.
 */
#include "kit/platform/BrowserHost.h"

#include "kit/control/ContentPolicy.h"

namespace kit {
namespace {

// Stored but not owned: whoever installs the host keeps it alive for as long as it is set.
IBrowserHost* g_host = nullptr;
CDuiString g_profileName;
int g_profileSlot = 1;

} // namespace

std::optional<std::u16string> IBrowserHost::EngineHost(const CDuiString& url) const {
    const auto address = ParseWebAddress(url.View());
    if (!address) {
        return std::nullopt;
    }
    return address->host;
}

std::optional<std::string> EngineDisagreement(const CDuiString& url) {
    const auto approved = ParseWebAddress(url.View());
    // An empty result does not prove that a comparison took place: unreadable addresses, other
    // schemes and a missing browser host end that way too.
    if (!approved || !IsWebScheme(approved->scheme)) {
        return std::nullopt;
    }
    const IBrowserHost* host = GetBrowserHost();
    if (host == nullptr) {
        return std::nullopt;
    }
    const auto engine = host->EngineHost(url);
    if (!engine) {
        return "the engine refuses \"" + url.ToUtf8() + "\"";
    }
    if (*engine != approved->host) {
        return "the engine reads the host \"" + CDuiString(*engine).ToUtf8() + "\" in \"" +
               url.ToUtf8() + "\", not \"" + CDuiString(approved->host).ToUtf8() + "\"";
    }
    return std::nullopt;
}

bool IsWebBrowserClass(const CDuiString& clsid) {
    return clsid.CompareNoCase(kWebBrowserClsid) == 0 ||
           clsid.CompareNoCase(u"Shell.Explorer") == 0 ||
           clsid.CompareNoCase(u"Shell.Explorer.2") == 0;
}

void SetBrowserHost(IBrowserHost* host) {
    g_host = host;
}

IBrowserHost* GetBrowserHost() {
    return g_host;
}

void SetBrowserProfileName(const CDuiString& name) {
    g_profileName = name;
}

const CDuiString& GetBrowserProfileName() {
    return g_profileName;
}

void SetBrowserProfileSlot(int slot) {
    g_profileSlot = slot;
}

int GetBrowserProfileSlot() {
    return g_profileSlot;
}

} // namespace kit
