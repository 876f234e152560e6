// Windows that live only in memory: the kit's window objects run as on a desktop, while tests
// read back what each window is and what happened to it.
#pragma once

#include "kit/platform/WindowSystem.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace headless {

class HeadlessWindowSystem final : public kit::IWindowSystem {
public:
    struct Window {
        kit::IWindowReceiver* receiver = nullptr;
        kit::HWND owner = nullptr;
        std::string title;
        kit::UINT style = 0;
        kit::RECT rect{};
        kit::RECT restored{};
        bool visible = false;
        bool iconic = false;
        bool zoomed = false;
        bool fullscreen = false;
        bool layered = false;
        bool geometryPending = false;         // moved or sized while hidden, not yet told
        std::uint32_t colorKey = 0xFFFFFFFFu; // none
        bool frameShown = false;
        std::vector<std::function<void()>> afterFirstFrame;
    };

    // Installs itself as the kit's window system; the previous one comes back on destruction.
    HeadlessWindowSystem();
    ~HeadlessWindowSystem() override;
    HeadlessWindowSystem(const HeadlessWindowSystem&) = delete;
    HeadlessWindowSystem& operator=(const HeadlessWindowSystem&) = delete;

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
    // The window that last took the keyboard, or null.
    kit::HWND Focused() const { return m_focused; }
    void BeginMove(kit::HWND window) override;
    void BeginResize(kit::HWND window, int hitTest) override;

    kit::POINT GetCursorPos() const override { return m_cursor; }
    void TrackPopupMenu(const kit::MenuResource& menu, int x, int y, kit::HWND owner) override;

    // Nothing here reaches a screen, so work for after a window's first frame runs at once,
    // unless a test holds first frames: then it waits for ShowFirstFrame.
    void AfterFirstFrame(kit::HWND window, std::function<void()> work) override;
    void HoldFirstFrames(bool hold) { m_holdFirstFrames = hold; }
    // The window's first frame is on the screen: what waited for it runs.
    void ShowFirstFrame(kit::HWND window);

    void PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                     kit::LPARAM lParam) override;
    // Runs the posted messages until the quit request; its exit code, or -1 when the queue runs
    // dry first (nothing would ever end a real loop then).
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override;

    // Delivers the posted messages, and those they post, without waiting for a quit request.
    void Pump();
    // The live window with this title, or null.
    kit::HWND Find(const std::string& title) const;
    const Window* Get(kit::HWND window) const;
    std::size_t Count() const { return m_windows.size(); }
    // One line per window event: "created <title>", "destroyed <title>" (its last message).
    const std::vector<std::string>& Events() const { return m_events; }
    bool QuitRequested() const { return m_quit; }

    struct Popup {
        kit::MenuResource menu;
        kit::POINT at;
        kit::HWND owner;
    };
    void SetCursorPos(kit::POINT point) { m_cursor = point; }
    // The menus shown, oldest first; Choose picks an item of the last one as a person would.
    const std::vector<Popup>& Popups() const { return m_popups; }
    void Choose(int commandId);
    int ExitCode() const { return m_exitCode; }

protected:
    std::vector<kit::HWND> OwnedWindows(kit::HWND window) const override;

private:
    struct Posted {
        kit::HWND window;
        kit::UINT message;
        kit::WPARAM wParam;
        kit::LPARAM lParam;
    };

    Window* Lookup(kit::HWND window);
    void Send(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam = 0, kit::LPARAM lParam = 0);
    void Resize(kit::HWND window, const kit::RECT& rect, kit::WPARAM kind);
    void Deliver(kit::HWND window, kit::WPARAM kind);
    void TellShown(kit::HWND window, bool wasVisible);

    kit::IWindowSystem* m_previous;
    std::map<kit::HWND, Window> m_windows;
    std::deque<Posted> m_posted;
    std::vector<std::string> m_events;
    std::vector<Popup> m_popups;
    kit::POINT m_cursor{};
    std::uint64_t m_nextHandle = 1;
    kit::HWND m_focused = nullptr;
    bool m_quit = false;
    int m_exitCode = 0;
    bool m_holdFirstFrames = false;
};

} // namespace headless
