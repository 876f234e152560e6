#include "kit/platform/BrowserHost.h"

namespace kit {
namespace {

IBrowserHost* g_host = nullptr;
CDuiString g_profileName;
int g_profileSlot = 1;

} // namespace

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
