#include "kit/platform/Shell.h"

namespace kit {
namespace {

IShell* g_shell = nullptr;

} // namespace

void SetShell(IShell* shell) {
    g_shell = shell;
}

IShell* GetShell() {
    return g_shell;
}

} // namespace kit
