// One web view of the stand-in: its window, its page, its events and what its page does. The
// controller and the view (the two COM faces a client holds) forward to it; it holds neither, so
// that releasing the controller closes it, as with the real runtime.
//
// Its work is split by job: WebViewCore.cpp (the window, focus, keys, painting, capture, close),
// WebViewNavigation.cpp (navigations, history, the events of a load), PageActions.cpp (the page's
// directives).
#pragma once

#include "Dispatcher.h"
#include "EventList.h"
#include "PagePainter.h"
#include "PageReading.h"
#include "Settings.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct FetchResult;

struct ViewEvents {
    EventList navigationStarting{"NavigationStarting"};
    EventList contentLoading{"ContentLoading"};
    EventList sourceChanged{"SourceChanged"};
    EventList historyChanged{"HistoryChanged"};
    EventList navigationCompleted{"NavigationCompleted"};
    EventList frameNavigationStarting{"FrameNavigationStarting"};
    EventList frameNavigationCompleted{"FrameNavigationCompleted"};
    EventList scriptDialogOpening{"ScriptDialogOpening"};
    EventList permissionRequested{"PermissionRequested"};
    EventList processFailed{"ProcessFailed"};
    EventList webMessageReceived{"WebMessageReceived"};
    EventList newWindowRequested{"NewWindowRequested"};
    EventList documentTitleChanged{"DocumentTitleChanged"};
    EventList containsFullScreenElementChanged{"ContainsFullScreenElementChanged"};
    EventList webResourceRequested{"WebResourceRequested"};
    EventList windowCloseRequested{"WindowCloseRequested"};
    EventList webResourceResponseReceived{"WebResourceResponseReceived"};
    EventList domContentLoaded{"DOMContentLoaded"};
    EventList frameCreated{"FrameCreated"};
    EventList downloadStarting{"DownloadStarting"};
    EventList zoomFactorChanged{"ZoomFactorChanged"};
    EventList moveFocusRequested{"MoveFocusRequested"};
    EventList gotFocus{"GotFocus"};
    EventList lostFocus{"LostFocus"};
    EventList acceleratorKeyPressed{"AcceleratorKeyPressed"};
    EventList rasterizationScaleChanged{"RasterizationScaleChanged"};

    void Clear();
};

// Where a navigation leaves the history once it loads.
enum class HistoryMove { Push, Replace, Stay, To };

struct NavigationRequest {
    std::wstring uri;
    std::optional<std::wstring> html; // a page given whole (NavigateToString, about:blank)
    bool user = false;
    bool redirect = false;
    HistoryMove move = HistoryMove::Push;
    size_t historyIndex = 0; // for HistoryMove::To
};

class WebViewCore : public std::enable_shared_from_this<WebViewCore> {
public:
    static const HRESULT kClosed;

    // A view whose window is a hidden child of parent.
    static HRESULT Create(ComPtr<ICoreWebView2Environment> environment,
                          std::shared_ptr<Dispatcher> dispatcher, HWND parent,
                          std::shared_ptr<WebViewCore>* made);
    WebViewCore(ComPtr<ICoreWebView2Environment> environment,
                std::shared_ptr<Dispatcher> dispatcher);
    ~WebViewCore();
    WebViewCore(const WebViewCore&) = delete;
    WebViewCore& operator=(const WebViewCore&) = delete;

    // The faces events are raised from; each clears itself as it goes.
    void SetView(ICoreWebView2* view) { m_view = view; }
    void SetController(ICoreWebView2Controller* controller) { m_controller = controller; }

    bool Closed() const { return m_closed; }
    void Close();
    ViewEvents& Events() { return m_events; }
    std::shared_ptr<SettingValues> Values() const { return m_settings; }
    ICoreWebView2Environment* Environment() const { return m_environment.Get(); }

    // The window.
    HWND Window() const { return m_window; }
    HWND Parent() const { return m_parent; }
    void SetParent(HWND parent);
    void SetVisible(bool visible);
    bool Visible() const;
    void SetBounds(const RECT& bounds);
    RECT Bounds() const { return m_bounds; }
    void MoveFocus();
    HRESULT CapturePreview(IStream* stream, ComPtr<ICoreWebView2CapturePreviewCompletedHandler>);

    // Navigation.
    void Begin(NavigationRequest request);
    void Reload();
    void Stop();
    void GoBack();
    void GoForward();
    bool CanGoBack() const { return m_historyIndex > 0; }
    bool CanGoForward() const { return m_historyIndex + 1 < m_history.size(); }
    const std::wstring& Source() const { return m_page.uri; }
    const std::wstring& Title() const { return m_page.title; }

    // What scripts of the client touch.
    bool ContainsFullScreenElement() const { return m_fullscreen; }
    void ExecuteScript(const std::wstring& script);

    // From the view's window procedure.
    void OnPaint();
    void OnKey(UINT message, WPARAM virtualKey, LPARAM lParam);
    void OnFocus(bool gained);
    void OnWindowGone();

    // Later, on the dispatcher's thread, unless the view is closed by then.
    void Later(std::function<void(WebViewCore&)> task);

private:
    struct Page {
        std::wstring uri = L"about:blank";
        std::wstring title = L"about:blank";
        std::optional<std::wstring> html = std::wstring();
        std::optional<COLORREF> colour;
        std::vector<PageRectangle> rectangles;
        std::vector<Directive> directives;
    };
    struct HistoryEntry {
        std::wstring uri;
        std::optional<std::wstring> html;
    };
    struct Pending {
        UINT64 id;
        NavigationRequest request;
        std::wstring uri; // where it is now, after its redirects
        int redirects = 0;
    };

    PageLook Look() const;
    void Repaint();

    // WebViewNavigation.cpp
    void Start(NavigationRequest request);
    bool RaiseStarting(const std::wstring& uri, bool user, bool redirect, UINT64 id);
    void RaiseCompleted(const std::wstring& uri, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status,
                        UINT64 id);
    void Fetch();
    void Fetched(UINT64 id, FetchResult result);
    void Commit(std::wstring uri, std::string_view html, std::optional<std::wstring> given);
    void SetFullscreen(bool fullscreen);
    void RaiseTitleChanged();

    // PageActions.cpp
    void ScheduleDirective(unsigned generation, size_t index);
    void RunDirective(unsigned generation, size_t index);
    std::string Act(const Directive& directive);
    std::string ActNavigate(const Directive& directive, bool redirect);
    std::string ActFrame(const Directive& directive);
    std::string ActOpen(const Directive& directive);
    std::string ActPermission(const Directive& directive);
    std::string ActDialog(const Directive& directive, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind);
    std::string ActDownload(const Directive& directive);
    std::string ActKey(const Directive& directive);
    void Crash();
    void RaiseKey(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam, bool control);
    std::wstring Resolve(const std::string& address) const;

    ComPtr<ICoreWebView2Environment> m_environment;
    std::shared_ptr<Dispatcher> m_dispatcher;
    std::shared_ptr<SettingValues> m_settings = std::make_shared<SettingValues>();
    ViewEvents m_events;
    ICoreWebView2* m_view = nullptr;
    ICoreWebView2Controller* m_controller = nullptr;
    HWND m_window = nullptr;
    HWND m_parent = nullptr;
    RECT m_bounds{};
    bool m_closed = false;

    Page m_page;
    unsigned m_generation = 0; // a page's directives stop once another page is shown
    bool m_crashed = false;
    bool m_fullscreen = false;
    std::vector<HistoryEntry> m_history;
    size_t m_historyIndex = 0;
    std::optional<Pending> m_pending;
    UINT64 m_nextNavigationId = 1;
};

} // namespace standin
