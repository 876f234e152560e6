/*
 * Shows a web page in a native window through WebView2, and hands the job to a fallback engine
 * when no view can be had. The view is made asynchronously: the constructor asks for an
 * environment, OnEnvironment for a controller, and OnController sets the view up and sends the
 * page that waited in m_pending. m_stage goes from Waiting to Live, FallenBack or Gone, and once
 * m_stand exists the page calls go to it instead. The view's events are passed to m_events, whose
 * answers decide on navigations, dialogs, permissions and keys. Such a call may destroy the
 * browser, so callbacks hold a weak reference to m_alive and check it before they touch a member
 * again. TearDown has to unhook the events before it releases the view.
 */
#include "platform/win32/webview2/WebView2Browser.h"

#include "platform/win32/OwnPageAddress.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32Keys.h"
#include "platform/win32/Win32PromptDialog.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32Units.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/webview2/ComCallback.h"
#include "platform/win32/webview2/WebView2Translation.h"

#include "kit/platform/Diagnostics.h"

#include <utility>

namespace win32platform {
namespace {

using Microsoft::WRL::ComPtr;

using ControllerCreated = ComCallback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                      HRESULT, ICoreWebView2Controller*>;
using NavigationStarting = ComCallback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                       ICoreWebView2NavigationStartingEventArgs*>;
using NavigationCompleted = ComCallback<ICoreWebView2NavigationCompletedEventHandler,
                                        ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>;
using ContentLoading = ComCallback<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                                   ICoreWebView2ContentLoadingEventArgs*>;
using NewWindowRequested = ComCallback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                       ICoreWebView2NewWindowRequestedEventArgs*>;
using TitleChanged =
    ComCallback<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*, IUnknown*>;
using HistoryChanged =
    ComCallback<ICoreWebView2HistoryChangedEventHandler, ICoreWebView2*, IUnknown*>;
using ScriptDialogOpening = ComCallback<ICoreWebView2ScriptDialogOpeningEventHandler,
                                        ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs*>;
using PermissionRequested = ComCallback<ICoreWebView2PermissionRequestedEventHandler,
                                        ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>;
using ProcessFailed = ComCallback<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                                  ICoreWebView2ProcessFailedEventArgs*>;
using FullscreenChanged = ComCallback<ICoreWebView2ContainsFullScreenElementChangedEventHandler,
                                      ICoreWebView2*, IUnknown*>;
using CloseRequested =
    ComCallback<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>;
using DownloadStarting = ComCallback<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                                     ICoreWebView2DownloadStartingEventArgs*>;
using AcceleratorKeyPressed =
    ComCallback<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                ICoreWebView2AcceleratorKeyPressedEventArgs*>;
using ScriptDone = ComCallback<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;
using ProtocolDone =
    ComCallback<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, HRESULT, LPCWSTR>;

using NavigationStartingArgs = ICoreWebView2NavigationStartingEventArgs;

// Subscribes a handler of type Callback, made of function, to one event of source, and adds the
// matching removal to removers. Once alive has expired the handler answers S_OK and does nothing.
// A Callback whose interface is not the one the event takes does not compile.
template <class Callback, class Source, class Handler, class Function>
HRESULT Subscribe(Source* source,
                  HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
                  HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken),
                  const std::weak_ptr<bool>& alive, std::vector<std::function<void()>>& removers,
                  Function function) {
    const ComPtr<Handler> handler =
        Callback::Make([alive, function = std::move(function)](auto... args) -> HRESULT {
            return alive.expired() ? S_OK : function(args...);
        });
    EventRegistrationToken token{};
    const HRESULT result = (source->*add)(handler.Get(), &token);
    // Only a successful subscription has a valid token, so a failed one leaves nothing to undo.
    // The removal step keeps a reference of its own to the source, so that the source is still
    // there when TearDown runs the step.
    if (SUCCEEDED(result)) {
        const ComPtr<Source> kept(source);
        removers.push_back([kept, remove, token] { (kept.Get()->*remove)(token); });
    }
    return result;
}

constexpr char16_t kBlankAddress[] = u"about:blank";
constexpr char16_t kLeavePageQuestion[] = u"要离开此页面吗？您所做的更改可能不会保存。";
constexpr wchar_t kLeaveFullscreen[] =
    L"if (document.fullscreenElement) { document.exitFullscreen(); }";
constexpr wchar_t kHideScrollBars[] = L"document.documentElement.style.overflow = 'hidden';";
constexpr wchar_t kReloadMethod[] = L"Page.reload";
constexpr wchar_t kReloadBypassingCache[] = L"{\"ignoreCache\":true}";
// The page's own background shows where it draws none: see-through where the frame is keyed.
constexpr COREWEBVIEW2_COLOR kNoBackground{0, 0, 0, 0};

void WarnFailed(const std::string& call, HRESULT result) {
    kit::Warn(kit::kWebDiagnostics,
              call + " failed for the WebView2 view: " + DescribeResult(result));
}

// A string the runtime allocated, as the kit's text; freed here.
kit::CDuiString TakeString(LPWSTR text) {
    // A getter that fails leaves its pointer null, and callers rely on that becoming an empty
    // text. Otherwise the text is copied before the memory is freed; the cast only changes the
    // type, as both are UTF-16 units on Windows. The caller must not use the pointer afterwards.
    if (text == nullptr) {
        return {};
    }
    kit::CDuiString copy(reinterpret_cast<const char16_t*>(text));
    ::CoTaskMemFree(text);
    return copy;
}

// NavigateToString shows up as a navigation to one of these addresses. That alone proves nothing,
// since a page may go to about:blank by itself, so OnNavigationStarting also asks whether an own
// page's address is set.
bool IsOwnPageStart(const kit::CDuiString& uri) {
    return uri == kBlankAddress || uri.View().starts_with(u"data:");
}

} // namespace

WebView2Browser::WebView2Browser(HWND window, kit::IBrowserEvents& events,
                                 Win32WindowSystem& windows, OneShotTimers& timers,
                                 WebView2Environment& environment, Fallback fallback)
    : m_window(window), m_events(events), m_windows(windows), m_timers(timers),
      m_fallback(std::move(fallback)) {
    // A window without a record cannot be observed, and then neither OnWindowFocused nor
    // OnWindowDestroying comes from it. m_observing remembers whether there is a registration to
    // take back.
    if (Win32NativeWindow* native = Win32NativeWindow::From(m_window); native != nullptr) {
        native->AddObserver(this);
        m_observing = true;
    }
    // The environment may be ready only after this browser has been destroyed. The callback holds
    // a bare this, which it may use only while m_alive still exists.
    const std::weak_ptr<bool> alive = m_alive;
    environment.WhenReady([this, alive](ICoreWebView2Environment* made) {
        if (!alive.expired()) {
            OnEnvironment(made);
        }
    });
}

WebView2Browser::~WebView2Browser() {
    // The timer goes first, so that no postponed Navigate can start on a view that is being taken
    // down.
    if (m_laterTimer != OneShotTimers::kNoTimer) {
        m_timers.Stop(m_laterTimer);
    }
    TearDown();
    if (m_observing) {
        // Looked up again instead of kept from the constructor, because the window and its record
        // may have gone in the meantime.
        if (Win32NativeWindow* native = Win32NativeWindow::From(m_window); native != nullptr) {
            native->RemoveObserver(this);
        }
    }
}

void WebView2Browser::OnEnvironment(ICoreWebView2Environment* environment) {
    // TearDown sets the stage to Gone when the window is destroyed before the environment arrives;
    // no view must then be made for it.
    if (m_stage != Stage::Waiting) {
        return;
    }
    if (environment == nullptr) {
        FallBack("no WebView2 environment");
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const auto handler =
        ControllerCreated::Make([this, alive](HRESULT result, ICoreWebView2Controller* made) {
            if (!alive.expired()) {
                OnController(result, made);
            }
            return S_OK;
        });
    // Success here only means that the request was accepted. The view, or the failure to make one,
    // arrives later in OnController through the handler, which the runtime keeps referenced until
    // then.
    const HRESULT result = environment->CreateCoreWebView2Controller(m_window, handler.Get());
    if (FAILED(result)) {
        WarnFailed("ICoreWebView2Environment::CreateCoreWebView2Controller", result);
        FallBack("no WebView2 view");
    }
}

void WebView2Browser::OnController(HRESULT result, ICoreWebView2Controller* controller) {
    // The stage may have changed while the controller was being made. A controller that comes too
    // late is never stored in m_controller, so TearDown would not find it and it has to be closed
    // right here.
    if (m_stage != Stage::Waiting) {
        if (controller != nullptr) {
            controller->Close(); // the window went meanwhile
        }
        return;
    }
    if (FAILED(result) || controller == nullptr) {
        // A call may report success and still hand over no object; E_POINTER then gives the
        // warning an error to describe.
        WarnFailed("making the WebView2 view", FAILED(result) ? result : E_POINTER);
        FallBack("no WebView2 view");
        return;
    }
    m_controller = controller;
    HRESULT got = m_controller->get_CoreWebView2(&m_view);
    if (FAILED(got) || !m_view) {
        WarnFailed("ICoreWebView2Controller::get_CoreWebView2", FAILED(got) ? got : E_POINTER);
        TearDown();
        FallBack("no WebView2 view");
        return;
    }
    // If either step fails, TearDown first removes the subscriptions already made and closes the
    // controller, and only then does the fallback engine start, so two engines never share the
    // window. The order also settles the stage: TearDown sets Gone and FallBack then sets
    // FallenBack.
    if (!Configure() || !AddEvents()) {
        TearDown();
        FallBack("a WebView2 view that could not be set up");
        return;
    }
    // From here on Navigate and LoadHtml go straight to the view instead of into m_pending.
    m_stage = Stage::Live;
    // The key colour is read once, here. With a key the page is shaped by a region instead, and
    // KeyByRegion tells the window's surface to stop keying by colour. The shape has to exist
    // before Place, which gives it its origin.
    if (const auto key = m_windows.ColorKeyOf(FromNative(m_window))) {
        m_shape = std::make_unique<WebView2PageShape>(m_window, *key, m_timers);
        m_shape->SetView(m_view);
        m_windows.KeyByRegion(FromNative(m_window));
    }
    // Bounds before visibility, so that the view does not appear before it has its place. SetPos
    // and SetVisible may have been called long before; m_rect and m_visible kept what they asked
    // for.
    Place();
    m_controller->put_IsVisible(m_visible ? TRUE : FALSE);
    // The window may have got the keyboard while the view was still being made, when
    // OnWindowFocused had no controller to pass it to. That is made up for here.
    if (::GetFocus() == m_window) {
        m_controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }
    if (m_pending) {
        // Taken out and cleared before it is sent, so m_pending is already empty when the
        // navigation's events arrive.
        const PendingPage page = std::move(*m_pending);
        m_pending.reset();
        Go(page);
    }
}

// The engine's own interface stays out of the player's way: the kit's dialogs, menus and keys
// stand in for it, and its error pages for the kit's own.
bool WebView2Browser::Configure() {
    ComPtr<ICoreWebView2Settings> settings;
    HRESULT result = m_view->get_Settings(&settings);
    if (FAILED(result) || !settings) {
        WarnFailed("ICoreWebView2::get_Settings", FAILED(result) ? result : E_POINTER);
        return false;
    }
    // One row for each setter: the method to call, the value wanted and a name for the warning.
    // The loop below calls them through the member pointer, and a setting that fails is reported
    // without stopping the ones after it, except for the script dialogs.
    struct Setting {
        HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*put)(BOOL);
        BOOL value;
        const char* name;
    };
#ifdef NDEBUG
    constexpr BOOL kDevTools = FALSE;
#else
    constexpr BOOL kDevTools = TRUE;
#endif
    const Setting wanted[] = {
        {&ICoreWebView2Settings::put_AreDefaultScriptDialogsEnabled, FALSE, "script dialogs"},
        {&ICoreWebView2Settings::put_IsStatusBarEnabled, FALSE, "status bar"},
        {&ICoreWebView2Settings::put_AreDevToolsEnabled, kDevTools, "developer tools"},
        {&ICoreWebView2Settings::put_AreDefaultContextMenusEnabled, FALSE, "context menus"},
        {&ICoreWebView2Settings::put_AreHostObjectsAllowed, FALSE, "host objects"},
        {&ICoreWebView2Settings::put_IsZoomControlEnabled, FALSE, "zoom keys"},
        {&ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled, FALSE, "error pages"},
    };
    for (const Setting& setting : wanted) {
        result = (settings.Get()->*setting.put)(setting.value);
        if (FAILED(result)) {
            // The page's own dialogs would bypass the limits: without that, no view.
            WarnFailed(std::string("the setting for ") + setting.name, result);
            if (setting.put == &ICoreWebView2Settings::put_AreDefaultScriptDialogsEnabled) {
                return false;
            }
        }
    }
    // F5, Ctrl+R and the rest come to the kit's keys instead.
    ComPtr<ICoreWebView2Settings3> keys;
    // The numbered interfaces here and below exist only in runtimes new enough for them. Where the
    // query fails the setting is skipped, and the view still counts as configured.
    if (SUCCEEDED(settings.As(&keys))) {
        keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    }
    ComPtr<ICoreWebView2Controller2> background;
    if (SUCCEEDED(m_controller.As(&background))) {
        background->put_DefaultBackgroundColor(kNoBackground);
    }
    // The kit decides the scale, from the window's DPI, as the skin around the page has it.
    ComPtr<ICoreWebView2Controller3> scale;
    if (SUCCEEDED(m_controller.As(&scale))) {
        // With detection off, the scale changes only when ApplyScale runs. Raw pixel bounds make
        // put_Bounds take the device pixels that Place computes, whatever the rasterization scale
        // is.
        scale->put_ShouldDetectMonitorScaleChanges(FALSE);
        scale->put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS);
    }
    ApplyScale();
    return true;
}

bool WebView2Browser::AddEvents() {
    const std::weak_ptr<bool> alive = m_alive;
    // A failure does not end the method: the remaining events are still subscribed, so one run
    // names all that were refused. On false, OnController calls TearDown, which undoes the
    // successful ones through m_removeEvents.
    bool ok = true;
    // Each handler runs only while the browser is there; a refused subscription is said and
    // fails the view.
    auto check = [&](const char* name, HRESULT result) {
        if (FAILED(result)) {
            WarnFailed(std::string("subscribing to ") + name, result);
            ok = false;
        }
    };
    ICoreWebView2* view = m_view.Get();
    check("NavigationStarting",
          Subscribe<NavigationStarting>(view, &ICoreWebView2::add_NavigationStarting,
                                        &ICoreWebView2::remove_NavigationStarting, alive,
                                        m_removeEvents,
                                        [this](ICoreWebView2*, NavigationStartingArgs* args) {
                                            return OnNavigationStarting(args, true);
                                        }));
    // Frames inside the page share the handler of the main frame; the false passed on tells them
    // apart, and keeps them from changing which document Source reports.
    check("FrameNavigationStarting",
          Subscribe<NavigationStarting>(view, &ICoreWebView2::add_FrameNavigationStarting,
                                        &ICoreWebView2::remove_FrameNavigationStarting, alive,
                                        m_removeEvents,
                                        [this](ICoreWebView2*, NavigationStartingArgs* args) {
                                            return OnNavigationStarting(args, false);
                                        }));
    check("ContentLoading",
          Subscribe<ContentLoading>(view, &ICoreWebView2::add_ContentLoading,
                                    &ICoreWebView2::remove_ContentLoading, alive, m_removeEvents,
                                    [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                        return OnContentLoading();
                                    }));
    check("NavigationCompleted",
          Subscribe<NavigationCompleted>(
              view, &ICoreWebView2::add_NavigationCompleted,
              &ICoreWebView2::remove_NavigationCompleted, alive, m_removeEvents,
              [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                  return OnNavigationCompleted(args);
              }));
    check("NewWindowRequested",
          Subscribe<NewWindowRequested>(
              view, &ICoreWebView2::add_NewWindowRequested,
              &ICoreWebView2::remove_NewWindowRequested, alive, m_removeEvents,
              [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                  return OnNewWindowRequested(args);
              }));
    check("DocumentTitleChanged",
          Subscribe<TitleChanged>(view, &ICoreWebView2::add_DocumentTitleChanged,
                                  &ICoreWebView2::remove_DocumentTitleChanged, alive,
                                  m_removeEvents, [this](ICoreWebView2*, IUnknown*) {
                                      m_events.OnTitleChanged(GetTitle());
                                      return S_OK;
                                  }));
    check("HistoryChanged",
          Subscribe<HistoryChanged>(
              view, &ICoreWebView2::add_HistoryChanged, &ICoreWebView2::remove_HistoryChanged,
              alive, m_removeEvents, [this, alive](ICoreWebView2*, IUnknown*) {
                  // Both values are read before the first report, because that report may destroy
                  // the browser and m_view with it. The second is sent only if the browser is
                  // still there. The captured alive remains usable either way, since
                  // ComCallback::Invoke runs a copy of the function.
                  BOOL back = FALSE;
                  BOOL forward = FALSE;
                  m_view->get_CanGoBack(&back);
                  m_view->get_CanGoForward(&forward);
                  m_events.OnHistoryChanged(kit::HistoryStep::Back, back != FALSE);
                  if (!alive.expired()) {
                      m_events.OnHistoryChanged(kit::HistoryStep::Forward, forward != FALSE);
                  }
                  return S_OK;
              }));
    check("ScriptDialogOpening",
          Subscribe<ScriptDialogOpening>(
              view, &ICoreWebView2::add_ScriptDialogOpening,
              &ICoreWebView2::remove_ScriptDialogOpening, alive, m_removeEvents,
              [this](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                  return OnScriptDialog(args);
              }));
    check("PermissionRequested",
          Subscribe<PermissionRequested>(
              view, &ICoreWebView2::add_PermissionRequested,
              &ICoreWebView2::remove_PermissionRequested, alive, m_removeEvents,
              [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                  return OnPermission(args);
              }));
    check("ProcessFailed",
          Subscribe<ProcessFailed>(
              view, &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed, alive,
              m_removeEvents, [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                  // Only a failure that TakesThePage counts as losing the page is passed on. If
                  // the kind cannot be read, nothing is reported.
                  if (args != nullptr && SUCCEEDED(args->get_ProcessFailedKind(&kind)) &&
                      TakesThePage(kind)) {
                      m_events.OnPageProcessGone();
                  }
                  return S_OK;
              }));
    check("ContainsFullScreenElementChanged",
          Subscribe<FullscreenChanged>(
              view, &ICoreWebView2::add_ContainsFullScreenElementChanged,
              &ICoreWebView2::remove_ContainsFullScreenElementChanged, alive, m_removeEvents,
              [this](ICoreWebView2*, IUnknown*) { return OnFullscreenChanged(); }));
    check("WindowCloseRequested",
          Subscribe<CloseRequested>(view, &ICoreWebView2::add_WindowCloseRequested,
                                    &ICoreWebView2::remove_WindowCloseRequested, alive,
                                    m_removeEvents, [this](ICoreWebView2*, IUnknown*) {
                                        m_events.OnCloseRequested();
                                        return S_OK;
                                    }));
    check("AcceleratorKeyPressed",
          Subscribe<AcceleratorKeyPressed>(
              m_controller.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
              &ICoreWebView2Controller::remove_AcceleratorKeyPressed, alive, m_removeEvents,
              [this](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                  return OnAcceleratorKey(args);
              }));
    // Downloads are refused as on every engine; a runtime too old to report them has none.
    ComPtr<ICoreWebView2_4> downloads;
    // Asked for through a newer interface, so its absence only brings a warning: ok stays true and
    // the view is kept.
    if (SUCCEEDED(m_view.As(&downloads))) {
        check("DownloadStarting",
              Subscribe<DownloadStarting>(
                  downloads.Get(), &ICoreWebView2_4::add_DownloadStarting,
                  &ICoreWebView2_4::remove_DownloadStarting, alive, m_removeEvents,
                  [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                      return OnDownload(args);
                  }));
    } else {
        kit::Warn(kit::kWebDiagnostics, "this WebView2 runtime reports no downloads");
    }
    return ok;
}

// Where WebView2 cannot be had, the fallback engine gets the page and place asked for so far.
void WebView2Browser::FallBack(const std::string& why) {
    // Set before the fallback engine is made, so a controller that still arrives is closed by
    // OnController instead of taking the window over.
    m_stage = Stage::FallenBack;
    // m_stand stays null both when no fallback was given and when it could not make an engine.
    // Then Navigate and LoadHtml find neither an engine nor the Live or Waiting stage, and do
    // nothing.
    m_stand = m_fallback ? m_fallback() : nullptr;
    kit::Warn(kit::kWebDiagnostics, why + (m_stand ? ": the page shows in the WebBrowser control"
                                                   : ": the page cannot be shown"));
    if (!m_stand) {
        return;
    }
    // Settings, place and visibility come before the page, so that the page loads under them.
    // Without an earlier SetPos there is no rectangle to pass on; the engine gets one with the
    // next call.
    m_stand->SetScrollBars(m_scrollBars);
    m_stand->OfferFullscreen(m_fullscreenOffered);
    if (m_rect) {
        m_stand->SetPos(*m_rect);
    }
    m_stand->SetVisible(m_visible);
    if (m_pending) {
        const PendingPage page = std::move(*m_pending);
        m_pending.reset();
        if (page.html) {
            m_stand->LoadHtml(page.text);
        } else {
            m_stand->Navigate(page.text);
        }
    }
}

// Deactivate, unhook, close, release: while the window still exists.
void WebView2Browser::TearDown() {
    // The steps are moved to a local list first, so a second call finds none to run: the
    // destructor calls this again after OnWindowDestroying has done so. The clear that follows is
    // needed because a moved-from vector is not guaranteed to be empty.
    std::vector<std::function<void()>> remove = std::move(m_removeEvents);
    m_removeEvents.clear();
    for (const auto& step : remove) {
        step();
    }
    remove.clear(); // the references the removals held go before the view's own
    if (m_shape) {
        m_shape->Stop();
    }
    if (m_controller) {
        // Hidden and closed before the references are dropped: Close ends the view at once, while
        // Reset only gives up this object's hold on it, which others may share.
        m_controller->put_IsVisible(FALSE);
        const HRESULT result = m_controller->Close();
        if (FAILED(result)) {
            WarnFailed("ICoreWebView2Controller::Close", result);
        }
    }
    m_view.Reset();
    m_controller.Reset();
    // Gone makes late answers stop at the stage checks in OnEnvironment and OnController, and
    // later page requests come to nothing. FallenBack is left alone, as the fallback engine is
    // then the one in use.
    if (m_stage == Stage::Live || m_stage == Stage::Waiting) {
        m_stage = Stage::Gone;
    }
}

void WebView2Browser::Place() {
    // SetPos may come before the view exists. The rectangle then just waits in m_rect, and
    // OnController calls this again once there is a controller.
    if (!m_controller || !m_rect) {
        return;
    }
    // m_rect is in kit units and is converted afresh each time, at the window's present scale. At
    // scale 1.25, units 0,40,800,640 become pixels 0,50,1000,800.
    const ::RECT device = ToDeviceRect(*m_rect, WindowScale(m_window));
    const HRESULT result = m_controller->put_Bounds(device);
    if (FAILED(result)) {
        WarnFailed("ICoreWebView2Controller::put_Bounds", result);
    }
    // The window's DPI may have changed since the last placing. Bounds and scale are renewed
    // together, so that the page's contents keep in step with its size.
    ApplyScale();
    if (m_shape) {
        // The shape needs its position in device pixels and must know it before it is told that
        // the page changed, or the region would be worked out for the old place.
        m_shape->SetOrigin({device.left, device.top});
        m_shape->PageChanged();
    }
}

void WebView2Browser::ApplyScale() {
    ComPtr<ICoreWebView2Controller3> scale;
    // Does nothing without a controller or on a runtime without this interface. A scale of 1.0 is
    // 96 DPI, so a window at 144 DPI gives 1.5 and a page pixel covers 1.5 device pixels each way.
    if (m_controller && SUCCEEDED(m_controller.As(&scale))) {
        scale->put_RasterizationScale(WindowScale(m_window));
    }
}

void WebView2Browser::Go(const PendingPage& page) {
    // Uses m_view without a check, so it may be called only in the Live stage, as its callers do.
    HRESULT result = S_OK;
    if (page.html) {
        // Must be set before NavigateToString: the navigation it starts is announced with a blank
        // or data: address, and OnNavigationStarting recognises the kit's own page by finding this
        // address set.
        m_ownPageAddress = OwnPageAddress(page.text);
        result = m_view->NavigateToString(ToWide(page.text));
    } else {
        result = m_view->Navigate(ToWide(page.text));
    }
    if (FAILED(result)) {
        // Only a request that is refused at once ends here. A page that fails while loading is
        // reported later, through OnNavigationCompleted. An address is written out in the warning,
        // the text of an own page is not.
        kit::Warn(kit::kWebDiagnostics,
                  std::string(page.html ? "NavigateToString" : "Navigate") + " failed for " +
                      (page.html ? std::string("the kit's own page") : page.text.ToUtf8()) + ": " +
                      DescribeResult(result));
    }
}

kit::CDuiString WebView2Browser::Source() const {
    // For the kit's own page the runtime knows just a blank or data: address, so the page's own
    // one is given while it shows. Both members are needed: the address is set as soon as the page
    // is requested, the flag only once its navigation has been allowed.
    if (m_ownPageShowing && m_ownPageAddress) {
        return *m_ownPageAddress;
    }
    LPWSTR source = nullptr;
    if (!m_view || FAILED(m_view->get_Source(&source))) {
        return {};
    }
    return TakeString(source);
}

void WebView2Browser::Navigate(const kit::CDuiString& url) {
    // The fallback engine comes first, then the live view. While the view is being made only the
    // latest request is kept: Navigate(A) followed by LoadHtml(B) shows B alone. In the Gone
    // stage, or after a fallback that gave no engine, the request is dropped. LoadHtml follows the
    // same order.
    if (m_stand) {
        m_stand->Navigate(url);
    } else if (m_stage == Stage::Live) {
        Go({false, url});
    } else if (m_stage == Stage::Waiting) {
        m_pending = PendingPage{false, url};
    }
}

void WebView2Browser::LoadHtml(const kit::CDuiString& html) {
    if (m_stand) {
        m_stand->LoadHtml(html);
    } else if (m_stage == Stage::Live) {
        Go({true, html});
    } else if (m_stage == Stage::Waiting) {
        m_pending = PendingPage{true, html};
    }
}

void WebView2Browser::SetPos(const kit::RECT& rc) {
    // Kept in kit units, whichever engine shows the page: Place and FallBack read it later, when
    // the view is ready or has been given up.
    m_rect = rc;
    if (m_stand) {
        m_stand->SetPos(rc);
    } else {
        Place();
    }
}

void WebView2Browser::SetVisible(bool visible) {
    // Remembered even when nothing can be shown yet; OnController and FallBack apply it once there
    // is an engine.
    m_visible = visible;
    if (m_stand) {
        m_stand->SetVisible(visible);
    } else if (m_controller) {
        m_controller->put_IsVisible(visible ? TRUE : FALSE);
    }
}

void WebView2Browser::Refresh(kit::RefreshLevel level) {
    if (m_stand) {
        m_stand->Refresh(level);
        return;
    }
    if (!m_view) {
        return;
    }
    HRESULT result = S_OK;
    // Reload may answer from the cache, so bypassing it goes through the developer protocol's
    // Page.reload with ignoreCache set. The completion handler ignores its result; only a call
    // refused at once is reported below.
    if (level == kit::RefreshLevel::BypassCache) {
        result = m_view->CallDevToolsProtocolMethod(
            kReloadMethod, kReloadBypassingCache,
            ProtocolDone::Make([](HRESULT, LPCWSTR) { return S_OK; }).Get());
    } else {
        result = m_view->Reload();
    }
    if (FAILED(result)) {
        WarnFailed("reloading the page", result);
    }
}

void WebView2Browser::SetScrollBars(bool shown) {
    m_scrollBars = shown;
    if (m_stand) {
        m_stand->SetScrollBars(shown);
    } else if (m_view && !shown) {
        // The style belongs to the document that is showing and goes with it, so
        // OnNavigationCompleted runs the script again for pages loaded while m_scrollBars is
        // false. The empty function is allowed: ComCallback then simply answers S_OK.
        m_view->ExecuteScript(kHideScrollBars, ScriptDone::Make({}).Get());
    }
}

void WebView2Browser::RunScript(const kit::CDuiString& script) {
    if (m_stand) {
        m_stand->RunScript(script);
        return;
    }
    // Unlike pages, scripts are not kept for later: one that comes before the view, or after it
    // was torn down, is reported and dropped.
    if (!m_view) {
        kit::Warn(kit::kWebDiagnostics, "a script for a WebView2 view that is not there yet");
        return;
    }
    const HRESULT result = m_view->ExecuteScript(ToWide(script), ScriptDone::Make({}).Get());
    if (FAILED(result)) {
        WarnFailed("ICoreWebView2::ExecuteScript", result);
    }
}

void WebView2Browser::NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) {
    // At most one postponed navigation exists. NavigateLater(A) followed by NavigateLater(B)
    // before the first delay has passed leads only to B, and an empty address just cancels what
    // was waiting.
    if (m_laterTimer != OneShotTimers::kNoTimer) {
        m_timers.Stop(m_laterTimer);
        m_laterTimer = OneShotTimers::kNoTimer;
    }
    if (url.IsEmpty()) {
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_laterTimer = m_timers.Start(delay, [this, alive, url] {
        if (!alive.expired()) {
            // Cleared before navigating, because the timer has already fired: its id must not be
            // stopped later by the destructor or by another NavigateLater. It also has to precede
            // Navigate, whose events may run code that ends this browser.
            m_laterTimer = OneShotTimers::kNoTimer;
            Navigate(url);
        }
    });
}

kit::CDuiString WebView2Browser::GetTitle() const {
    if (m_stand) {
        return m_stand->GetTitle();
    }
    LPWSTR title = nullptr;
    if (!m_view || FAILED(m_view->get_DocumentTitle(&title))) {
        return {};
    }
    return TakeString(title);
}

void WebView2Browser::ExitFullscreen() {
    if (m_stand) {
        m_stand->ExitFullscreen();
    } else if (m_view && m_inFullscreen) {
        // m_inFullscreen is not changed here. The script makes the page leave, and the runtime's
        // event then brings OnFullscreenChanged, which updates it.
        m_view->ExecuteScript(kLeaveFullscreen, ScriptDone::Make({}).Get());
    }
}

void WebView2Browser::OfferFullscreen(bool offered) {
    // For the WebView2 view the flag is read only when a page enters fullscreen, so withdrawing
    // the offer does not end a fullscreen that is already on.
    m_fullscreenOffered = offered;
    if (m_stand) {
        m_stand->OfferFullscreen(offered);
    }
}

// The engine's reports.

HRESULT WebView2Browser::OnNavigationStarting(ICoreWebView2NavigationStartingEventArgs* args,
                                              bool mainFrame) {
    if (args == nullptr) {
        return S_OK;
    }
    LPWSTR uri = nullptr;
    args->get_Uri(&uri);
    const kit::CDuiString address = TakeString(uri);
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    const std::weak_ptr<bool> alive = m_alive;
    // The kit's own page comes through a blank document, or a data: one: it goes under its own
    // address, and the navigation is no user's.
    const bool ownPage = mainFrame && m_ownPageAddress && IsOwnPageStart(address);
    // The kit is asked about the own page's real address instead of the blank one, so its rules
    // for addresses work for that page as well.
    const kit::CDuiString reported = ownPage ? *m_ownPageAddress : address;
    const bool allowed =
        m_events.OnNavigationRequested(reported, mainFrame, ownPage ? false : user != FALSE);
    // The question may have destroyed this browser. Neither m_ownPageShowing nor m_ownPageAddress
    // may be touched then, and the navigation is left as it is.
    if (alive.expired()) {
        return S_OK;
    }
    if (!allowed) {
        args->put_Cancel(TRUE);
        return S_OK;
    }
    // Reached only for an allowed navigation. After LoadHtml the flag becomes true and Source
    // gives the page's own address; when the user then follows a link to a site, ownPage is false,
    // the address is dropped and Source asks the runtime again.
    if (mainFrame) {
        m_ownPageShowing = ownPage;
        if (!ownPage) {
            m_ownPageAddress.reset(); // a newer document takes the main frame's place
        }
    }
    return S_OK;
}

HRESULT WebView2Browser::OnContentLoading() {
    // The shape is told first, since OnCommitted may destroy the browser and no member may be used
    // after it. OnNavigationCompleted keeps the same order with OnLoaded.
    if (m_shape) {
        m_shape->PageChanged();
    }
    m_events.OnCommitted(Source());
    return S_OK;
}

// A navigation the kit refused ends here too, as cancelled: that is no failure to answer.
HRESULT WebView2Browser::OnNavigationCompleted(ICoreWebView2NavigationCompletedEventArgs* args) {
    if (args == nullptr) {
        return S_OK;
    }
    BOOL success = FALSE;
    args->get_IsSuccess(&success);
    if (success != FALSE) {
        // The document is new, so scroll bars hidden on the one before have to be hidden again.
        if (!m_scrollBars) {
            m_view->ExecuteScript(kHideScrollBars, ScriptDone::Make({}).Get());
        }
        if (m_shape) {
            m_shape->PageChanged();
        }
        m_events.OnLoaded(Source());
        return S_OK;
    }
    // Starts as unknown, so that a status that cannot be read counts as a failure to report and is
    // not taken for a cancelled navigation.
    COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    args->get_WebErrorStatus(&status);
    if (status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
        return S_OK;
    }
    m_events.OnLoadFailed(Source(), static_cast<int>(status), LoadFailureKindOf(status));
    return S_OK;
}

// The view never opens a window of its own: the request is always handled here.
HRESULT WebView2Browser::OnNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args) {
    if (args == nullptr) {
        return S_OK;
    }
    // Set before the kit is asked, so it holds whatever the answer is and even if the browser is
    // destroyed meanwhile. Handled with no window supplied means that the runtime opens none.
    args->put_Handled(TRUE);
    LPWSTR uri = nullptr;
    args->get_Uri(&uri);
    const kit::CDuiString address = TakeString(uri);
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    // Taken before the first call, because both calls need the page that asked and the first one
    // may destroy the browser.
    const kit::CDuiString from = Source();
    const std::weak_ptr<bool> alive = m_alive;
    // The runtime names the address at once; a blank window's later address is never known, as
    // the window is never made.
    if (m_events.OnNewWindowRequested(address, from, user != FALSE) && !alive.expired() &&
        !address.IsEmpty() && address != kBlankAddress) {
        m_events.OnNewWindowAddressed(address, from);
    }
    return S_OK;
}

// The box is shown after the event, with the event held open by its deferral: the runtime's
// thread never waits inside a box of ours.
HRESULT WebView2Browser::OnScriptDialog(ICoreWebView2ScriptDialogOpeningEventArgs* args) {
    if (args == nullptr) {
        return S_OK;
    }
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
    args->get_Kind(&kind);
    // A kind that the kit has no PageDialog for gives no value. It is then treated like a dialog
    // the kit refused: no title, and no Accept.
    const std::optional<kit::PageDialog> dialog = PageDialogOf(kind);
    const std::optional<kit::CDuiString> title =
        dialog ? m_events.OnDialogRequested(*dialog) : std::nullopt;
    if (!title) {
        // Dismissed unseen: a leave-page question leaves, the others are cancelled.
        if (dialog == kit::PageDialog::LeavePage) {
            args->Accept();
        }
        return S_OK;
    }
    ComPtr<ICoreWebView2Deferral> deferral;
    // Without a deferral the event ends as soon as this method returns, and an answer given later
    // would reach nobody, so no box is shown.
    if (FAILED(args->GetDeferral(&deferral)) || !deferral) {
        return S_OK;
    }
    LPWSTR message = nullptr;
    args->get_Message(&message);
    LPWSTR defaultText = nullptr;
    args->get_DefaultText(&defaultText);
    // The lambda holds the arguments, the deferral and copies of the texts, but not this: the box
    // may stay open longer than the browser lives. alive then only tells whether the answer still
    // has a page to go to.
    const ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> held = args;
    const std::weak_ptr<bool> alive = m_alive;
    const HWND owner = m_window;
    kit::CDuiString text = TakeString(message);
    if (text.IsEmpty() && dialog == kit::PageDialog::LeavePage) {
        text = kit::CDuiString(kLeavePageQuestion); // pages may no longer word it themselves
    }
    const kit::CDuiString answer = TakeString(defaultText);
    const kit::PageDialog what = *dialog;
    const kit::CDuiString caption = *title;
    // A delay of 0 still means after this event: the box opens from the timer, when the handler
    // has already returned to the runtime.
    m_timers.Start(
        std::chrono::milliseconds(0), [held, deferral, alive, owner, text, answer, what, caption] {
            const HWND shownOver = ::IsWindow(owner) ? owner : nullptr;
            if (what == kit::PageDialog::Prompt) {
                const std::optional<std::wstring> given =
                    AskForText(shownOver, WideCopy(caption.View()), WideCopy(text.View()),
                               WideCopy(answer.View()));
                // No value means that the prompt was cancelled, while an empty text is still an
                // answer. The text has to be set before Accept, which is what makes it count.
                if (given && !alive.expired()) {
                    held->put_ResultText(given->c_str());
                    held->Accept();
                }
            } else {
                // An alert can only be acknowledged; a confirmation and a leave-page question need
                // a Cancel as well. Closing without Accept is how the page learns of a cancel.
                const UINT buttons = what == kit::PageDialog::Alert ? MB_OK : MB_OKCANCEL;
                const int pressed = ::MessageBoxW(shownOver, ToWide(text), ToWide(caption),
                                                  buttons | MB_ICONINFORMATION);
                if (pressed == IDOK && !alive.expired()) {
                    held->Accept();
                }
            }
            // Reached on every path, also after a cancel or when the browser has gone, because the
            // page's script stays blocked until the deferral is completed.
            deferral->Complete();
        });
    return S_OK;
}

HRESULT WebView2Browser::OnPermission(ICoreWebView2PermissionRequestedEventArgs* args) {
    if (args == nullptr) {
        return S_OK;
    }
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    args->get_PermissionKind(&kind);
    LPWSTR uri = nullptr;
    args->get_Uri(&uri);
    const kit::CDuiString address = TakeString(uri);
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    // Where no PagePermission matches the runtime's kind, the answer comes from
    // MayPlaySoundUnasked, which is given only the address.
    const std::optional<kit::PagePermission> permission = PagePermissionOf(kind);
    const bool allowed = permission
                             ? m_events.OnPermissionRequested(*permission, address, user != FALSE)
                             : m_events.MayPlaySoundUnasked(address);
    // The state is set in both cases. Left at its default, the runtime would put up a prompt of
    // its own.
    args->put_State(allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                            : COREWEBVIEW2_PERMISSION_STATE_DENY);
    return S_OK;
}

// Chromium lets a page take the screen only just after the user's click or key: the request
// always comes with the user's gesture.
HRESULT WebView2Browser::OnFullscreenChanged() {
    BOOL on = FALSE;
    m_view->get_ContainsFullScreenElement(&on);
    const bool entering = on != FALSE;
    // The event tells that the state may have changed, not which way, so it is compared with the
    // last one known and a repeat is ignored.
    if (entering == m_inFullscreen) {
        return S_OK;
    }
    // Updated before the decision, so an entry that is refused below still counts as fullscreen
    // until the script has made the page leave. The event that follows then differs from the
    // stored state and sets it back to false.
    m_inFullscreen = entering;
    const std::weak_ptr<bool> alive = m_alive;
    if (entering && !m_fullscreenOffered) {
        m_view->ExecuteScript(kLeaveFullscreen, ScriptDone::Make({}).Get());
        return S_OK;
    }
    const bool allowed = m_events.OnFullscreenRequested(entering, Source(), entering);
    // The answer may have destroyed the browser or torn its view down, so both are checked before
    // the script is run.
    if (entering && !allowed && !alive.expired() && m_view) {
        m_view->ExecuteScript(kLeaveFullscreen, ScriptDone::Make({}).Get());
    }
    return S_OK;
}

HRESULT WebView2Browser::OnAcceleratorKey(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
    if (args == nullptr) {
        return S_OK;
    }
    // Starts as a key-up, so that a kind that cannot be read is ignored. Only presses go on to the
    // kit; the system kind covers keys pressed together with Alt, which would otherwise be missed.
    COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP;
    args->get_KeyEventKind(&kind);
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
        kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
        return S_OK;
    }
    UINT virtualKey = 0;
    args->get_VirtualKey(&virtualKey);
    // The kit's key codes are the system's virtual keys.
    const kit::BrowserKey key{static_cast<int>(virtualKey), HeldModifiers(), {}};
    // Only a key the kit has used is marked as handled; others go on to the page.
    if (m_events.OnKey(key)) {
        args->put_Handled(TRUE);
    }
    return S_OK;
}

HRESULT WebView2Browser::OnDownload(ICoreWebView2DownloadStartingEventArgs* args) {
    if (args == nullptr) {
        return S_OK;
    }
    // Cancel stops the download and Handled keeps the runtime's own download display away. Both
    // are set before the kit is told, so its reaction cannot change the refusal. The url and type
    // stay empty where the operation cannot be had.
    args->put_Cancel(TRUE);
    args->put_Handled(TRUE);
    kit::BrowserDownload download;
    ComPtr<ICoreWebView2DownloadOperation> operation;
    if (SUCCEEDED(args->get_DownloadOperation(&operation)) && operation) {
        LPWSTR uri = nullptr;
        operation->get_Uri(&uri);
        download.url = TakeString(uri);
        LPWSTR mime = nullptr;
        operation->get_MimeType(&mime);
        download.mimeType = TakeString(mime);
    }
    m_events.OnDownloadRequested(download);
    return S_OK;
}

void WebView2Browser::OnWindowFocused() {
    // The page has its own window inside this one, so keys would not reach it if the focus stayed
    // on the host. Before the controller exists nothing is done here; OnController makes up for
    // it.
    if (m_stand == nullptr && m_controller) {
        m_controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    }
}

void WebView2Browser::OnWindowDestroying() {
    // The view has to be closed before its parent window is gone. When the destructor calls
    // TearDown again later, the references are already released and nothing is closed twice.
    TearDown();
}

} // namespace win32platform
