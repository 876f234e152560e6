/*
 * Puts one icon into the notification area for an owner window and takes it away again. The
 * record's hWnd doubles as the "shown" flag: Add fills it, OfferMenu needs it, Remove clears it.
 */
#include "play/CTrayIcon.h"

#include "kit/platform/NotificationArea.h"

#include <algorithm>

CTrayIcon::~CTrayIcon() {
    Remove();
}

void CTrayIcon::Add(kit::HWND owner_, kit::HICON icon_, const char16_t* tip) {
    owner = owner_;
    icon = icon_;
    data = {};
    data.cbSize = sizeof(kit::NOTIFYICONDATAW);
    data.hWnd = owner;
    data.uID = 0;
    data.uFlags = kit::NIF_MESSAGE | kit::NIF_ICON;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = icon;
    if (tip != nullptr) {
        data.uFlags |= kit::NIF_TIP;
        const std::u16string_view text(tip);
        // Leaves room for the terminator: a tip of 200 units is cut to 127, or to 126 if unit 127
        // is the first half of a surrogate pair.
        std::size_t units = std::min(text.size(), data.szTip.size() - 1);
        // A cut never splits a character in two.
        if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 &&
            text[units - 1] <= 0xDBFF) {
            --units;
        }
        std::copy_n(text.begin(), units, data.szTip.begin());
        data.szTip[units] = u'\0';
    }
    kit::Shell_NotifyIconW(kit::NIM_ADD, data);
}

void CTrayIcon::OfferMenu(const kit::MenuResource& menu) {
    if (kit::INotificationArea* area = kit::GetNotificationArea(); area != nullptr && IsShown()) {
        area->SetIconMenu(data.hWnd, data.uID, menu);
    }
}

void CTrayIcon::Remove() {
    // Makes a second call, or one without Add, harmless.
    if (data.hWnd != nullptr) {
        kit::Shell_NotifyIconW(kit::NIM_DELETE, data);
        data = {};
    }
    owner = nullptr;
}
