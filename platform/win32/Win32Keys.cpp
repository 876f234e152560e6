#include "platform/win32/Win32Keys.h"

#include <windows.h>

#include "kit/platform/BrowserInput.h"

namespace win32platform {

std::uint32_t HeldModifiers() {
    std::uint32_t modifiers = kit::kNoModifier;
    if (::GetKeyState(VK_SHIFT) < 0) {
        modifiers |= kit::kModifierShift;
    }
    if (::GetKeyState(VK_CONTROL) < 0) {
        modifiers |= kit::kModifierControl;
    }
    if (::GetKeyState(VK_MENU) < 0) {
        modifiers |= kit::kModifierAlt;
    }
    if (::GetKeyState(VK_LWIN) < 0 || ::GetKeyState(VK_RWIN) < 0) {
        modifiers |= kit::kModifierMeta;
    }
    return modifiers;
}

} // namespace win32platform
