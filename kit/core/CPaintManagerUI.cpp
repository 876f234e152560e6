#include "kit/core/CPaintManagerUI.h"

namespace kit {
namespace {

HINSTANCE g_instance = nullptr;
HINSTANCE g_resourceDll = nullptr;

} // namespace

void CPaintManagerUI::SetInstance(HINSTANCE instance) {
    g_instance = instance;
}

HINSTANCE CPaintManagerUI::GetInstance() {
    return g_instance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE instance) {
    g_resourceDll = instance;
}

// Without a resource module of its own the kit falls back to the instance, as the launcher sets
// both.
HINSTANCE CPaintManagerUI::GetResourceDll() {
    return g_resourceDll != nullptr ? g_resourceDll : g_instance;
}

} // namespace kit
