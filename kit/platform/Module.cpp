#include "kit/platform/Module.h"

namespace kit {
namespace {

IModule* g_module = nullptr;

} // namespace

void SetModule(IModule* module) {
    g_module = module;
}

IModule* GetModule() {
    return g_module;
}

CDuiString GetModuleFileName() {
    return g_module != nullptr ? g_module->GetFileName() : CDuiString();
}

CDuiString GetRunningImagePath() {
    return g_module != nullptr ? g_module->GetImagePath() : CDuiString();
}

} // namespace kit
