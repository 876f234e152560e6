// Notification-area icons with Shell_NotifyIconW; icons are shown again when Explorer restarts.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include "kit/platform/NotificationArea.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace win32platform {

class Win32NotificationArea final : public kit::INotificationArea {
public:
    // Listens for Explorer's "TaskbarCreated" on a hidden top-level window of its own: the
    // shell broadcasts it to top-level windows only, so a message-only window would not hear it.
    Win32NotificationArea();
    ~Win32NotificationArea() override;
    Win32NotificationArea(const Win32NotificationArea&) = delete;
    Win32NotificationArea& operator=(const Win32NotificationArea&) = delete;

    // The icon is the record's picture (decoded by the installed picture decoder) or else the
    // owner window's own icon; the callback message goes straight to the owner.
    bool AddIcon(const kit::NOTIFYICONDATAW& data) override;
    bool DeleteIcon(const kit::NOTIFYICONDATAW& data) override;
    // Nothing to do: the notification area passes every click on to the owner as the callback
    // message, and the owner pops up the menu itself at a right click.
    void SetIconMenu(kit::HWND owner, kit::UINT id, const kit::MenuResource& menu) override;

private:
    struct IconDeleter {
        void operator()(HICON icon) const { DestroyIcon(icon); }
    };
    using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

    struct Icon {
        NOTIFYICONDATAW data; // as handed to the shell, to hand again after a restart
        IconHandle handle;
    };

    static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void MakeListener();
    void AddAgain();
    std::vector<Icon>::iterator Find(HWND owner, UINT id);

    UINT m_taskbarCreated = 0;
    HWND m_listener = nullptr;
    std::vector<Icon> m_icons;
};

} // namespace win32platform
