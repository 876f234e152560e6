// The desktop's notification area (system tray), as the platform offers it to the kit.
#pragma once

#include "kit/resource/MenuResource.h"
#include "kit/window/ShellNotify.h"

namespace kit {

class INotificationArea {
public:
    virtual ~INotificationArea() = default;
    // Shows the record's icon and tip; see Shell_NotifyIconW for its messages.
    virtual bool AddIcon(const NOTIFYICONDATAW& data) = 0;
    virtual bool DeleteIcon(const NOTIFYICONDATAW& data) = 0;
    // The menu that the icon offers on desktops whose notification area shows menus itself and
    // passes no clicks on; its commands reach the owner as WM_COMMAND.
    virtual void SetIconMenu(HWND owner, UINT id, const MenuResource& menu) = 0;
};

// The platform installs its notification area at start-up; without one no icon is shown.
void SetNotificationArea(INotificationArea* area);
INotificationArea* GetNotificationArea();

} // namespace kit
