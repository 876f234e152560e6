/*
 * Runs one view's window side: creation, focus, keys, painting, capture and closing. Window
 * messages arrive from the view's window procedure, and the events they cause are queued through
 * Later, so client handlers run from the dispatcher and not inside the message. Painting and
 * capture both draw what Look returns, so they agree. Close is the single way to shut down,
 * whether the client asks or the parent window disappears, and queued tasks are dropped after it.
 */
#include "WebViewCore.h"

#include "EventArgs.h"
#include "StandInLog.h"
#include "ViewWindow.h"

namespace standin {
namespace {

// What a crashed page shows until the next load.
constexpr COLORREF kCrashedColour = RGB(0x20, 0x20, 0x20);

} // namespace

// ERROR_INVALID_STATE is 5023, or 0x139F, so this is 0x8007139F.
const HRESULT WebViewCore::kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// Each list in ViewEvents has to appear here. One left out would keep its handlers after Close,
// and through them the client's objects and the view.
void ViewEvents::Clear() {
    for (EventList* list : {&navigationStarting,
                            &contentLoading,
                            &sourceChanged,
                            &historyChanged,
                            &navigationCompleted,
                            &frameNavigationStarting,
                            &frameNavigationCompleted,
                            &scriptDialogOpening,
                            &permissionRequested,
                            &processFailed,
                            &webMessageReceived,
                            &newWindowRequested,
                            &documentTitleChanged,
                            &containsFullScreenElementChanged,
                            &webResourceRequested,
                            &windowCloseRequested,
                            &webResourceResponseReceived,
                            &domContentLoaded,
                            &frameCreated,
                            &downloadStarting,
                            &zoomFactorChanged,
                            &moveFocusRequested,
                            &gotFocus,
                            &lostFocus,
                            &acceleratorKeyPressed,
                            &rasterizationScaleChanged}) {
        list->Clear();
    }
}

HRESULT WebViewCore::Create(ComPtr<ICoreWebView2Environment> environment,
                            std::shared_ptr<Dispatcher> dispatcher, HWND parent,
                            std::shared_ptr<WebViewCore>* made) {
    // Later relies on weak_from_this, which works only for an object owned by a shared_ptr. Built
    // in another way, the core would have its tasks silently dropped.
    auto core = std::make_shared<WebViewCore>(std::move(environment), std::move(dispatcher));
    // Until told otherwise the view covers its parent's client area.
    GetClientRect(parent, &core->m_bounds);
    core->m_parent = parent;
    core->m_window = CreateViewWindow(parent, core->m_bounds, core.get());
    if (core->m_window == nullptr) {
        // Without the fallback a last error of 0 would become S_OK, and the caller would take an
        // unset core for a made one.
        return HRESULT_FROM_WIN32(GetLastError() != ERROR_SUCCESS ? GetLastError()
                                                                  : ERROR_INVALID_WINDOW_HANDLE);
    }
    *made = std::move(core);
    return S_OK;
}

WebViewCore::WebViewCore(ComPtr<ICoreWebView2Environment> environment,
                         std::shared_ptr<Dispatcher> dispatcher)
    : m_environment(std::move(environment)), m_dispatcher(std::move(dispatcher)) {}

WebViewCore::~WebViewCore() {
    if (m_window != nullptr) {
        // Zeroed first, or the messages sent by DestroyWindow would call into a core that is being
        // destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

// May be called repeatedly; only the first call acts. m_closed is set before anything else, so a
// call that comes back in while the window is destroyed returns at once.
void WebViewCore::Close() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Directives are scheduled with the generation of their page, so a new number makes the old
    // ones stale.
    ++m_generation;
    m_pending.reset();
    if (m_window != nullptr) {
        HWND window = m_window;
        // Forgotten before it is destroyed, so code that runs during DestroyWindow finds no window
        // to use.
        m_window = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    // The handlers hold the client's objects, which hold the view: let them all go.
    m_events.Clear();
}

// The queued task holds only a weak reference, so waiting work does not keep a view alive; the
// lock then holds it while the task runs. A task for a closed or destroyed view is dropped without
// notice, and any completion handler in it is never called.
void WebViewCore::Later(std::function<void(WebViewCore&)> task) {
    m_dispatcher->Post([weak = weak_from_this(), task = std::move(task)] {
        if (const auto core = weak.lock(); core && !core->Closed()) {
            task(*core);
        }
    });
}

void WebViewCore::SetParent(HWND parent) {
    m_parent = parent;
    if (m_window != nullptr) {
        ::SetParent(m_window, parent);
    }
}

void WebViewCore::SetVisible(bool visible) {
    if (m_window != nullptr) {
        // SW_SHOWNA shows the window without activating it, so becoming visible does not take the
        // focus.
        ShowWindow(m_window, visible ? SW_SHOWNA : SW_HIDE);
    }
}

bool WebViewCore::Visible() const {
    // Reads the window's own style. IsWindowVisible would also demand visible parents, and a shown
    // view in a hidden parent would then report false.
    return m_window != nullptr && (GetWindowLongPtrW(m_window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Bounds are edges in the parent's client coordinates: {0, 40, 800, 600} makes the view 800 by
// 560. They are remembered even when there is no window.
void WebViewCore::SetBounds(const RECT& bounds) {
    m_bounds = bounds;
    if (m_window != nullptr) {
        SetWindowPos(m_window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        Repaint();
    }
}

void WebViewCore::MoveFocus() {
    if (m_window == nullptr) {
        return;
    }
    if (GetFocus() == m_window) {
        // No focus message comes for a window that has the focus already: the event still does.
        OnFocus(true);
        return;
    }
    SetFocus(m_window);
}

void WebViewCore::OnFocus(bool gained) {
    Later([gained](WebViewCore& core) {
        LogLine(gained ? "event GotFocus" : "event LostFocus");
        // The core's controller pointer holds no reference, so this one keeps the sender alive
        // should a handler release it.
        ComPtr<ICoreWebView2Controller> sender = core.m_controller;
        (gained ? core.m_events.gotFocus : core.m_events.lostFocus)
            .Raise<ICoreWebView2FocusChangedEventHandler>(
                [&](ICoreWebView2FocusChangedEventHandler* handler) {
                    handler->Invoke(sender.Get(), nullptr);
                });
    });
}

// Passes on only browser shortcuts: F5, Escape, F11 and F12 with or without Ctrl, and R, 0, plus
// and minus only with Ctrl. A plain R stops here, while Ctrl+R goes on to RaiseKey.
void WebViewCore::OnKey(UINT message, WPARAM virtualKey, LPARAM lParam) {
    // Read now, since Ctrl may be up again by the time the task runs. The high bit means down.
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const auto key = static_cast<UINT>(virtualKey);
    const bool plain = key == VK_F5 || key == VK_ESCAPE || key == VK_F11 || key == VK_F12;
    const bool withControl = key == 'R' || key == VK_OEM_PLUS || key == VK_OEM_MINUS ||
                             key == '0' || key == VK_ADD || key == VK_SUBTRACT || key == VK_NUMPAD0;
    if (!plain && !(control && withControl)) {
        return;
    }
    const auto kind = message == WM_SYSKEYDOWN ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                               : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
    Later([kind, key, lParam, control](WebViewCore& core) {
        core.RaiseKey(kind, key, lParam, control);
    });
}

// The handle is cleared first so that Close does not call DestroyWindow on a window already being
// destroyed.
void WebViewCore::OnWindowGone() {
    // The parent went and took the view's window with it: the view is as good as closed.
    m_window = nullptr;
    if (!m_closed) {
        LogLine("destroyed with the parent window");
        Close();
    }
}

// A crash overrides everything. Otherwise the page's own colour wins, then white for a page given
// whole, then a colour derived from the address. The initial page counts as given and its title
// equals its address, so it shows about:blank on white.
PageLook WebViewCore::Look() const {
    if (m_crashed) {
        return PageLook{kCrashedColour, {}, {}};
    }
    PageLook look;
    const bool given = m_page.html.has_value();
    look.background = m_page.colour ? *m_page.colour
                      : given       ? RGB(255, 255, 255)
                                    : AddressColour(m_page.uri);
    look.rectangles = m_page.rectangles;
    // A page the client gave has no address of its own to show: its title tells it apart.
    look.text = given && m_page.title != m_page.uri ? m_page.title : m_page.uri;
    return look;
}

void WebViewCore::Repaint() {
    if (m_window != nullptr) {
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void WebViewCore::OnPaint() {
    PAINTSTRUCT paint{};
    // BeginPaint also validates the window; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(m_window, &paint);
    RECT client{};
    GetClientRect(m_window, &client);
    PaintPage(dc, SIZE{client.right, client.bottom}, Look());
    EndPaint(m_window, &paint);
}

// S_OK means only that the capture is queued; its outcome goes to the handler. The picture shows
// the page as it is when the task runs, not when it was asked for.
HRESULT WebViewCore::CapturePreview(IStream* stream,
                                    ComPtr<ICoreWebView2CapturePreviewCompletedHandler> handler) {
    // Holds a reference to the stream until the task has run or been dropped.
    ComPtr<IStream> target = stream;
    Later([target, handler](WebViewCore& core) {
        RECT client{};
        if (core.m_window != nullptr) {
            GetClientRect(core.m_window, &client);
        }
        const HRESULT result =
            WritePagePng(core.Look(), SIZE{client.right, client.bottom}, target.Get());
        LogLine("event CapturePreviewCompleted " + std::to_string(client.right) + "x" +
                std::to_string(client.bottom) + " " + (SUCCEEDED(result) ? "ok" : "failed"));
        if (handler) {
            handler->Invoke(result);
        }
    });
    return S_OK;
}

// Runs no script, only looks for one word, with case: document.exitFullscreen() matches,
// document.webkitExitFullscreen() does not.
void WebViewCore::ExecuteScript(const std::wstring& script) {
    if (script.find(L"exitFullscreen") != std::wstring::npos) {
        SetFullscreen(false);
    }
}

} // namespace standin
