// Popup menus from the program's menu resources, tracked at a point of the screen.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/resource/MenuResource.h"
#include "kit/resource/ResourceModule.h"

#include <optional>

namespace kit {

#ifndef TPM_LEFTALIGN
enum : UINT { TPM_LEFTALIGN = 0x0, TPM_RIGHTBUTTON = 0x2 };
#endif

// The menu resource with this id, read anew; nothing when it is missing or not understood.
std::optional<MenuResource> LoadMenuW(const ResourceModule* module, int id);
// The mouse pointer on the screen; false when it cannot be told.
bool GetCursorPos(POINT* point);
// Shows the popup with its top-left corner at (x, y) and returns at once; a chosen item reaches
// the owner as WM_COMMAND with its command id in the low word of wParam.
bool TrackPopupMenu(const MenuResource& popup, UINT flags, int x, int y, HWND owner);

} // namespace kit
