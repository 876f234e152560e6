// The play window's icon in the desktop's notification area.
#pragma once

#include "kit/resource/MenuResource.h"
#include "kit/window/ShellNotify.h"
#include "kit/window/WinMessages.h"

// The icon's mouse messages reach the owner as this message, the mouse message in lParam.
constexpr kit::UINT WM_TRAYICON = kit::WM_USER + 1;

class CTrayIcon {
public:
    CTrayIcon() = default;
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Shows the icon for the owner; a null tip leaves the tip out, a long one is cut to 127
    // units. The icon stays the caller's.
    void Add(kit::HWND owner, kit::HICON icon, const char16_t* tip);
    // The menu the icon offers where the notification area shows menus itself and passes no
    // clicks on.
    void OfferMenu(const kit::MenuResource& menu);
    // Takes the icon away, if one was added; the record is empty afterwards.
    void Remove();

    bool IsShown() const { return data.hWnd != nullptr; }
    const kit::NOTIFYICONDATAW& Data() const { return data; }

private:
    kit::HWND owner = nullptr;
    kit::HICON icon = nullptr;
    // data.hWnd is set exactly from Add until Remove.
    kit::NOTIFYICONDATAW data{};
};
