// Native windows, as the platform makes them for the kit.
#pragma once

#include "kit/core/UIDefs.h"
#include "kit/platform/Painter.h"
#include "kit/resource/MenuResource.h"
#include "kit/window/WinMessages.h"

#include <functional>
#include <span>
#include <vector>

namespace kit {

// What a native window reports to the kit object behind it.
class IWindowReceiver {
public:
    // The window's handle, given before its first message.
    virtual void OnNativeCreated(HWND window) = 0;
    // Every message of the window; WM_NCDESTROY is the last.
    virtual LRESULT OnNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    // Paint the rectangle of the client area with this painter.
    virtual void OnNativePaint(IPainter& painter, const RECT& rcPaint) = 0;

protected:
    ~IWindowReceiver() = default;
};

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // A native window for the receiver; WM_CREATE reaches the receiver before this returns. Null
    // when no window can be made, or when the receiver refuses WM_CREATE (answers -1).
    virtual HWND CreateNativeWindow(IWindowReceiver& receiver, HWND owner, const CDuiString& title,
                                    UINT style, UINT exStyle, const RECT& rc) = 0;
    // Destroys the windows it owns first, then the window: WM_DESTROY, then WM_NCDESTROY.
    virtual void DestroyWindow(HWND window) = 0;
    virtual bool IsWindow(HWND window) const = 0;

    virtual void ShowWindow(HWND window, int nCmdShow) = 0;
    virtual bool IsVisible(HWND window) const = 0;
    virtual bool IsIconic(HWND window) const = 0;
    virtual bool IsZoomed(HWND window) const = 0;
    // On: the window covers its whole screen, panels included. Off: it comes back maximised (a
    // minimised window stays so until it is restored, then shows maximised).
    virtual void SetFullscreen(HWND window, bool fullscreen) = 0;
    virtual bool IsFullscreen(HWND window) const = 0;

    // The outer rectangle in screen coordinates (these windows have no frame: the client area).
    virtual RECT GetWindowRect(HWND window) const = 0;
    // Moves and sizes the window; a negative size keeps the current one. Raises it when asked.
    virtual void SetWindowPos(HWND window, int x, int y, int cx, int cy, bool raise, bool show) = 0;
    // The work area of the monitor nearest the window (without panels).
    virtual RECT GetWorkArea(HWND window) const = 0;
    virtual void SetWindowText(HWND window, const CDuiString& text) = 0;
    virtual void SetIcon(HWND window, std::span<const std::uint8_t> picture) = 0;

    // Painting: per-pixel alpha shaping, colour keys, corner regions, repaint requests.
    virtual void SetLayered(HWND window, bool layered) = 0;
    virtual void SetColorKey(HWND window, std::uint32_t rgb) = 0;
    virtual void SetRegion(HWND window, const std::vector<RECT>& bands) = 0;
    virtual void Invalidate(HWND window, const RECT& rc) = 0;
    virtual void SetCursor(HWND window, Cursor cursor) = 0;

    // Makes the window the one that takes the keyboard (its page, where it shows one).
    virtual void SetFocus(HWND window) = 0;

    // The user drags the window by its caption or resizes it by an edge (a hit-test code).
    virtual void BeginMove(HWND window) = 0;
    virtual void BeginResize(HWND window, int hitTest) = 0;

    // The mouse pointer on the screen.
    virtual POINT GetCursorPos() const = 0;
    // Shows the popup menu with its top-left corner at (x, y) and returns at once; a chosen item
    // is posted to the owner as WM_COMMAND with its command id.
    virtual void TrackPopupMenu(const MenuResource& menu, int x, int y, HWND owner) = 0;

    // What the system does with a message the window's code left unhandled. This default serves
    // windows that the kit drives entirely (closing, the system commands); a native window system
    // answers the rest of its own messages (frames, activation, drags) here.
    virtual LRESULT DefaultWindowProc(HWND window, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Runs work once the window's first frame is on the screen, from the run loop: for what that
    // frame does not need, so that it never waits for it. At once where the frame is there
    // already, and on platforms that do not tell when it is; never when the window goes first.
    virtual void AfterFirstFrame(HWND window, std::function<void()> work);

    // Messages and the loop.
    virtual void PostMessage(HWND window, UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    virtual int RunMessageLoop() = 0;
    virtual void PostQuitMessage(int exitCode) = 0;

protected:
    // What window owns goes before it, deepest first, as the system's destruction of an owner takes
    // its owned windows along: for window systems whose platform does not do it by itself.
    void DestroyOwnedWindows(HWND window);
    // The windows that window owns directly; none unless the window system keeps owners.
    virtual std::vector<HWND> OwnedWindows(HWND /*window*/) const { return {}; }
};

// The platform installs its window system at start-up.
void SetWindowSystem(IWindowSystem* system);
IWindowSystem* GetWindowSystem();

} // namespace kit
