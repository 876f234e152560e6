// Notification-area icons with Qt's tray icon: the StatusNotifierItem protocol where the desktop
// has a host for it, the XEmbed tray otherwise.
#pragma once

#include "kit/platform/NotificationArea.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>
#include <vector>

namespace qtplatform {

class QtWindowSystem;

class QtNotificationArea final : public kit::INotificationArea {
public:
    explicit QtNotificationArea(QtWindowSystem& windows) : m_windows(windows) {}
    ~QtNotificationArea() override;

    bool AddIcon(const kit::NOTIFYICONDATAW& data) override;
    bool DeleteIcon(const kit::NOTIFYICONDATAW& data) override;
    void SetIconMenu(kit::HWND owner, kit::UINT id, const kit::MenuResource& menu) override;

private:
    struct Icon {
        kit::HWND owner;
        kit::UINT id;
        std::unique_ptr<QMenu> menu; // only where the host shows menus itself
        std::unique_ptr<QSystemTrayIcon> tray;
    };

    std::vector<Icon>::iterator Find(kit::HWND owner, kit::UINT id);

    QtWindowSystem& m_windows;
    std::vector<Icon> m_icons;
};

// A popup menu whose chosen item is posted to the owner as WM_COMMAND.
std::unique_ptr<QMenu> MakeCommandMenu(QtWindowSystem& windows, const kit::MenuResource& menu,
                                       kit::HWND owner);

} // namespace qtplatform
