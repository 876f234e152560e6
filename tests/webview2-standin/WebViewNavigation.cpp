// WebViewCore's navigations: NavigationStarting and its cancel, the fetch and its redirects, the
// events of a load in the real runtime's order, and the history.
#include "WebViewCore.h"

#include "EventArgs.h"
#include "PageFetch.h"
#include "StandInLog.h"

#include <winhttp.h>

namespace standin {
namespace {

// A server that redirects for ever gets a failed navigation, as in a browser.
constexpr int kMaxRedirects = 20;
// Both ends are inclusive, and the status alone is not enough: Fetched also wants a location, so a
// 304 without one is committed as a page.
constexpr DWORD kFirstRedirectStatus = 300;
constexpr DWORD kLastRedirectStatus = 399;

// The status value is the index into the table, so the names must stay in the enum's numeric
// order. A value past the end gives "UNKNOWN", and so does a negative one, which the cast to
// size_t makes huge.
const char* StatusName(COREWEBVIEW2_WEB_ERROR_STATUS status) {
    static constexpr const char* kNames[] = {"UNKNOWN",
                                             "CERTIFICATE_COMMON_NAME_IS_INCORRECT",
                                             "CERTIFICATE_EXPIRED",
                                             "CLIENT_CERTIFICATE_CONTAINS_ERRORS",
                                             "CERTIFICATE_REVOKED",
                                             "CERTIFICATE_IS_INVALID",
                                             "SERVER_UNREACHABLE",
                                             "TIMEOUT",
                                             "ERROR_HTTP_INVALID_SERVER_RESPONSE",
                                             "CONNECTION_ABORTED",
                                             "CONNECTION_RESET",
                                             "DISCONNECTED",
                                             "CANNOT_CONNECT",
                                             "HOST_NAME_NOT_RESOLVED",
                                             "OPERATION_CANCELED",
                                             "REDIRECT_FAILED",
                                             "UNEXPECTED_ERROR",
                                             "VALID_AUTHENTICATION_CREDENTIALS_REQUIRED",
                                             "VALID_PROXY_AUTHENTICATION_REQUIRED"};
    const auto index = static_cast<size_t>(status);
    return index < std::size(kNames) ? kNames[index] : "UNKNOWN";
}

// Only a failed name lookup and a timeout keep their own status; any other WinHTTP error is
// reported as a failure to connect.
COREWEBVIEW2_WEB_ERROR_STATUS StatusOfError(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED;
    case ERROR_WINHTTP_TIMEOUT:
        return COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT;
    default:
        return COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT;
    }
}

bool HasScheme(std::wstring_view uri, std::wstring_view scheme) {
    if (uri.size() <= scheme.size() || uri[scheme.size()] != L':') {
        return false;
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (towlower(uri[i]) != scheme[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// The lambda owns the request, so it no longer depends on the caller's strings by the time Start
// runs.
void WebViewCore::Begin(NavigationRequest request) {
    Later([request = std::move(request)](WebViewCore& core) { core.Start(request); });
}

// Every request that gets here uses up an id, even one that a handler cancels. The starting event
// comes before m_pending is touched, so cancelling a new navigation leaves the one already loading
// undisturbed.
void WebViewCore::Start(NavigationRequest request) {
    const UINT64 id = m_nextNavigationId++;
    if (!RaiseStarting(request.uri, request.user, request.redirect, id)) {
        // RaiseStarting also returns false when a handler closed the view, and then no completion
        // is raised.
        if (!m_closed) {
            LogLine("cancelled " + Utf8(request.uri));
            RaiseCompleted(request.uri, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED,
                           id);
        }
        return;
    }
    if (m_closed) {
        return;
    }
    // A navigation still loading gives way to the new one.
    if (m_pending) {
        // The old navigation is copied and m_pending emptied before the event, so handlers already
        // find it gone. Its fetch may still answer later; the id check in Fetched drops that
        // result.
        const Pending superseded = *m_pending;
        m_pending.reset();
        RaiseCompleted(superseded.uri, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED,
                       superseded.id);
        if (m_closed) {
            return;
        }
    }
    // This must be set before the branches below, since Commit and Fetch both dereference
    // m_pending. The separate address starts equal to the request's and then follows the
    // redirects.
    m_pending = Pending{id, request, request.uri};
    // Given HTML wins over the scheme, so its address is never fetched. It is passed twice: as
    // UTF-8 to be read now, and as it came to be kept for Reload and the history.
    if (request.html) {
        Commit(request.uri, Utf8(*request.html), request.html);
    } else if (HasScheme(request.uri, L"about")) {
        // The last argument is a present value, not nullopt, so a later reload takes the HTML
        // branch above.
        Commit(request.uri, "", std::wstring());
    } else if (HasScheme(request.uri, L"http") || HasScheme(request.uri, L"https")) {
        Fetch();
    } else {
        LogLine("cannot fetch " + Utf8(request.uri) + ": only http and https are fetched");
        m_pending.reset();
        RaiseCompleted(request.uri, false, COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT, id);
    }
}

// False means either that the navigation was cancelled or that the view was closed while handlers
// ran; callers look at m_closed to tell the two apart. A redirect raises this again under the id
// of the navigation it belongs to.
bool WebViewCore::RaiseStarting(const std::wstring& uri, bool user, bool redirect, UINT64 id) {
    LogLine("event NavigationStarting " + Utf8(uri) + " user=" + Flag(user) +
            " redirect=" + Flag(redirect));
    const auto args = Make<NavigationStartingArgs>(uri, user, redirect, id);
    // A reference of its own keeps the sender alive through all the handlers, whatever one of them
    // does to m_view.
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.navigationStarting.Raise<ICoreWebView2NavigationStartingEventHandler>(
        [&](ICoreWebView2NavigationStartingEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    return !args->Cancelled() && !m_closed;
}

// Callers take their own navigation out of m_pending before calling this, so it is never completed
// twice. A handler may close the view, so a caller that carries on afterwards must check m_closed
// first.
void WebViewCore::RaiseCompleted(const std::wstring& uri, bool success,
                                 COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id) {
    LogLine("event NavigationCompleted " + Utf8(uri) + " success=" + Flag(success) +
            " status=" + StatusName(status));
    const auto args = Make<NavigationCompletedArgs>(success, status, id);
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.navigationCompleted.Raise<ICoreWebView2NavigationCompletedEventHandler>(
        [&](ICoreWebView2NavigationCompletedEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
}

void WebViewCore::Fetch() {
    LogLine("fetch " + Utf8(m_pending->uri));
    FetchInBackground(m_pending->uri, m_settings->userAgent, m_dispatcher->Inbox(),
                      [weak = weak_from_this(), id = m_pending->id](FetchResult result) {
                          if (const auto core = weak.lock(); core && !core->Closed()) {
                              core->Fetched(id, std::move(result));
                          }
                      });
}

void WebViewCore::Fetched(UINT64 id, FetchResult result) {
    if (!m_pending || m_pending->id != id) {
        return; // stopped, or given way to another navigation
    }
    // This refers into m_pending, so it dies with the reset: the failure path below copies the
    // address out first, and the redirect path goes back to m_pending once handlers have run.
    Pending& pending = *m_pending;
    if (result.error != ERROR_SUCCESS) {
        LogLine("fetch " + Utf8(pending.uri) + " failed: error " + std::to_string(result.error));
        const std::wstring uri = pending.uri;
        m_pending.reset();
        RaiseCompleted(uri, false, StatusOfError(result.error), id);
        return;
    }
    LogLine("fetched " + Utf8(pending.uri) + " " + std::to_string(result.status));
    if (result.status >= kFirstRedirectStatus && result.status <= kLastRedirectStatus &&
        !result.location.empty()) {
        const std::wstring target = ResolveAddress(pending.uri, result.location);
        // The count goes up before the test, so 20 redirects are followed and the 21st fails. The
        // completion names the target that was not fetched.
        if (++pending.redirects > kMaxRedirects) {
            m_pending.reset();
            RaiseCompleted(target, false, COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED, id);
            return;
        }
        const bool user = pending.request.user;
        if (!RaiseStarting(target, user, true, id)) {
            if (!m_closed) {
                m_pending.reset();
                LogLine("cancelled " + Utf8(target));
                RaiseCompleted(target, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id);
            }
            return;
        }
        // Handlers have run since the check at the top, so the id is compared again before the
        // target is stored and fetched.
        if (m_pending && m_pending->id == id) {
            m_pending->uri = target;
            Fetch();
        }
        return;
    }
    // An error status still brings a page, as a browser shows the server's error page.
    Commit(pending.uri, result.body, std::nullopt);
}

// Needs m_pending to be set. The address and the given HTML are taken by value because callers may
// pass strings that live in m_pending, which is reset at once. A fetched page comes with nullopt,
// which makes Reload fetch it again.
void WebViewCore::Commit(std::wstring uri, std::string_view html,
                         std::optional<std::wstring> given) {
    const Pending pending = *m_pending;
    m_pending.reset();
    const PageReading reading = ReadPage(html);
    for (const std::string& problem : reading.problems) {
        LogLine("directive bad " + problem);
    }

    const HistoryEntry entry{uri, given};
    switch (pending.request.move) {
    case HistoryMove::Push:
        if (!m_history.empty()) {
            // A new page drops the entries ahead of the current one: with A, B, C and index 1, the
            // resize to 2 removes C, and the new page lands at index 2.
            m_history.resize(m_historyIndex + 1);
        }
        m_history.push_back(entry);
        m_historyIndex = m_history.size() - 1;
        break;
    case HistoryMove::Replace:
        if (m_history.empty()) {
            m_history.push_back(entry);
        } else {
            m_history[m_historyIndex] = entry;
        }
        break;
    case HistoryMove::Stay:
        break;
    case HistoryMove::To:
        // The index was chosen when the move was requested. A page pushed in the meantime may have
        // shortened the history, and then the position stays where it is.
        if (pending.request.historyIndex < m_history.size()) {
            m_historyIndex = pending.request.historyIndex;
        }
        break;
    }

    if (m_fullscreen) {
        SetFullscreen(false); // a new document leaves the old one's fullscreen
    }
    m_page = Page{};
    m_page.uri = uri;
    m_page.title = reading.title.empty() ? uri : Wide(reading.title);
    m_page.html = std::move(given);
    m_page.directives = reading.directives;
    m_crashed = false;
    // Remembered so that, after the events below, it shows whether a handler brought in yet
    // another page.
    const unsigned generation = ++m_generation;
    Repaint();

    ComPtr<ICoreWebView2> sender = m_view;
    LogLine("event SourceChanged " + Utf8(uri));
    const auto sourceArgs = Make<SourceChangedArgs>();
    m_events.sourceChanged.Raise<ICoreWebView2SourceChangedEventHandler>(
        [&](ICoreWebView2SourceChangedEventHandler* handler) {
            handler->Invoke(sender.Get(), sourceArgs.Get());
        });
    // Any handler may close the view, so this is checked after each event and the rest of the
    // sequence is dropped.
    if (m_closed) {
        return;
    }
    LogLine("event ContentLoading " + Utf8(uri));
    const auto loadingArgs = Make<ContentLoadingArgs>(pending.id);
    m_events.contentLoading.Raise<ICoreWebView2ContentLoadingEventHandler>(
        [&](ICoreWebView2ContentLoadingEventHandler* handler) {
            handler->Invoke(sender.Get(), loadingArgs.Get());
        });
    if (m_closed) {
        return;
    }
    LogLine("event HistoryChanged");
    m_events.historyChanged.Raise<ICoreWebView2HistoryChangedEventHandler>(
        [&](ICoreWebView2HistoryChangedEventHandler* handler) {
            handler->Invoke(sender.Get(), nullptr);
        });
    if (m_closed) {
        return;
    }
    RaiseTitleChanged();
    if (m_closed) {
        return;
    }
    RaiseCompleted(uri, true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, pending.id);
    // With another page committed meanwhile, m_page no longer holds this load's directives, so
    // they are not scheduled.
    if (m_closed || generation != m_generation) {
        return;
    }
    ScheduleDirective(generation, 0);
}

void WebViewCore::RaiseTitleChanged() {
    LogLine("event DocumentTitleChanged " + Utf8(m_page.title));
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.documentTitleChanged.Raise<ICoreWebView2DocumentTitleChangedEventHandler>(
        [&](ICoreWebView2DocumentTitleChangedEventHandler* handler) {
            handler->Invoke(sender.Get(), nullptr);
        });
}

// Raises the event only on a real change, and sets the flag first so that a handler sees the new
// state.
void WebViewCore::SetFullscreen(bool fullscreen) {
    if (m_fullscreen == fullscreen) {
        return;
    }
    m_fullscreen = fullscreen;
    LogLine(std::string("event ContainsFullScreenElementChanged ") + Flag(fullscreen));
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.containsFullScreenElementChanged
        .Raise<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
            [&](ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler) {
                handler->Invoke(sender.Get(), nullptr);
            });
}

// A page that came as HTML is committed again from that HTML; a fetched one has none and goes back
// to the server. Stay leaves the history as it is.
void WebViewCore::Reload() {
    Begin(NavigationRequest{m_page.uri, m_page.html, false, false, HistoryMove::Stay, 0});
}

// What to stop is decided when the lambda runs, not at the call, and with nothing pending no event
// is raised.
void WebViewCore::Stop() {
    Later([](WebViewCore& core) {
        if (!core.m_pending) {
            return;
        }
        const Pending stopped = *core.m_pending;
        core.m_pending.reset();
        core.RaiseCompleted(stopped.uri, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED,
                            stopped.id);
    });
}

// The position is not moved here but in Commit, so a cancelled or failed move leaves it alone. Two
// calls before a commit therefore aim at the same entry: from index 2, both ask for 1.
void WebViewCore::GoBack() {
    if (!CanGoBack()) {
        return;
    }
    const HistoryEntry& entry = m_history[m_historyIndex - 1];
    Begin(NavigationRequest{entry.uri, entry.html, false, false, HistoryMove::To,
                            m_historyIndex - 1});
}

// The mirror of GoBack, with the index again moved only by Commit.
void WebViewCore::GoForward() {
    if (!CanGoForward()) {
        return;
    }
    const HistoryEntry& entry = m_history[m_historyIndex + 1];
    Begin(NavigationRequest{entry.uri, entry.html, false, false, HistoryMove::To,
                            m_historyIndex + 1});
}

} // namespace standin
