// The kit's window system on Qt: native windows by handle, and the message loop.
#pragma once

#include "kit/platform/WindowSystem.h"

#include <QPointer>

#include <cstdint>
#include <map>

namespace qtplatform {

class QtNativeWindow;

// Callers hold handles, never widgets, and may keep one after its window has gone: lookups then
// find nothing. It works on Qt widgets and so belongs to the GUI thread.
class QtWindowSystem final : public kit::IWindowSystem {
public:
    QtWindowSystem();
    ~QtWindowSystem() override;
    QtWindowSystem(const QtWindowSystem&) = delete;
    QtWindowSystem& operator=(const QtWindowSystem&) = delete;

    // Returns null if the receiver answers WM_CREATE with -1. The receiver must live until its
    // WM_NCDESTROY, and the new window stays hidden until shown.
    kit::HWND CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                 const kit::CDuiString& title, kit::UINT style, kit::UINT exStyle,
                                 const kit::RECT& rc) override;
    // Does nothing for a handle already destroyed, so a second call does no harm.
    void DestroyWindow(kit::HWND window) override;
    bool IsWindow(kit::HWND window) const override;
    void ShowWindow(kit::HWND window, int nCmdShow) override;
    bool IsVisible(kit::HWND window) const override;
    bool IsIconic(kit::HWND window) const override;
    bool IsZoomed(kit::HWND window) const override;
    void SetFullscreen(kit::HWND window, bool fullscreen) override;
    bool IsFullscreen(kit::HWND window) const override;
    kit::RECT GetWindowRect(kit::HWND window) const override;
    // The size is passed on even when negative, with a flag that says so; raise also activates the
    // window.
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
    void PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                     kit::LPARAM lParam) override;
    int RunMessageLoop() override;
    // May be called from within a message handler: the loop ends only after control has returned
    // to it.
    void PostQuitMessage(int exitCode) override;

    // The live window behind a handle, or null.
    QtNativeWindow* Find(kit::HWND window) const;
    // Whether every shown window has painted its first frame.
    bool FramePainted() const;
    // Owned windows stay above their owner, as the login page stays over the login window.
    void RaiseOwned(kit::HWND window);

protected:
    std::vector<kit::HWND> OwnedWindows(kit::HWND window) const override;

private:
    // If Qt deletes a widget by itself, its pointer here turns null but the entry stays, so each
    // walk over the map checks for null first.
    std::map<kit::HWND, QPointer<QtNativeWindow>> m_windows;
    // Only counts up, so the first window gets 1, the second 2, and an old handle never comes to
    // name a newer window.
    std::uint64_t m_nextHandle = 1;
};

} // namespace qtplatform
