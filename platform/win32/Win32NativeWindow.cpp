#include "platform/win32/Win32NativeWindow.h"

#include "platform/win32/Win32CallFailure.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32Units.h"

#include <algorithm>

namespace win32platform {
namespace {

// Posted to a window after its first frame is on the screen, for the work that waited for it.
UINT FirstFrameMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"microclient.win32.FirstFrameShown");
    return message;
}

HCURSOR LoadKitCursor(kit::Cursor cursor) {
    // Shared system cursors: loaded any number of times, never destroyed. The IDC_ names are
    // resource numbers, typed for the A or W call as UNICODE says.
    const auto name = cursor == kit::Cursor::Hand ? IDC_HAND : IDC_ARROW;
    return ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(name));
}

} // namespace

Win32NativeWindow::Win32NativeWindow(::HWND window, kit::IWindowReceiver& receiver,
                                     Creation& creation)
    : m_window(window), m_receiver(&receiver), m_creation(&creation), m_surface(window) {}

Win32NativeWindow::~Win32NativeWindow() {
    if (m_smallIcon != nullptr) {
        ::DestroyIcon(m_smallIcon);
    }
    if (m_bigIcon != nullptr) {
        ::DestroyIcon(m_bigIcon);
    }
}

Win32NativeWindow* Win32NativeWindow::From(::HWND window) {
    // Only windows of a class with this procedure carry a record in their user data.
    if (window == nullptr ||
        ::GetClassLongPtrW(window, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&WindowProc)) {
        return nullptr;
    }
    return reinterpret_cast<Win32NativeWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32NativeWindow::WindowProc(::HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    Win32NativeWindow* self = From(window);
    if (self == nullptr && message == WM_NCCREATE) {
        // The first message the kit hears; Windows may send a few of its own before it
        // (WM_GETMINMAXINFO), which are answered as for any window.
        auto* creation =
            static_cast<Creation*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (creation != nullptr && creation->receiver != nullptr) {
            self = new Win32NativeWindow(window, *creation->receiver, *creation);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            creation->receiver->OnNativeCreated(FromNative(window));
        }
    }
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    ++self->m_depth;
    const LRESULT result = self->Handle(message, wParam, lParam);
    if (--self->m_depth == 0 && self->m_destroyed) {
        delete self;
    }
    return result;
}

LRESULT Win32NativeWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && m_receiver != nullptr) {
        m_surface.Paint(*m_receiver);
        NoteFrameShown();
        return 0;
    }
    if (message == Win32WindowSurface::RepaintMessage()) {
        if (m_receiver != nullptr) {
            m_surface.OnRepaintMessage(*m_receiver);
            NoteFrameShown();
        }
        return 0;
    }
    if (message == FirstFrameMessage()) {
        RunAfterFirstFrame();
        return 0;
    }
    if (message == WM_MOUSEMOVE && !m_trackingLeave) {
        // Windows reports the pointer leaving only when asked, once per entry.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_window, 0};
        m_trackingLeave = ::TrackMouseEvent(&track) != 0;
    } else if (message == WM_MOUSELEAVE) {
        m_trackingLeave = false;
    }

    if (message == WM_DESTROY) {
        TellObservers(&INativeWindowObserver::OnWindowDestroying);
    }

    const LRESULT result = Dispatch(message, wParam, lParam);

    // The kit may have passed the focus on meanwhile.
    if (message == WM_SETFOCUS && ::GetFocus() == m_window) {
        TellObservers(&INativeWindowObserver::OnWindowFocused);
    }

    if (message == WM_CREATE && result == -1 && m_creation != nullptr) {
        m_creation->refused = true;
    } else if (message == WM_CREATE) {
        m_creation = nullptr; // CreateWindowExW returns soon; the record must not reach it later
    }
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED && m_receiver != nullptr) {
        m_surface.OnSized(*m_receiver);
    }
    if (message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0) {
        m_surface.OnShown();
    }
    NoteFrameShown(); // a resize, a change of DPI or the window's showing may have shown one
    if (message == WM_NCDESTROY) {
        // The receiver has heard its last message (it may be gone already).
        m_receiver = nullptr;
        m_creation = nullptr;
        m_destroyed = true;
        m_observers.clear();
        m_afterFirstFrame.clear();
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    }
    return result;
}

// Every message goes to the receiver, positions and sizes in its units; the original is kept for
// DefaultProc, since Windows must see its own device pixels.
LRESULT Win32NativeWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_receiver == nullptr) {
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
    const LPARAM converted = ToKitParam(message, lParam, WindowScale(m_window));
    const InFlight outer = m_inFlight;
    m_inFlight = {message, wParam, lParam, converted};
    const LRESULT result = m_receiver->OnNativeMessage(message, wParam, converted);
    m_inFlight = outer;
    return result;
}

LRESULT Win32NativeWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool inFlight = m_inFlight.message == message && m_inFlight.wParam == wParam &&
                          m_inFlight.converted == lParam;
    const LPARAM device =
        inFlight ? m_inFlight.original : ToDeviceParam(message, lParam, WindowScale(m_window));
    switch (message) {
    case WM_NCCALCSIZE:
        // The kit's windows have no frame: the client area is the whole window, whatever the
        // style (a caption and sizing border keep the system's minimise, maximise and snap).
        return 0;
    case WM_NCACTIVATE:
        // Activation as usual, without painting a frame over the kit's picture.
        return ::DefWindowProcW(m_window, message, wParam, -1);
    case WM_GETMINMAXINFO:
        ::DefWindowProcW(m_window, message, wParam, device);
        FitMaximised(*reinterpret_cast<MINMAXINFO*>(device));
        return 0;
    case WM_SETCURSOR:
        // Over the client area, the kit's pointer; edges and other windows keep the system's.
        if (LOWORD(device) == HTCLIENT && reinterpret_cast<::HWND>(wParam) == m_window) {
            ::SetCursor(LoadKitCursor(m_cursor));
            return TRUE;
        }
        break;
    case WM_DPICHANGED:
        OnDpiChanged(*reinterpret_cast<const ::RECT*>(device));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, device);
}

// A maximised frameless window fills the work area of its monitor, no more: the system would
// otherwise hang the missing sizing border off the screen's edges and under the taskbar.
void Win32NativeWindow::FitMaximised(MINMAXINFO& info) const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const ::RECT& work = monitor.rcWork;
    info.ptMaxPosition = {work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    info.ptMaxSize = {work.right - work.left, work.bottom - work.top};
    info.ptMaxTrackSize.x = std::max(info.ptMaxTrackSize.x, info.ptMaxSize.x);
    info.ptMaxTrackSize.y = std::max(info.ptMaxTrackSize.y, info.ptMaxSize.y);
}

// The window moves to where the system suggests for its new DPI; the WM_SIZE that follows lays
// the kit out again, and the shape and picture follow at the new scale.
void Win32NativeWindow::OnDpiChanged(const ::RECT& suggested) {
    ::SetWindowPos(m_window, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_receiver != nullptr) {
        m_surface.OnScaleChanged(*m_receiver);
    }
}

void Win32NativeWindow::AfterFirstFrame(std::function<void()> work) {
    if (m_firstFrameShown) {
        work();
        return;
    }
    m_afterFirstFrame.push_back(std::move(work));
}

void Win32NativeWindow::NoteFrameShown() {
    if (m_firstFrameShown || m_destroyed || !m_surface.HasShownFrame()) {
        return;
    }
    m_firstFrameShown = true;
    if (m_afterFirstFrame.empty()) {
        return;
    }
    // Posted, not run here: what the paint gave the system reaches the screen before the work
    // starts.
    if (!::PostMessageW(m_window, FirstFrameMessage(), 0, 0)) {
        ReportCallFailure("PostMessageW", "the work that waited for a window's first frame");
        RunAfterFirstFrame();
    }
}

// Work may destroy the window: what is left is dropped then.
void Win32NativeWindow::RunAfterFirstFrame() {
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_afterFirstFrame);
    for (std::function<void()>& work : waiting) {
        if (m_destroyed) {
            return;
        }
        work();
    }
}

void Win32NativeWindow::SetCursor(kit::Cursor cursor) {
    m_cursor = cursor;
    // WM_SETCURSOR came before the mouse message that changed the kit's mind.
    ::POINT pointer{};
    if (::GetCursorPos(&pointer) && ::WindowFromPoint(pointer) == m_window) {
        ::SetCursor(LoadKitCursor(cursor));
    }
}

void Win32NativeWindow::SetIcons(HICON small, HICON big) {
    ::SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    ::SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (m_smallIcon != nullptr) {
        ::DestroyIcon(m_smallIcon);
    }
    if (m_bigIcon != nullptr) {
        ::DestroyIcon(m_bigIcon);
    }
    m_smallIcon = small;
    m_bigIcon = big;
}

void Win32NativeWindow::AddObserver(INativeWindowObserver* observer) {
    if (observer != nullptr &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void Win32NativeWindow::RemoveObserver(INativeWindowObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

void Win32NativeWindow::TellObservers(ObserverEvent event) {
    const std::vector<INativeWindowObserver*> observers = m_observers;
    for (INativeWindowObserver* observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) {
            (observer->*event)();
        }
    }
}

} // namespace win32platform
