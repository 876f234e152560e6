#include "kit/platform/BrowserHost.h"

namespace kit {
namespace {

IBrowserHost* g_host = nullptr;

} // namespace

void SetBrowserHost(IBrowserHost* host) {
    g_host = host;
}

IBrowserHost* GetBrowserHost() {
    return g_host;
}

} // namespace kit
