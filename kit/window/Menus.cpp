#include "kit/window/Menus.h"

#include "kit/platform/WindowSystem.h"

namespace kit {

std::optional<MenuResource> LoadMenuW(const ResourceModule* module, int id) {
    if (module == nullptr) {
        return std::nullopt;
    }
    const auto bytes = module->Find(RT_MENU, id);
    if (!bytes) {
        return std::nullopt;
    }
    ReadFailure error;
    return ParseMenuResource(*bytes, error);
}

bool GetCursorPos(POINT* point) {
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr || point == nullptr) {
        return false;
    }
    *point = system->GetCursorPos();
    return true;
}

bool TrackPopupMenu(const MenuResource& popup, UINT /*flags*/, int x, int y, HWND owner) {
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr || !system->IsWindow(owner) || popup.items.empty()) {
        return false;
    }
    system->TrackPopupMenu(popup, x, y, owner);
    return true;
}

} // namespace kit
