/*
 * Implements the WebView2 view interface as a thin layer over a shared WebViewCore, which holds
 * the page state, the event lists and the closed flag. Calls check that the core is still open,
 * check their arguments and then pass the work on, so once the core is closed they answer
 * WebViewCore::kClosed. Calls that act on the page write a log line before any check, so the log
 * also shows refused calls. Event registration goes through one add and one remove helper, and
 * callbacks for finished work are handed to the core's Later. Methods with no behaviour here share
 * a helper that logs the name and returns E_NOTIMPL.
 */
#include "View.h"

#include "StandInLog.h"

namespace standin {
namespace {

// An address the real runtime takes has a scheme: letters, digits, '+', '-' or '.' before ':'.
bool HasScheme(std::wstring_view uri) {
    const size_t colon = uri.find(L':');
    // The order of the tests matters: an empty string has no colon, so the npos test ends the
    // condition before uri[0] is read. "example.com" fails for lack of a colon, ":x" because the
    // colon is at 0, and "1a:x" because a scheme must start with a letter.
    if (colon == 0 || colon == std::wstring_view::npos || !iswalpha(uri[0])) {
        return false;
    }
    // Starts at 1 because the first character has already passed the stricter letter test. For
    // "https:..." the colon is at 5, so characters 1 to 4 are checked. Nothing after the colon is
    // looked at, so "localhost:8080" passes with "localhost" as its scheme.
    for (size_t i = 1; i < colon; ++i) {
        if (!iswalnum(uri[i]) && uri[i] != L'+' && uri[i] != L'-' && uri[i] != L'.') {
            return false;
        }
    }
    return true;
}

// Lets callers log an argument before they have tested it for null.
std::string Text(LPCWSTR text) {
    return text != nullptr ? Utf8(text) : std::string("(null)");
}

} // namespace

View::View(std::shared_ptr<WebViewCore> core) : m_core(std::move(core)) {
    // The core gets a plain this pointer, so the destructor has to take it back. The parameter
    // core has been moved from by now; only m_core may be used in this body.
    m_core->SetView(this);
    // The settings object is reference counted and callers can hold it longer than the view. A
    // weak pointer lets it ask whether the core is closed without keeping the core alive, and a
    // core that is already gone counts as closed.
    std::weak_ptr<WebViewCore> weak = m_core;
    m_settings = Make<Settings>(m_core->Values(), [weak] {
        const auto alive = weak.lock();
        return !alive || alive->Closed();
    });
}

View::~View() {
    // The core is shared and may outlive this view, so it must not be left with a pointer to a
    // destroyed object.
    m_core->SetView(nullptr);
}

// Closed wins over not implemented: the same call gives E_NOTIMPL on an open view and kClosed on a
// closed one. The line is logged in both cases.
HRESULT View::NotImplemented(const char* method) {
    LogLine(std::string(method) + " not implemented");
    return m_core->Closed() ? WebViewCore::kClosed : E_NOTIMPL;
}

// The list is chosen by a pointer to a member of ViewEvents, so one body serves each kind of
// event; Handler is a template parameter because the handler interfaces differ. The list type is
// the same EventList throughout, so the compiler does not notice when a handler is paired with the
// wrong list.
template <typename Handler>
HRESULT View::Add(EventList ViewEvents::*list, Handler* handler, EventRegistrationToken* token) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // The inner parentheses are needed because .* binds more loosely than the call. With
    // &ViewEvents::contentLoading this reads as Events().contentLoading.Add(handler, token).
    return (m_core->Events().*list).Add(handler, token);
}

// The token is looked up only in the list named here, so each remove method must name the same
// member as its add method.
HRESULT View::Remove(EventList ViewEvents::*list, EventRegistrationToken token) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return (m_core->Events().*list).Remove(token);
}

HRESULT View::get_Settings(ICoreWebView2Settings** settings) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    if (settings == nullptr) {
        return E_POINTER;
    }
    // Copying the ComPtr adds a reference and Detach gives that one to the caller, who must
    // release it. m_settings keeps its own, so the view can hand out the same object again.
    ComPtr<ICoreWebView2Settings> given = m_settings;
    *settings = given.Detach();
    return S_OK;
}

// By the WebView2 convention the caller owns the returned string and frees it with CoTaskMemFree.
HRESULT View::get_Source(LPWSTR* uri) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return CopyOut(m_core->Source(), uri);
}

HRESULT View::Navigate(LPCWSTR uri) {
    LogLine("Navigate " + Text(uri));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // Null must be ruled out first, since HasScheme takes a string view and building one from a
    // null pointer is undefined.
    if (uri == nullptr || !HasScheme(uri)) {
        return E_INVALIDARG;
    }
    // The nullopt marks a request without page text of its own; NavigateToString fills that field
    // instead. S_OK means that the request was handed to the core, not that the page has loaded.
    m_core->Begin(NavigationRequest{uri, std::nullopt, false, false, HistoryMove::Push, 0});
    return S_OK;
}

HRESULT View::NavigateToString(LPCWSTR htmlContent) {
    // Null is handled apart and before the usual closed check, because the text has to be read for
    // the log line below. A closed view still answers kClosed here, ahead of E_INVALIDARG.
    if (htmlContent == nullptr) {
        LogLine("NavigateToString (null)");
        return m_core->Closed() ? WebViewCore::kClosed : E_INVALIDARG;
    }
    // The page is read here only for its title, which keeps the log line short. The reading is not
    // passed on; the core receives the full text.
    const PageReading reading = ReadPage(Utf8(htmlContent));
    LogLine("NavigateToString " + reading.title);
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // The address is about:blank because the page comes from memory. The text is copied into the
    // request, so the caller's buffer need not outlive this call.
    m_core->Begin(NavigationRequest{L"about:blank", std::wstring(htmlContent), false, false,
                                    HistoryMove::Push, 0});
    return S_OK;
}

HRESULT View::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                     EventRegistrationToken* token) {
    return Add(&ViewEvents::navigationStarting, handler, token);
}
HRESULT View::remove_NavigationStarting(EventRegistrationToken token) {
    return Remove(&ViewEvents::navigationStarting, token);
}
HRESULT View::add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                 EventRegistrationToken* token) {
    return Add(&ViewEvents::contentLoading, handler, token);
}
HRESULT View::remove_ContentLoading(EventRegistrationToken token) {
    return Remove(&ViewEvents::contentLoading, token);
}
HRESULT View::add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                EventRegistrationToken* token) {
    return Add(&ViewEvents::sourceChanged, handler, token);
}
HRESULT View::remove_SourceChanged(EventRegistrationToken token) {
    return Remove(&ViewEvents::sourceChanged, token);
}
HRESULT View::add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                 EventRegistrationToken* token) {
    return Add(&ViewEvents::historyChanged, handler, token);
}
HRESULT View::remove_HistoryChanged(EventRegistrationToken token) {
    return Remove(&ViewEvents::historyChanged, token);
}
HRESULT View::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                      EventRegistrationToken* token) {
    return Add(&ViewEvents::navigationCompleted, handler, token);
}
HRESULT View::remove_NavigationCompleted(EventRegistrationToken token) {
    return Remove(&ViewEvents::navigationCompleted, token);
}
// Frame events use the same handler interfaces as the top-level navigation events but have lists
// of their own. Naming navigationStarting here would compile and would mix the two kinds.
HRESULT View::add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                          EventRegistrationToken* token) {
    return Add(&ViewEvents::frameNavigationStarting, handler, token);
}
HRESULT View::remove_FrameNavigationStarting(EventRegistrationToken token) {
    return Remove(&ViewEvents::frameNavigationStarting, token);
}
HRESULT View::add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                           EventRegistrationToken* token) {
    return Add(&ViewEvents::frameNavigationCompleted, handler, token);
}
HRESULT View::remove_FrameNavigationCompleted(EventRegistrationToken token) {
    return Remove(&ViewEvents::frameNavigationCompleted, token);
}
HRESULT View::add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                      EventRegistrationToken* token) {
    return Add(&ViewEvents::scriptDialogOpening, handler, token);
}
HRESULT View::remove_ScriptDialogOpening(EventRegistrationToken token) {
    return Remove(&ViewEvents::scriptDialogOpening, token);
}
HRESULT View::add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                      EventRegistrationToken* token) {
    return Add(&ViewEvents::permissionRequested, handler, token);
}
HRESULT View::remove_PermissionRequested(EventRegistrationToken token) {
    return Remove(&ViewEvents::permissionRequested, token);
}
HRESULT View::add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                EventRegistrationToken* token) {
    return Add(&ViewEvents::processFailed, handler, token);
}
HRESULT View::remove_ProcessFailed(EventRegistrationToken token) {
    return Remove(&ViewEvents::processFailed, token);
}

HRESULT View::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    LogLine("AddScriptToExecuteOnDocumentCreated " + Text(javaScript));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    if (javaScript == nullptr) {
        return E_INVALIDARG;
    }
    // The number is taken only after the checks, so a refused call uses up no id. With the counter
    // at 7, this call gets "7" and the next accepted one "8".
    const std::wstring id = std::to_wstring(m_nextScriptId++);
    // The lambda below holds its own reference to the handler and its own copy of the id, so it
    // needs neither the caller's pointer nor this view when it runs. The handler may be null; the
    // event is logged even then.
    ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> completed = handler;
    m_core->Later([completed, id](WebViewCore&) {
        LogLine("event AddScriptToExecuteOnDocumentCreatedCompleted " + Utf8(id));
        if (completed) {
            completed->Invoke(S_OK, id.c_str());
        }
    });
    return S_OK;
}

// The id is logged but not matched against the ids given out, so an unknown or null id also gets
// S_OK on an open view.
HRESULT View::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    LogLine("RemoveScriptToExecuteOnDocumentCreated " + Text(id));
    return m_core->Closed() ? WebViewCore::kClosed : S_OK;
}

HRESULT View::ExecuteScript(LPCWSTR javaScript,
                            ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    LogLine("ExecuteScript " + Text(javaScript));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    if (javaScript == nullptr) {
        return E_INVALIDARG;
    }
    ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> completed = handler;
    // The script is copied because the caller's buffer may be gone when the lambda runs. The core
    // arrives as a parameter, so the lambda captures neither this nor m_core.
    m_core->Later([completed, script = std::wstring(javaScript)](WebViewCore& core) {
        core.ExecuteScript(script);
        LogLine("event ExecuteScriptCompleted null");
        // Closed is asked again because the test at the start of the call may no longer hold once
        // the script has run. A closed core gets the log line but no callback. The result passed
        // on is the JSON text null, whatever the script was.
        if (completed && !core.Closed()) {
            completed->Invoke(S_OK, L"null");
        }
    });
    return S_OK;
}

HRESULT View::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format, IStream* stream,
                             ICoreWebView2CapturePreviewCompletedHandler* handler) {
    LogLine("CapturePreview " + std::to_string(format));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // JPEG is turned away before the stream is examined, so JPEG with a null stream gives
    // E_NOTIMPL, while PNG with a null stream gives E_INVALIDARG, as does a format value that is
    // neither of the two.
    if (format == COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG) {
        LogLine("CapturePreview JPEG not implemented");
        return E_NOTIMPL;
    }
    if (format != COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG || stream == nullptr) {
        return E_INVALIDARG;
    }
    return m_core->CapturePreview(stream, handler);
}

HRESULT View::Reload() {
    LogLine("Reload");
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->Reload();
    return S_OK;
}

// The argument is unnamed because it is neither logged nor checked: a null message gets the same
// answer as a valid one.
HRESULT View::PostWebMessageAsJson(LPCWSTR) {
    return NotImplemented("PostWebMessageAsJson");
}
HRESULT View::PostWebMessageAsString(LPCWSTR) {
    return NotImplemented("PostWebMessageAsString");
}
HRESULT View::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                     EventRegistrationToken* token) {
    return Add(&ViewEvents::webMessageReceived, handler, token);
}
HRESULT View::remove_WebMessageReceived(EventRegistrationToken token) {
    return Remove(&ViewEvents::webMessageReceived, token);
}
// The completion handler is not called, so a caller must go by the returned HRESULT and not wait
// for the callback.
HRESULT View::CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR,
                                         ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
    return NotImplemented("CallDevToolsProtocolMethod");
}

HRESULT View::get_BrowserProcessId(UINT32* value) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // This is the id of the process running this code. A caller that waits for that process to
    // end, or ends it, is acting on itself.
    return GiveOut(GetCurrentProcessId(), value);
}

HRESULT View::get_CanGoBack(BOOL* canGoBack) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_core->CanGoBack(), canGoBack);
}

HRESULT View::get_CanGoForward(BOOL* canGoForward) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_core->CanGoForward(), canGoForward);
}

HRESULT View::GoBack() {
    LogLine("GoBack");
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // Nothing comes back from the core here, so S_OK does not tell whether there was a page to go
    // back to; get_CanGoBack is the call that answers that. GoForward works the same way.
    m_core->GoBack();
    return S_OK;
}

HRESULT View::GoForward() {
    LogLine("GoForward");
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->GoForward();
    return S_OK;
}

HRESULT
View::GetDevToolsProtocolEventReceiver(LPCWSTR,
                                       ICoreWebView2DevToolsProtocolEventReceiver** receiver) {
    // The out pointer is cleared before the failure is returned, on a closed view too, so a caller
    // that ignores the HRESULT finds null and not an uninitialised pointer.
    if (receiver != nullptr) {
        *receiver = nullptr;
    }
    return NotImplemented("GetDevToolsProtocolEventReceiver");
}

HRESULT View::Stop() {
    LogLine("Stop");
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->Stop();
    return S_OK;
}

HRESULT View::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                     EventRegistrationToken* token) {
    return Add(&ViewEvents::newWindowRequested, handler, token);
}
HRESULT View::remove_NewWindowRequested(EventRegistrationToken token) {
    return Remove(&ViewEvents::newWindowRequested, token);
}
HRESULT View::add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                       EventRegistrationToken* token) {
    return Add(&ViewEvents::documentTitleChanged, handler, token);
}
HRESULT View::remove_DocumentTitleChanged(EventRegistrationToken token) {
    return Remove(&ViewEvents::documentTitleChanged, token);
}

HRESULT View::get_DocumentTitle(LPWSTR* title) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return CopyOut(m_core->Title(), title);
}

HRESULT View::AddHostObjectToScript(LPCWSTR, VARIANT*) {
    return NotImplemented("AddHostObjectToScript");
}
HRESULT View::RemoveHostObjectFromScript(LPCWSTR) {
    return NotImplemented("RemoveHostObjectFromScript");
}
HRESULT View::OpenDevToolsWindow() {
    return NotImplemented("OpenDevToolsWindow");
}

HRESULT View::add_ContainsFullScreenElementChanged(
    ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
    EventRegistrationToken* token) {
    return Add(&ViewEvents::containsFullScreenElementChanged, handler, token);
}
HRESULT View::remove_ContainsFullScreenElementChanged(EventRegistrationToken token) {
    return Remove(&ViewEvents::containsFullScreenElementChanged, token);
}

HRESULT View::get_ContainsFullScreenElement(BOOL* contains) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_core->ContainsFullScreenElement(), contains);
}

HRESULT View::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                       EventRegistrationToken* token) {
    return Add(&ViewEvents::webResourceRequested, handler, token);
}
HRESULT View::remove_WebResourceRequested(EventRegistrationToken token) {
    return Remove(&ViewEvents::webResourceRequested, token);
}

// The filter is only written to the log, with a null address shown as "(null)". Neither argument
// is validated, so an open view answers S_OK to any pair, and removing a filter that was not added
// succeeds too.
HRESULT View::AddWebResourceRequestedFilter(LPCWSTR uri,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    LogLine("AddWebResourceRequestedFilter " + Text(uri) + " " + std::to_string(context));
    return m_core->Closed() ? WebViewCore::kClosed : S_OK;
}

HRESULT View::RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    LogLine("RemoveWebResourceRequestedFilter " + Text(uri) + " " + std::to_string(context));
    return m_core->Closed() ? WebViewCore::kClosed : S_OK;
}

HRESULT View::add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                       EventRegistrationToken* token) {
    return Add(&ViewEvents::windowCloseRequested, handler, token);
}
HRESULT View::remove_WindowCloseRequested(EventRegistrationToken token) {
    return Remove(&ViewEvents::windowCloseRequested, token);
}

HRESULT
View::add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler* handler,
                                      EventRegistrationToken* token) {
    return Add(&ViewEvents::webResourceResponseReceived, handler, token);
}
HRESULT View::remove_WebResourceResponseReceived(EventRegistrationToken token) {
    return Remove(&ViewEvents::webResourceResponseReceived, token);
}
HRESULT View::NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest*) {
    return NotImplemented("NavigateWithWebResourceRequest");
}
HRESULT View::add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler* handler,
                                   EventRegistrationToken* token) {
    return Add(&ViewEvents::domContentLoaded, handler, token);
}
HRESULT View::remove_DOMContentLoaded(EventRegistrationToken token) {
    return Remove(&ViewEvents::domContentLoaded, token);
}
HRESULT View::get_CookieManager(ICoreWebView2CookieManager** manager) {
    // Cleared first for the same reason as in GetDevToolsProtocolEventReceiver.
    if (manager != nullptr) {
        *manager = nullptr;
    }
    return NotImplemented("get_CookieManager");
}

HRESULT View::get_Environment(ICoreWebView2Environment** environment) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    if (environment == nullptr) {
        return E_POINTER;
    }
    // The local ComPtr holds one reference and Detach passes it to the caller, who must release
    // it.
    ComPtr<ICoreWebView2Environment> given = m_core->Environment();
    *environment = given.Detach();
    return S_OK;
}

// The handler is dropped without being called, so the HRESULT is the only answer the caller gets.
HRESULT View::TrySuspend(ICoreWebView2TrySuspendCompletedHandler*) {
    return NotImplemented("TrySuspend");
}
HRESULT View::Resume() {
    return NotImplemented("Resume");
}
HRESULT View::get_IsSuspended(BOOL* isSuspended) {
    // FALSE is written although the call then reports failure, so the caller's variable has a
    // defined value either way.
    if (isSuspended != nullptr) {
        *isSuspended = FALSE;
    }
    return NotImplemented("get_IsSuspended");
}
// No mapping is recorded, so a caller has to check the result before navigating to a host name it
// meant to map.
HRESULT View::SetVirtualHostNameToFolderMapping(LPCWSTR, LPCWSTR,
                                                COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND) {
    return NotImplemented("SetVirtualHostNameToFolderMapping");
}
HRESULT View::ClearVirtualHostNameToFolderMapping(LPCWSTR) {
    return NotImplemented("ClearVirtualHostNameToFolderMapping");
}

HRESULT View::add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                               EventRegistrationToken* token) {
    return Add(&ViewEvents::frameCreated, handler, token);
}
HRESULT View::remove_FrameCreated(EventRegistrationToken token) {
    return Remove(&ViewEvents::frameCreated, token);
}
HRESULT View::add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                   EventRegistrationToken* token) {
    return Add(&ViewEvents::downloadStarting, handler, token);
}
HRESULT View::remove_DownloadStarting(EventRegistrationToken token) {
    return Remove(&ViewEvents::downloadStarting, token);
}

} // namespace standin
