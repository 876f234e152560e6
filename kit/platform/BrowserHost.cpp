#include "kit/platform/BrowserHost.h"

namespace kit {
namespace {

IBrowserHost* g_host = nullptr;
CDuiString g_profileName;

} // namespace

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

} // namespace kit
