// The native window behind a kit window: the one window procedure of the class, which hands every
// message to the kit object (coordinates in kit units) and does, for what the kit leaves
// unhandled, what Windows does for a frameless window.
#pragma once

#include <windows.h>

#include "platform/win32/Win32WindowSurface.h"

#include "kit/platform/WindowSystem.h"

#include <functional>
#include <vector>

namespace win32platform {

// What a control hosted in a kit window hears of that window beside the kit.
class INativeWindowObserver {
public:
    // The window itself took the keyboard focus.
    virtual void OnWindowFocused() = 0;
    // WM_DESTROY, before the kit hears it: the window and its child windows still exist.
    virtual void OnWindowDestroying() = 0;

protected:
    ~INativeWindowObserver() = default;
};

class Win32NativeWindow {
public:
    // What CreateWindowExW passes as its creation parameter.
    struct Creation {
        kit::IWindowReceiver* receiver = nullptr;
        bool refused = false; // the receiver answered WM_CREATE with -1
    };

    // The window procedure of every kit window.
    static LRESULT CALLBACK WindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The record of a live kit window; null for any other window, and once WM_NCDESTROY is done.
    static Win32NativeWindow* From(::HWND window);

    Win32NativeWindow(const Win32NativeWindow&) = delete;
    Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

    // What Windows does with a message the kit left unhandled. lParam is the kit's: for the
    // message being dispatched it stands for the original, in device pixels.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    Win32WindowSurface& Surface() { return m_surface; }
    // The pointer over the client area; shown at once when the pointer is there.
    void SetCursor(kit::Cursor cursor);
    // Takes both icons, and destroys those it had.
    void SetIcons(HICON small, HICON big);
    // Runs work once the window's first frame is on the screen (see IWindowSystem).
    void AfterFirstFrame(std::function<void()> work);
    // Observers hear of the window until they are removed or the window has gone; one may be
    // added or removed while others are being told.
    void AddObserver(INativeWindowObserver* observer);
    void RemoveObserver(INativeWindowObserver* observer);

private:
    // The message being dispatched: the kit saw `converted` in place of lParam.
    struct InFlight {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM original = 0;
        LPARAM converted = 0;
    };

    Win32NativeWindow(::HWND window, kit::IWindowReceiver& receiver, Creation& creation);
    ~Win32NativeWindow();

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // A frame just reached the screen: work waiting for the first is run from a message posted
    // now, after the paint that showed it.
    void NoteFrameShown();
    void RunAfterFirstFrame();
    void FitMaximised(MINMAXINFO& info) const;
    void OnDpiChanged(const ::RECT& suggested);
    using ObserverEvent = void (INativeWindowObserver::*)();
    // Tells each observer still there, in the order added.
    void TellObservers(ObserverEvent event);

    ::HWND m_window;
    kit::IWindowReceiver* m_receiver; // null once WM_NCDESTROY has been heard
    Creation* m_creation;             // only while CreateWindowExW runs
    Win32WindowSurface m_surface;
    InFlight m_inFlight;
    int m_depth = 0; // nested messages in progress: the record goes when the last returns
    bool m_destroyed = false;
    bool m_trackingLeave = false;
    kit::Cursor m_cursor = kit::Cursor::Arrow;
    HICON m_smallIcon = nullptr;
    HICON m_bigIcon = nullptr;
    std::vector<INativeWindowObserver*> m_observers;
    bool m_firstFrameShown = false;
    std::vector<std::function<void()>> m_afterFirstFrame;
};

} // namespace win32platform
