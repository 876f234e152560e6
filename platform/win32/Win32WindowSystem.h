// The kit's window system on Win32: native windows of one window class, and the message loop.
#pragma once

#include <windows.h>

#include "platform/win32/Win32MessageFilter.h"

#include "kit/platform/WindowSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The kit's method names stay its own even where the including file took <windows.h> after the
// kit's headers (kit/core/WinDefs.h undefines these macros only the first time it is read).
#undef PostMessage
#undef SetWindowText

namespace win32platform {

class Win32WindowSystem final : public kit::IWindowSystem {
public:
    // Registers the window class of that name, for every kit window, in the module `instance`
    // (the executable's); a failure is said on standard error, and no window can then be made.
    Win32WindowSystem(HINSTANCE instance, std::wstring windowClass);
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    kit::HWND CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                 const kit::CDuiString& title, kit::UINT style, kit::UINT exStyle,
                                 const kit::RECT& rc) override;
    void DestroyWindow(kit::HWND window) override;
    bool IsWindow(kit::HWND window) const override;
    void ShowWindow(kit::HWND window, int nCmdShow) override;
    bool IsVisible(kit::HWND window) const override;
    bool IsIconic(kit::HWND window) const override;
    bool IsZoomed(kit::HWND window) const override;
    void SetFullscreen(kit::HWND window, bool fullscreen) override;
    bool IsFullscreen(kit::HWND window) const override;
    kit::RECT GetWindowRect(kit::HWND window) const override;
    void SetWindowPos(kit::HWND window, int x, int y, int cx, int cy, bool raise,
                      bool show) override;
    kit::RECT GetWorkArea(kit::HWND window) const override;
    void SetWindowText(kit::HWND window, const kit::CDuiString& text) override;
    void SetIcon(kit::HWND window, std::span<const std::uint8_t> picture) override;
    void SetLayered(kit::HWND window, bool layered) override;
    void SetColorKey(kit::HWND window, std::uint32_t rgb) override;
    void SetRegion(kit::HWND window, const std::vector<kit::RECT>& bands) override;
    void Invalidate(kit::HWND window, const kit::RECT& rc) override;
    void SetCursor(kit::HWND window, kit::Cursor cursor) override;
    void SetFocus(kit::HWND window) override;
    void BeginMove(kit::HWND window) override;
    void BeginResize(kit::HWND window, int hitTest) override;
    kit::POINT GetCursorPos() const override;
    void TrackPopupMenu(const kit::MenuResource& menu, int x, int y, kit::HWND owner) override;
    kit::LRESULT DefaultWindowProc(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                                   kit::LPARAM lParam) override;
    void AfterFirstFrame(kit::HWND window, std::function<void()> work) override;
    void PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                     kit::LPARAM lParam) override;
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override;

    // Filters see each message of RunMessageLoop, in the order added, before it is translated and
    // dispatched. A filter may be added or removed while the loop runs, also from inside a filter.
    // The key colour the kit gave window (see SetColorKey), if any.
    std::optional<std::uint32_t> ColorKeyOf(kit::HWND window);
    // The window's key colour is cut out by a region from here on (Win32WindowSurface).
    void KeyByRegion(kit::HWND window);

    void AddMessageFilter(IMessageFilter* filter);
    void RemoveMessageFilter(IMessageFilter* filter);

private:
    HINSTANCE m_instance;
    std::wstring m_windowClass;
    ATOM m_classAtom = 0;
    std::vector<IMessageFilter*> m_filters;
    // Windows in fullscreen, with where they were before: leaving gives back their restored size.
    std::map<::HWND, WINDOWPLACEMENT> m_fullscreen;
};

} // namespace win32platform
