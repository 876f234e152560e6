/*
 * Registers and creates two kinds of window and handles their messages. A view window carries a
 * raw WebViewCore pointer in its user data, set at WM_NCCREATE, and passes painting, keys, focus
 * and its own destruction to that core. The core zeroes the pointer before it destroys the window
 * itself, which cuts off all further calls. A popup has no core and repaints from its window title
 * alone.
 */
#include "ViewWindow.h"

#include "Dispatcher.h"
#include "PagePainter.h"
#include "StandInLog.h"
#include "WebViewCore.h"

#include "platform/win32/Win32Diagnostics.h"

namespace standin {
namespace {

constexpr wchar_t kViewClass[] = L"StandInWebView";
constexpr wchar_t kPopupClass[] = L"StandInPopup";
// The outer size, so the painted client area is smaller by the frame and caption.
constexpr SIZE kPopupSize{480, 360};

// The core does not own itself through this pointer; it must outlive the window or clear the slot
// first.
LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // lpCreateParams is the last argument of CreateWindowExW, here the core.
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* core = reinterpret_cast<WebViewCore*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages may arrive before WM_NCCREATE or after the slot was zeroed; both get default
    // handling.
    if (core == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the page paints all of the view
    case WM_PAINT:
        core->OnPaint();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        core->OnKey(message, wParam, lParam);
        // Not a return, so system keys keep their default handling as well.
        break;
    case WM_SETFOCUS:
        core->OnFocus(true);
        return 0;
    case WM_KILLFOCUS:
        core->OnFocus(false);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window); // a click on a page gives it the keyboard, as in a browser
        return 0;
    case WM_NCDESTROY:
        // Reached only when something other than the core destroys the window, such as its parent
        // going. OnWindowGone may let go of the client's objects, so core is not used after it.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        core->OnWindowGone();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        const DWORD length = static_cast<DWORD>(GetWindowTextLengthW(window));
        // One extra character for the terminator: an 11-character title needs 12, and the resize
        // then trims to the 11 copied.
        std::wstring address(length + 1, L'\0');
        address.resize(static_cast<size_t>(GetWindowTextW(window, address.data(), length + 1)));
        RECT client{};
        GetClientRect(window, &client);
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        PaintPage(dc, SIZE{client.right, client.bottom},
                  PageLook{AddressColour(address), {}, address});
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Register(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = StandInModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // A class that is already registered counts as success.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        Warn("RegisterClassExW " + Utf8(name) +
             " failed: " + win32platform::DescribeError(GetLastError()));
        return false;
    }
    return true;
}

} // namespace

HWND CreateViewWindow(HWND parent, const RECT& bounds, WebViewCore* core) {
    // Runs once, on the first call, and a failure is remembered. There is no background brush
    // because the page covers the whole view.
    static const bool registered = Register(kViewClass, &ViewProc, nullptr);
    if (!registered) {
        return nullptr;
    }
    // The rectangle holds edges, not a size: {10, 20, 110, 70} gives a window of 100 by 50 at (10,
    // 20).
    HWND window =
        CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_CLIPSIBLINGS, bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                        StandInModule(), core);
    if (window == nullptr) {
        Warn("CreateWindowExW StandInWebView failed: " +
             win32platform::DescribeError(GetLastError()));
    }
    return window;
}

void ShowPopup(const std::wstring& address) {
    // Win32 takes a system colour plus one in place of a brush handle.
    static const bool registered =
        Register(kPopupClass, &PopupProc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    if (!registered) {
        return;
    }
    HWND window = CreateWindowExW(0, kPopupClass, address.c_str(), WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, kPopupSize.cx, kPopupSize.cy,
                                  nullptr, nullptr, StandInModule(), nullptr);
    if (window == nullptr) {
        Warn("CreateWindowExW StandInPopup for " + Utf8(address) +
             " failed: " + win32platform::DescribeError(GetLastError()));
        return;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    LogLine("popup " + Utf8(address));
}

} // namespace standin
