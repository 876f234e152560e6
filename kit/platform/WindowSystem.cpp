#include "kit/platform/WindowSystem.h"

namespace kit {
namespace {

IWindowSystem* g_system = nullptr;

} // namespace

void SetWindowSystem(IWindowSystem* system) {
    g_system = system;
}

IWindowSystem* GetWindowSystem() {
    return g_system;
}

} // namespace kit
