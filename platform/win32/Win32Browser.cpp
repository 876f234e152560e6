// One WebBrowser control hosted in a kit window: reports what its page does to the kit's browser
// events, and does what it is told.
#include "platform/win32/Win32Browser.h"

#include "platform/win32/ComOwnership.h"
#include "platform/win32/ComValues.h"
#include "platform/win32/NavigateErrorKind.h"
#include "platform/win32/OwnPageAddress.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32WindowSystem.h"

#include "kit/platform/Diagnostics.h"

#include <cstdint>
#include <cstdio>

namespace win32platform {
namespace {

using Microsoft::WRL::ComPtr;

// NewWindow3's flag for a window the user asked for (NWMF_USERINITIATED).
constexpr DWORD kNewWindowUserInitiated = 0x2;

constexpr char16_t kBlankAddress[] = u"about:blank";

struct SafeArrayDestroyer {
    void operator()(SAFEARRAY* array) const { ::SafeArrayDestroy(array); }
};

void WarnFailed(const std::string& call, const std::string& input, HRESULT result) {
    kit::Warn(kit::kWebDiagnostics, call + " failed for " + input + ": " + DescribeResult(result));
}

std::string WindowName(HWND window) {
    char text[2 + 2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

} // namespace

Win32Browser::Win32Browser(HWND window, kit::IBrowserEvents& events, Win32WindowSystem& windows,
                           OneShotTimers& timers)
    : m_window(window), m_events(events), m_windows(windows), m_timers(timers) {}

std::unique_ptr<Win32Browser> Win32Browser::Create(HWND window, const CLSID& clsid,
                                                   const std::string& className,
                                                   kit::IBrowserEvents& events,
                                                   Win32WindowSystem& windows,
                                                   OneShotTimers& timers) {
    std::unique_ptr<Win32Browser> browser(new Win32Browser(window, events, windows, timers));
    if (!browser->Start(clsid, className)) {
        return nullptr; // the destructor undoes whatever was done
    }
    return browser;
}

bool Win32Browser::Start(const CLSID& clsid, const std::string& className) {
    const std::string control = "the class " + className;
    // A control lives in our process and our window, never in a server of its own.
    HRESULT result =
        ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_object));
    if (FAILED(result)) {
        WarnFailed("CoCreateInstance", control, result);
        return false;
    }
    if (FAILED(result = m_object.As(&m_browser))) {
        WarnFailed("QueryInterface(IWebBrowser2)", control, result);
        return false;
    }
    if (FAILED(result = m_object.As(&m_identity))) {
        WarnFailed("QueryInterface(IUnknown)", control, result);
        return false;
    }
    m_site = AdoptComObject(new OleControlSite(m_window, m_events));
    if (FAILED(result = m_object->SetClientSite(m_site.Get()))) {
        WarnFailed("IOleObject::SetClientSite", control, result);
        return false;
    }
    m_siteSet = true;
    RECT rect = m_site->Rect();
    if (FAILED(result = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site.Get(), 0,
                                         m_window, &rect))) {
        WarnFailed("IOleObject::DoVerb(OLEIVERB_INPLACEACTIVATE)", control, result);
        return false;
    }
    if (FAILED(result = m_object.As(&m_inPlace))) {
        WarnFailed("QueryInterface(IOleInPlaceObject)", control, result);
        return false;
    }
    if (FAILED(result = m_inPlace->GetWindow(&m_controlWindow))) {
        WarnFailed("IOleInPlaceObject::GetWindow", control, result);
        return false;
    }
    // Without it the control still works; only the page's own shortcuts and Tab do not.
    if (FAILED(result = m_object.As(&m_activeObject))) {
        WarnFailed("QueryInterface(IOleInPlaceActiveObject)", control, result);
    }
    // Connected before the kit starts the first navigation, so that the kit's content policy
    // sees every address the control goes to, the home page included, as it does with the other
    // web view. Nothing here depends on a navigation having started first.
    if (!ConnectEvents()) {
        return false;
    }
    m_windows.AddMessageFilter(this);
    m_filterAdded = true;
    if (Win32NativeWindow* native = Win32NativeWindow::From(m_window); native != nullptr) {
        native->AddObserver(this);
        m_observing = true;
    }
    ApplyZoom(false);
    // A window that had the focus before its control was made hands it over now.
    if (::GetFocus() == m_window) {
        ActivateUi();
    }
    return true;
}

bool Win32Browser::ConnectEvents() {
    const std::string events = "the control's DWebBrowserEvents2";
    ComPtr<IConnectionPointContainer> container;
    HRESULT result = m_object.As(&container);
    if (FAILED(result)) {
        WarnFailed("QueryInterface(IConnectionPointContainer)", events, result);
        return false;
    }
    if (FAILED(result =
                   container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), &m_connection))) {
        WarnFailed("IConnectionPointContainer::FindConnectionPoint", events, result);
        return false;
    }
    m_sink = AdoptComObject(new WebBrowserEventSink(*this));
    if (FAILED(result = m_connection->Advise(m_sink.Get(), &m_cookie))) {
        WarnFailed("IConnectionPoint::Advise", events, result);
        m_cookie = 0;
        return false;
    }
    return true;
}

Win32Browser::~Win32Browser() {
    TearDown();
}

// Whatever Start did is undone here, in reverse: no more messages, questions or events, then the
// control is closed, lets go of its site and is released. Each step says so in the diagnostics'
// notes, so that the order can be read from outside.
void Win32Browser::TearDown() {
    m_alive.reset();
    m_timers.Stop(m_laterTimer);
    m_laterTimer = OneShotTimers::kNoTimer;
    if (m_filterAdded) {
        m_windows.RemoveMessageFilter(this);
        m_filterAdded = false;
    }
    if (m_observing) {
        if (Win32NativeWindow* native = Win32NativeWindow::From(m_window); native != nullptr) {
            native->RemoveObserver(this);
        }
        m_observing = false;
    }
    if (!m_object) {
        return;
    }
    const std::string control = "the web browser control of window " + WindowName(m_window);
    kit::Note(kit::kWebDiagnostics,
              "tearing down " + control +
                  (::IsWindow(m_window) ? " while its window exists" : " after its window went"));
    if (m_inPlace) {
        const HRESULT result = m_inPlace->InPlaceDeactivate();
        if (FAILED(result)) {
            WarnFailed("IOleInPlaceObject::InPlaceDeactivate", control, result);
        }
        kit::Note(kit::kWebDiagnostics, control + ": deactivated");
    }
    if (m_sink) {
        m_sink->Detach();
    }
    if (m_connection && m_cookie != 0) {
        const HRESULT result = m_connection->Unadvise(m_cookie);
        if (FAILED(result)) {
            WarnFailed("IConnectionPoint::Unadvise", "the control's DWebBrowserEvents2", result);
        }
        m_cookie = 0;
        kit::Note(kit::kWebDiagnostics, control + ": events unadvised");
    }
    if (m_site) {
        m_site->Detach();
    }
    if (m_siteSet) {
        HRESULT result = m_object->Close(OLECLOSE_NOSAVE);
        if (FAILED(result)) {
            WarnFailed("IOleObject::Close", control, result);
        }
        kit::Note(kit::kWebDiagnostics, control + ": closed");
        if (FAILED(result = m_object->SetClientSite(nullptr))) {
            WarnFailed("IOleObject::SetClientSite(nullptr)", control, result);
        }
        m_siteSet = false;
    }
    m_activeObject.Reset();
    m_inPlace.Reset();
    m_browser.Reset();
    m_identity.Reset();
    m_connection.Reset();
    m_sink.Reset();
    m_site.Reset();
    m_object.Reset();
    m_controlWindow = nullptr;
    m_ownPage.reset();
    kit::Note(kit::kWebDiagnostics, control + ": released");
}

void Win32Browser::OnWindowDestroying() {
    TearDown();
}

void Win32Browser::OnWindowFocused() {
    ActivateUi();
}

// In-place active, the control shows its page and takes clicks; UI-active, it also has the
// keyboard. A hidden control is left alone: its window passes the focus elsewhere.
void Win32Browser::ActivateUi() {
    if (!m_object || m_controlWindow == nullptr || !::IsWindowVisible(m_controlWindow)) {
        return;
    }
    RECT rect = m_site->Rect();
    const HRESULT result =
        m_object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, m_site.Get(), 0, m_window, &rect);
    if (FAILED(result)) {
        WarnFailed("IOleObject::DoVerb(OLEIVERB_UIACTIVATE)", "the web browser control", result);
    }
}

void Win32Browser::ApplyZoom(bool again) {
    const int percent = PageZoomPercent(m_window);
    if (!m_browser || (percent == m_zoomPercent && !again)) {
        return;
    }
    m_zoomPercent = percent;
    Variant zoom;
    V_VT(zoom.Get()) = VT_I4;
    V_I4(zoom.Get()) = percent;
    const HRESULT result =
        m_browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, zoom.Get(), nullptr);
    if (FAILED(result)) {
        WarnFailed("IWebBrowser2::ExecWB(OLECMDID_OPTICAL_ZOOM)",
                   "a zoom of " + std::to_string(percent) + " %", result);
    }
}

void Win32Browser::Navigate(const kit::CDuiString& url) {
    m_ownPage.reset();
    NavigateTo(url);
}

void Win32Browser::NavigateTo(const kit::CDuiString& url) {
    if (!m_browser) {
        return;
    }
    Variant address;
    V_VT(address.Get()) = VT_BSTR;
    V_BSTR(address.Get()) = Bstr(url).Release();
    Variant none;
    const HRESULT result =
        m_browser->Navigate2(address.Get(), none.Get(), none.Get(), none.Get(), none.Get());
    if (FAILED(result)) {
        WarnFailed("IWebBrowser2::Navigate2", url.ToUtf8(), result);
    }
}

// The control makes a page from text in a blank document: the blank document's navigation is
// reported as the page's own, under the address a document made from text has (see OwnPageAddress).
void Win32Browser::LoadHtml(const kit::CDuiString& html) {
    m_ownPage = OwnPage{html, OwnPageAddress(html)};
    NavigateTo(kit::CDuiString(kBlankAddress));
}

void Win32Browser::SetPos(const kit::RECT& rc) {
    if (!m_inPlace) {
        return;
    }
    const double scale = WindowScale(m_window);
    RECT device{ToDevice(rc.left, scale), ToDevice(rc.top, scale), ToDevice(rc.right, scale),
                ToDevice(rc.bottom, scale)};
    m_site->SetRect(device);
    const HRESULT result = m_inPlace->SetObjectRects(&device, &device);
    if (FAILED(result)) {
        WarnFailed("IOleInPlaceObject::SetObjectRects", "the web browser control", result);
    }
    // The kit lays the window out again after its DPI changed: the page follows.
    ApplyZoom(false);
}

void Win32Browser::SetVisible(bool visible) {
    if (m_controlWindow == nullptr) {
        return;
    }
    ::ShowWindow(m_controlWindow, visible ? SW_SHOWNA : SW_HIDE);
}

void Win32Browser::Refresh(kit::RefreshLevel level) {
    if (!m_browser) {
        return;
    }
    Variant how;
    V_VT(how.Get()) = VT_I4;
    const bool bypassCache = level == kit::RefreshLevel::BypassCache;
    V_I4(how.Get()) = bypassCache ? REFRESH_COMPLETELY : REFRESH_NORMAL;
    const HRESULT result = m_browser->Refresh2(how.Get());
    if (FAILED(result)) {
        WarnFailed("IWebBrowser2::Refresh2", bypassCache ? "a complete reload" : "a reload",
                   result);
    }
}

// Documents made from now on ask the site; the one shown now is told through its body.
void Win32Browser::SetScrollBars(bool shown) {
    if (!m_site) {
        return;
    }
    m_site->SetScrollBars(shown);
    ApplyScrollBars();
}

void Win32Browser::ApplyScrollBars() {
    ComPtr<IHTMLDocument2> document = Document();
    ComPtr<IHTMLElement> body;
    ComPtr<IHTMLBodyElement> bodyElement;
    if (!document || !m_site || FAILED(document->get_body(&body)) || !body ||
        FAILED(body.As(&bodyElement))) {
        return; // no HTML document yet: it asks the site when it comes
    }
    const Bstr scroll(kit::CDuiString(m_site->ScrollBars() ? u"auto" : u"no"));
    const HRESULT result = bodyElement->put_scroll(scroll.Get());
    if (FAILED(result)) {
        WarnFailed("IHTMLBodyElement::put_scroll", "the page's body", result);
    }
}

void Win32Browser::RunScript(const kit::CDuiString& script) {
    ComPtr<IHTMLDocument2> document = Document();
    if (!document) {
        kit::Warn(kit::kWebDiagnostics, "no document to run a script in");
        return;
    }
    ComPtr<IHTMLWindow2> window;
    HRESULT result = document->get_parentWindow(&window);
    if (FAILED(result) || !window) {
        WarnFailed("IHTMLDocument2::get_parentWindow", "a script", result);
        return;
    }
    const Bstr code(script);
    const Bstr language(kit::CDuiString(u"JavaScript"));
    Variant ignored;
    if (FAILED(result = window->execScript(code.Get(), language.Get(), ignored.Get()))) {
        WarnFailed("IHTMLWindow2::execScript",
                   "a script of " + std::to_string(script.GetLength()) + " characters", result);
    }
}

void Win32Browser::NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) {
    m_timers.Stop(m_laterTimer);
    m_laterTimer = OneShotTimers::kNoTimer;
    if (url.IsEmpty()) {
        return;
    }
    m_laterTimer = m_timers.Start(delay, [this, url] {
        m_laterTimer = OneShotTimers::kNoTimer;
        Navigate(url);
    });
}

kit::CDuiString Win32Browser::GetTitle() const {
    ComPtr<IHTMLDocument2> document = Document();
    Bstr title;
    if (!document || FAILED(document->get_title(title.Receive()))) {
        return {};
    }
    return FromWide(title.Get(), ::SysStringLen(title.Get()));
}

ComPtr<IHTMLDocument2> Win32Browser::Document() const {
    ComPtr<IDispatch> dispatch;
    ComPtr<IHTMLDocument2> document;
    if (m_browser && SUCCEEDED(m_browser->get_Document(&dispatch)) && dispatch) {
        dispatch.As(&document);
    }
    return document;
}

void Win32Browser::WriteOwnPage(const OwnPage& page) {
    ComPtr<IHTMLDocument2> document = Document();
    if (!document) {
        kit::Warn(kit::kWebDiagnostics, "no blank document to write the control's own page into");
        return;
    }
    std::unique_ptr<SAFEARRAY, SafeArrayDestroyer> text(::SafeArrayCreateVector(VT_VARIANT, 0, 1));
    if (!text) {
        kit::Warn(kit::kWebDiagnostics, "SafeArrayCreateVector failed for the control's own page");
        return;
    }
    Variant html;
    V_VT(html.Get()) = VT_BSTR;
    V_BSTR(html.Get()) = Bstr(page.html).Release();
    LONG first = 0;
    HRESULT result = ::SafeArrayPutElement(text.get(), &first, html.Get());
    if (FAILED(result)) {
        WarnFailed("SafeArrayPutElement", "the control's own page", result);
        return;
    }
    if (FAILED(result = document->write(text.get()))) {
        WarnFailed("IHTMLDocument2::write", "the control's own page", result);
    }
    if (FAILED(result = document->close())) {
        WarnFailed("IHTMLDocument2::close", "the control's own page", result);
    }
}

// A null frame is the control's own document: it names no frame.
bool Win32Browser::IsMainFrame(IDispatch* frame) const {
    if (frame == nullptr) {
        return true;
    }
    ComPtr<IUnknown> identity;
    return SUCCEEDED(frame->QueryInterface(IID_PPV_ARGS(&identity))) &&
           identity.Get() == m_identity.Get();
}

bool Win32Browser::IsOwnPageBlank(IDispatch* frame, const kit::CDuiString& url) const {
    return m_ownPage && url == kBlankAddress && IsMainFrame(frame);
}

bool Win32Browser::UserActedJustNow() const {
    return m_activation.IsActive();
}

// What the control reports, translated once into the kit's browser events.

bool Win32Browser::OnBeforeNavigate(IDispatch* frame, const kit::CDuiString& url) {
    if (IsOwnPageBlank(frame, url)) {
        const kit::CDuiString address = m_ownPage->address; // the kit may navigate meanwhile
        return !m_events.OnNavigationRequested(address, true, false);
    }
    const bool mainFrame = IsMainFrame(frame);
    const std::weak_ptr<bool> alive = m_alive;
    const bool allowed = m_events.OnNavigationRequested(url, mainFrame, UserActedJustNow());
    if (alive.expired()) {
        return true;
    }
    if (allowed && mainFrame) {
        m_ownPage.reset(); // a newer document takes the main frame's place
    }
    return !allowed;
}

void Win32Browser::OnNavigateComplete(IDispatch* frame, const kit::CDuiString& url) {
    if (IsOwnPageBlank(frame, url)) {
        const kit::CDuiString address = m_ownPage->address;
        m_events.OnCommitted(address);
    } else if (IsMainFrame(frame)) {
        m_events.OnCommitted(url);
    }
}

// The page is written once its blank document is there; it has loaded once written.
void Win32Browser::OnDocumentComplete(IDispatch* frame, const kit::CDuiString& url) {
    if (IsOwnPageBlank(frame, url)) {
        const OwnPage page = std::move(*m_ownPage);
        m_ownPage.reset();
        WriteOwnPage(page);
        ApplyScrollBars();
        m_events.OnLoaded(page.address);
    } else if (IsMainFrame(frame)) {
        ApplyScrollBars();
        if (m_zoomPercent != kFullZoom) {
            ApplyZoom(true); // the document may have come with a zoom of its own
        }
        m_events.OnLoaded(url);
    }
}

// The control never shows an error page of its own, in any frame: what stands in for a failed
// main frame is the kit's to decide. A blank document that could not be made fails the kit's own
// page, under its address, so the kit does not answer it with another page of its own.
bool Win32Browser::OnNavigateError(IDispatch* frame, const kit::CDuiString& url, long statusCode) {
    if (IsOwnPageBlank(frame, url)) {
        const kit::CDuiString address = std::move(m_ownPage->address);
        m_ownPage.reset();
        m_events.OnLoadFailed(address, static_cast<int>(statusCode), NavigateErrorKind(statusCode));
    } else if (IsMainFrame(frame)) {
        m_events.OnLoadFailed(url, static_cast<int>(statusCode), NavigateErrorKind(statusCode));
    }
    return true;
}

// The control names the new window's address at once, so a window the kit would keep hidden
// until its address comes has it straight away. A blank window's later address cannot be
// followed: the window is never made.
void Win32Browser::OnNewWindow(const kit::CDuiString& url, const kit::CDuiString& fromUrl,
                               DWORD flags) {
    const std::weak_ptr<bool> alive = m_alive;
    const bool userGesture = (flags & kNewWindowUserInitiated) != 0;
    if (m_events.OnNewWindowRequested(url, fromUrl, userGesture) && !alive.expired() &&
        !url.IsEmpty() && url != kBlankAddress) {
        m_events.OnNewWindowAddressed(url, fromUrl);
    }
}

// The event's text is the address while the document has no title: the document is asked.
void Win32Browser::OnTitleChange(const kit::CDuiString& /*title*/) {
    m_events.OnTitleChanged(GetTitle());
}

void Win32Browser::OnCommandStateChange(long command, bool enabled) {
    if (command == CSC_NAVIGATEBACK) {
        m_events.OnHistoryChanged(kit::HistoryStep::Back, enabled);
    } else if (command == CSC_NAVIGATEFORWARD) {
        m_events.OnHistoryChanged(kit::HistoryStep::Forward, enabled);
    }
}

// The control itself never closes: a page's window.close() is the kit's to answer, and a frame's
// closes nothing.
void Win32Browser::OnWindowClosing(bool childWindow) {
    if (!childWindow) {
        m_events.OnCloseRequested();
    }
}

// The control's windows get their clicks and keys here before the loop dispatches them: the
// moment of the user's last input, and the keys the control turns into its own commands (Tab,
// shortcuts), as a container gives them to its active object.
bool Win32Browser::PreTranslate(MSG& message) {
    if (message.hwnd == nullptr || m_controlWindow == nullptr ||
        (message.hwnd != m_controlWindow && !::IsChild(m_controlWindow, message.hwnd))) {
        return false;
    }
    switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_activation.OnInput(kit::UserActivation::Clock::now());
        break;
    default:
        break;
    }
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !m_activeObject) {
        return false;
    }
    // Held here too: the kit may let the browser go while the control handles the key.
    const ComPtr<IOleInPlaceActiveObject> activeObject = m_activeObject;
    return activeObject->TranslateAccelerator(&message) == S_OK;
}

} // namespace win32platform
