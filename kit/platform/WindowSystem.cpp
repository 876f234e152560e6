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

void IWindowSystem::DestroyOwnedWindows(HWND window) {
    for (const HWND owned : OwnedWindows(window)) {
        DestroyWindow(owned);
    }
}

void IWindowSystem::AfterFirstFrame(HWND /*window*/, std::function<void()> work) {
    work();
}

LRESULT IWindowSystem::DefaultWindowProc(HWND window, UINT uMsg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (uMsg) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & SC_COMMANDMASK) {
        case SC_CLOSE:
            PostMessage(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace kit
