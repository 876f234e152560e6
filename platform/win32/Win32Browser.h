// One WebBrowser control hosted in a kit window: reports what its page does to the kit's browser
// events, and does what it is told.
#pragma once

#include "platform/win32/OleHeaders.h"

#include "platform/win32/OleControlSite.h"
#include "platform/win32/OneShotTimers.h"
#include "platform/win32/WebBrowserEventSink.h"
#include "platform/win32/Win32MessageFilter.h"
#include "platform/win32/Win32NativeWindow.h"

#include "kit/platform/BrowserHost.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace win32platform {

class Win32WindowSystem;

// The control runs its pages inside this process: there is no page process to lose, so
// OnPageProcessGone is never reported. Nor are OnPermissionRequested, MayPlaySoundUnasked and
// OnFullscreenRequested: the control asks its host for no permissions, plays a page's sound
// without a click, and keeps a page's fullscreen inside its own rectangle.
//
// The control goes while its window still exists: when the window is destroyed (WM_DESTROY) it is
// deactivated, its events are unadvised, it is closed and released, in that order, as containers
// do; the browser object stays behind without a control, and does nothing more.
class Win32Browser final : public kit::IBrowser,
                           private IWebBrowserEventListener,
                           private IMessageFilter,
                           private INativeWindowObserver {
public:
    // The control of class clsid (named className in warnings), in-place active in window and
    // reporting to events; null, after a warning naming the call that failed, when a step fails.
    // windows and timers outlive the browser.
    static std::unique_ptr<Win32Browser> Create(HWND window, const CLSID& clsid,
                                                const std::string& className,
                                                kit::IBrowserEvents& events,
                                                Win32WindowSystem& windows, OneShotTimers& timers);
    ~Win32Browser() override;
    Win32Browser(const Win32Browser&) = delete;
    Win32Browser& operator=(const Win32Browser&) = delete;

    void Navigate(const kit::CDuiString& url) override;
    void LoadHtml(const kit::CDuiString& html) override;
    void SetPos(const kit::RECT& rc) override;
    void SetVisible(bool visible) override;
    void Refresh(kit::RefreshLevel level) override;
    void SetScrollBars(bool shown) override;
    void RunScript(const kit::CDuiString& script) override;
    void NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) override;
    kit::CDuiString GetTitle() const override;
    void ExitFullscreen() override {}
    void OfferFullscreen(bool /*offered*/) override {}

private:
    // A page of the kit's own, on its way through a blank document.
    struct OwnPage {
        kit::CDuiString html;
        kit::CDuiString address;
    };

    Win32Browser(HWND window, kit::IBrowserEvents& events, Win32WindowSystem& windows,
                 OneShotTimers& timers);
    bool Start(const CLSID& clsid, const std::string& className);
    bool ConnectEvents();
    // Deactivate, unadvise, close, release; once, whoever comes first (WM_DESTROY or the kit).
    void TearDown();
    // The control takes the keyboard, so that keys reach the page without a click.
    void ActivateUi();
    // The page's zoom at the window's DPI; again: also when it has not changed (a new document).
    void ApplyZoom(bool again);
    void NavigateTo(const kit::CDuiString& url);
    bool IsMainFrame(IDispatch* frame) const;
    bool IsOwnPageBlank(IDispatch* frame, const kit::CDuiString& url) const;
    bool UserActedJustNow() const;
    Microsoft::WRL::ComPtr<IHTMLDocument2> Document() const;
    void WriteOwnPage(const OwnPage& page);
    void ApplyScrollBars();

    bool OnBeforeNavigate(IDispatch* frame, const kit::CDuiString& url) override;
    void OnNavigateComplete(IDispatch* frame, const kit::CDuiString& url) override;
    void OnDocumentComplete(IDispatch* frame, const kit::CDuiString& url) override;
    bool OnNavigateError(IDispatch* frame, const kit::CDuiString& url, long statusCode) override;
    void OnNewWindow(const kit::CDuiString& url, const kit::CDuiString& fromUrl,
                     DWORD flags) override;
    void OnTitleChange(const kit::CDuiString& title) override;
    void OnCommandStateChange(long command, bool enabled) override;
    void OnWindowClosing(bool childWindow) override;

    bool PreTranslate(MSG& message) override;

    void OnWindowFocused() override;
    void OnWindowDestroying() override;

    HWND m_window;
    kit::IBrowserEvents& m_events;
    Win32WindowSystem& m_windows;
    OneShotTimers& m_timers;

    Microsoft::WRL::ComPtr<IOleObject> m_object;
    Microsoft::WRL::ComPtr<IUnknown> m_identity; // the main frame's, as events name it
    Microsoft::WRL::ComPtr<IWebBrowser2> m_browser;
    Microsoft::WRL::ComPtr<IOleInPlaceObject> m_inPlace;
    Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> m_activeObject;
    Microsoft::WRL::ComPtr<OleControlSite> m_site;
    bool m_siteSet = false;
    Microsoft::WRL::ComPtr<WebBrowserEventSink> m_sink;
    Microsoft::WRL::ComPtr<IConnectionPoint> m_connection;
    DWORD m_cookie = 0;
    bool m_filterAdded = false;
    bool m_observing = false;
    HWND m_controlWindow = nullptr;
    static constexpr int kFullZoom = 100; // percent: the size the control starts at
    int m_zoomPercent = kFullZoom;

    std::optional<OwnPage> m_ownPage;
    // The control does not say whether the user started a navigation: one that follows a click
    // or a key in the control counts as the user's.
    kit::UserActivation m_activation;
    OneShotTimers::Id m_laterTimer = OneShotTimers::kNoTimer;
    // Expires as the browser goes: an event handler of the kit's may let it go.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace win32platform
