// One WebView2 view in a kit window: reports what its page does to the kit's browser events, and
// does what it is told. The view is made in the background; until it is there, what the kit asks
// is kept and done once it is. Where no view can be made (the environment failed, or the
// controller did), a fallback engine takes its place, given everything asked so far.
#pragma once

#include "platform/win32/OneShotTimers.h"
#include "platform/win32/Win32NativeWindow.h"
#include "platform/win32/webview2/WebView2Environment.h"
#include "platform/win32/webview2/WebView2Interfaces.h"
#include "platform/win32/webview2/WebView2PageShape.h"

#include "kit/platform/BrowserHost.h"

#include <wrl/client.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace win32platform {

class Win32WindowSystem;

class WebView2Browser final : public kit::IBrowser, private INativeWindowObserver {
public:
    // Makes the engine that stands in where WebView2 cannot; null makes none.
    using Fallback = std::function<std::unique_ptr<kit::IBrowser>()>;

    WebView2Browser(HWND window, kit::IBrowserEvents& events, Win32WindowSystem& windows,
                    OneShotTimers& timers, WebView2Environment& environment, Fallback fallback);
    ~WebView2Browser() override;
    WebView2Browser(const WebView2Browser&) = delete;
    WebView2Browser& operator=(const WebView2Browser&) = delete;

    void Navigate(const kit::CDuiString& url) override;
    void LoadHtml(const kit::CDuiString& html) override;
    void SetPos(const kit::RECT& rc) override;
    void SetVisible(bool visible) override;
    void Refresh(kit::RefreshLevel level) override;
    void SetScrollBars(bool shown) override;
    void RunScript(const kit::CDuiString& script) override;
    void NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) override;
    kit::CDuiString GetTitle() const override;
    void ExitFullscreen() override;
    void OfferFullscreen(bool offered) override;

private:
    enum class Stage { Waiting, Live, FallenBack, Gone };
    // The page the kit last asked for, kept until the view can go there.
    struct PendingPage {
        bool html = false;
        kit::CDuiString text; // the address, or the page's own markup
    };

    void OnEnvironment(ICoreWebView2Environment* environment);
    void OnController(HRESULT result, ICoreWebView2Controller* controller);
    bool Configure();
    bool AddEvents();
    void FallBack(const std::string& why);
    void Place();
    void ApplyScale();
    void TearDown();
    void Go(const PendingPage& page);
    kit::CDuiString Source() const;

    // The events, translated once into the kit's.
    HRESULT OnNavigationStarting(ICoreWebView2NavigationStartingEventArgs* args, bool mainFrame);
    HRESULT OnContentLoading();
    HRESULT OnNavigationCompleted(ICoreWebView2NavigationCompletedEventArgs* args);
    HRESULT OnNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args);
    HRESULT OnScriptDialog(ICoreWebView2ScriptDialogOpeningEventArgs* args);
    HRESULT OnPermission(ICoreWebView2PermissionRequestedEventArgs* args);
    HRESULT OnFullscreenChanged();
    HRESULT OnAcceleratorKey(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
    HRESULT OnDownload(ICoreWebView2DownloadStartingEventArgs* args);

    void OnWindowFocused() override;
    void OnWindowDestroying() override;

    HWND m_window;
    kit::IBrowserEvents& m_events;
    Win32WindowSystem& m_windows;
    OneShotTimers& m_timers;
    Fallback m_fallback;
    Stage m_stage = Stage::Waiting;

    Microsoft::WRL::ComPtr<ICoreWebView2Controller> m_controller;
    Microsoft::WRL::ComPtr<ICoreWebView2> m_view;
    std::vector<std::function<void()>> m_removeEvents;
    std::unique_ptr<kit::IBrowser> m_stand;
    // Only for a keyed window (the login page's frame).
    std::unique_ptr<WebView2PageShape> m_shape;

    // What the kit asked before the view was there, and what it keeps asking of it.
    std::optional<kit::RECT> m_rect;
    bool m_visible = true;
    bool m_scrollBars = true;
    bool m_fullscreenOffered = true;
    bool m_inFullscreen = false;
    std::optional<PendingPage> m_pending;
    // The kit's own page, shown from text: its navigation is reported under its data: address.
    std::optional<kit::CDuiString> m_ownPageAddress;
    bool m_ownPageShowing = false;
    OneShotTimers::Id m_laterTimer = OneShotTimers::kNoTimer;
    bool m_observing = false;
    // Expires as the browser goes: an event handler of the kit's may let it go.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace win32platform
