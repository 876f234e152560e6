// Notification-area icons, handed to the desktop's notification area as a record.
#pragma once

#include "kit/core/WinDefs.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

// A loaded icon: its encoded picture, owned by whoever loaded it.
struct IconImage {
    std::span<const std::uint8_t> encoded;
};
using HICON = const IconImage*;

#ifndef NIM_ADD
enum : UINT { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
#endif
#ifndef NIF_MESSAGE
enum : UINT { NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4 };
#endif

// Tip text in UTF-16 units, the terminator included.
constexpr std::size_t kNotifyTipUnits = 128;

struct NOTIFYICONDATAW {
    UINT cbSize = 0;
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;
    std::array<char16_t, kNotifyTipUnits> szTip{};
};

// NIM_ADD shows the record's icon, NIM_DELETE takes away the icon of the same window and id.
// The icon's mouse messages reach hWnd as uCallbackMessage, with uID in wParam and the mouse
// message in lParam. False when the desktop has no notification area or refuses.
bool Shell_NotifyIconW(UINT message, const NOTIFYICONDATAW& data);

} // namespace kit
