#include "platform/win32/Win32NotificationArea.h"

#include "kit/platform/Diagnostics.h"
#include "kit/platform/PictureDecoder.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32Icon.h"

#include <algorithm>
#include <string>

namespace win32platform {
namespace {

constexpr wchar_t kListenerClass[] = L"microclient.NotificationArea";
constexpr wchar_t kTaskbarCreated[] = L"TaskbarCreated";

std::string DescribeWindow(HWND window) {
    return "window " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

HICON PictureIcon(const kit::IconImage* image) {
    kit::IPictureDecoder* decoder = kit::GetPictureDecoder();
    if (image == nullptr || image->encoded.empty() || decoder == nullptr) {
        return nullptr;
    }
    const auto picture = decoder->Decode(image->encoded);
    if (!picture) {
        kit::Warn(kWin32Diagnostics, "the notification-area icon's picture (" +
                                         std::to_string(image->encoded.size()) +
                                         " bytes) cannot be decoded");
        return nullptr;
    }
    // At the picture's own size: the shell scales it to the area's.
    return MakeIcon(*picture, std::max(picture->nX, picture->nY));
}

// A copy of the window's small icon, or of its large one: the area's copy is its own to destroy.
HICON WindowIcon(HWND window) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    if (icon == nullptr) {
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
    }
    if (icon == nullptr) {
        icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    }
    if (icon == nullptr) {
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    }
    return icon == nullptr ? nullptr : CopyIcon(icon);
}

} // namespace

Win32NotificationArea::Win32NotificationArea() {
    MakeListener();
}

Win32NotificationArea::~Win32NotificationArea() {
    // An icon left behind would stay in the area until the mouse passes over it.
    for (Icon& icon : m_icons) {
        Shell_NotifyIconW(NIM_DELETE, &icon.data);
    }
    if (m_listener != nullptr) {
        DestroyWindow(m_listener);
    }
}

void Win32NotificationArea::MakeListener() {
    m_taskbarCreated = RegisterWindowMessageW(kTaskbarCreated);
    if (m_taskbarCreated == 0) {
        kit::Warn(kWin32Diagnostics, "RegisterWindowMessageW failed for \"TaskbarCreated\": " +
                                         DescribeError(GetLastError()) +
                                         "; icons stay away after Explorer restarts");
        return;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32NotificationArea::ListenerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kListenerClass;
    // A second area in the process finds the class registered already.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        kit::Warn(kWin32Diagnostics,
                  "RegisterClassExW failed for the notification area's window: " +
                      DescribeError(GetLastError()));
        return;
    }
    // Never shown; a tool window stays off the taskbar and Alt+Tab all the same.
    m_listener = CreateWindowExW(WS_EX_TOOLWINDOW, kListenerClass, L"", WS_POPUP, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, this);
    if (m_listener == nullptr) {
        kit::Warn(kWin32Diagnostics, "CreateWindowExW failed for the notification area's window: " +
                                         DescribeError(GetLastError()));
        return;
    }
    // Explorer runs without elevation: an elevated launcher has to let its broadcast in.
    if (!ChangeWindowMessageFilterEx(m_listener, m_taskbarCreated, MSGFLT_ALLOW, nullptr)) {
        kit::Warn(kWin32Diagnostics, "ChangeWindowMessageFilterEx failed for \"TaskbarCreated\": " +
                                         DescribeError(GetLastError()));
    }
}

LRESULT CALLBACK Win32NotificationArea::ListenerProc(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (auto* area = reinterpret_cast<Win32NotificationArea*>(
                   GetWindowLongPtrW(window, GWLP_USERDATA));
               area != nullptr && area->m_taskbarCreated != 0 &&
               message == area->m_taskbarCreated) {
        area->AddAgain();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<Win32NotificationArea::Icon>::iterator Win32NotificationArea::Find(HWND owner,
                                                                               UINT id) {
    return std::find_if(m_icons.begin(), m_icons.end(), [&](const Icon& icon) {
        return icon.data.hWnd == owner && icon.data.uID == id;
    });
}

bool Win32NotificationArea::AddIcon(const kit::NOTIFYICONDATAW& data) {
    const HWND owner = ToNative(data.hWnd);
    if (!IsWindow(owner) || Find(owner, data.uID) != m_icons.end()) {
        return false;
    }
    Icon icon{};
    icon.data.cbSize = sizeof icon.data;
    icon.data.hWnd = owner;
    icon.data.uID = data.uID;
    if ((data.uFlags & NIF_MESSAGE) != 0) {
        icon.data.uFlags |= NIF_MESSAGE;
        icon.data.uCallbackMessage = data.uCallbackMessage;
    }
    if ((data.uFlags & NIF_TIP) != 0) {
        icon.data.uFlags |= NIF_TIP;
        const std::size_t units = std::min<std::size_t>(
            std::find(data.szTip.begin(), data.szTip.end(), u'\0') - data.szTip.begin(),
            std::size(icon.data.szTip) - 1);
        std::copy_n(data.szTip.begin(), units, icon.data.szTip);
        icon.data.szTip[units] = L'\0';
    }
    if ((data.uFlags & NIF_ICON) != 0) {
        HICON handle = PictureIcon(data.hIcon);
        icon.handle.reset(handle != nullptr ? handle : WindowIcon(owner));
        if (icon.handle != nullptr) {
            icon.data.uFlags |= NIF_ICON;
            icon.data.hIcon = icon.handle.get();
        } else {
            kit::Warn(kWin32Diagnostics, "the notification-area icon of " + DescribeWindow(owner) +
                                             " has no picture: neither its own nor its window's");
        }
    }
    // Kept even when the shell refuses: a shell that starts later gets it with the others.
    const bool shown = Shell_NotifyIconW(NIM_ADD, &icon.data) != FALSE;
    if (!shown) {
        kit::Warn(kWin32Diagnostics, "Shell_NotifyIconW(NIM_ADD) failed for the icon of " +
                                         DescribeWindow(owner) + ": " +
                                         DescribeError(GetLastError()));
    }
    m_icons.push_back(std::move(icon));
    return shown;
}

bool Win32NotificationArea::DeleteIcon(const kit::NOTIFYICONDATAW& data) {
    const auto it = Find(ToNative(data.hWnd), data.uID);
    if (it == m_icons.end()) {
        return false;
    }
    const bool deleted = Shell_NotifyIconW(NIM_DELETE, &it->data) != FALSE;
    m_icons.erase(it);
    return deleted;
}

void Win32NotificationArea::SetIconMenu(kit::HWND /*owner*/, kit::UINT /*id*/,
                                        const kit::MenuResource& /*menu*/) {}

void Win32NotificationArea::AddAgain() {
    for (Icon& icon : m_icons) {
        if (!IsWindow(icon.data.hWnd)) {
            continue;
        }
        if (!Shell_NotifyIconW(NIM_ADD, &icon.data)) {
            kit::Warn(kWin32Diagnostics,
                      "Shell_NotifyIconW(NIM_ADD) failed again for the icon of " +
                          DescribeWindow(icon.data.hWnd) +
                          " after Explorer restarted: " + DescribeError(GetLastError()));
        }
    }
}

} // namespace win32platform
