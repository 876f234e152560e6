// WebViewCore's page directives: what a loaded page does, one directive after another, each after
// its own wait, until another page is shown, the page crashes or the view closes.
#include "WebViewCore.h"

#include "EventArgs.h"
#include "PageFetch.h"
#include "StandInLog.h"
#include "ViewWindow.h"

#include <utility>

namespace standin {
namespace {

constexpr wchar_t kDialogTitle[] = L"StandInDialog";
constexpr wchar_t kDownloadFolder[] = L"C:\\users\\Public\\Downloads\\";
constexpr unsigned kMaxVirtualKey = 0xfe;
constexpr LPARAM kOneKeyPress = 1; // a key message's repeat count
// Bits 16 to 23 of a key message's lParam hold the scan code.
constexpr int kScanCodeShift = 16;

struct PermissionName {
    const char* name;
    COREWEBVIEW2_PERMISSION_KIND kind;
};
constexpr PermissionName kPermissions[] = {
    {"microphone", COREWEBVIEW2_PERMISSION_KIND_MICROPHONE},
    {"camera", COREWEBVIEW2_PERMISSION_KIND_CAMERA},
    {"geolocation", COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION},
    {"notifications", COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS},
    {"clipboard-read", COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ},
    {"autoplay", COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY},
    {"other-sensors", COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS},
};

const char* StateName(COREWEBVIEW2_PERMISSION_STATE state) {
    switch (state) {
    case COREWEBVIEW2_PERMISSION_STATE_ALLOW:
        return "allow";
    case COREWEBVIEW2_PERMISSION_STATE_DENY:
        return "deny";
    default:
        return "default";
    }
}

// The results are string literals, so ActDialog can capture the bare pointer in a follow-up that
// may run after it has returned.
const char* DialogName(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
    switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
        return "alert";
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
        return "confirm";
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
        return "prompt";
    default:
        return "beforeunload";
    }
}

// "url [user]": the address and whether a user's gesture started it.
std::pair<std::string, bool> AddressAndUser(const Directive& directive) {
    // Only an exact second word "user" counts, and later words are ignored. A directive with no
    // words gives an empty address, which the callers turn into their own problem text.
    const bool user = directive.words.size() >= 2 && directive.words[1] == "user";
    return {directive.words.empty() ? std::string() : directive.words[0], user};
}

// Takes a key as hexadecimal or decimal: "0x74" is read as 7 * 16 + 4 = 116, the same key as
// "116". A bare "0x" is too short for the first branch and goes to ReadNumber.
std::optional<unsigned> ReadVirtualKey(const std::string& text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        unsigned value = 0;
        for (size_t i = 2; i < text.size(); ++i) {
            const char c = static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
            if (!isxdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(isdigit(static_cast<unsigned char>(c))
                                                           ? c - '0'
                                                           : c - 'a' + 10);
            // Checked after each digit, so value is at most 254 before the next multiplication and
            // can't overflow however long the text is.
            if (value > kMaxVirtualKey) {
                return std::nullopt;
            }
        }
        return value;
    }
    return ReadNumber(text, kMaxVirtualKey);
}

} // namespace

std::wstring WebViewCore::Resolve(const std::string& address) const {
    return ResolveAddress(m_page.uri, Wide(address));
}

// Queues a single directive; RunDirective queues the next one once this has run. Waits therefore
// add up: delays of 100 and 50 milliseconds run at about 100 and 150, later still if the first one
// blocks. An index past the end finishes the chain.
void WebViewCore::ScheduleDirective(unsigned generation, size_t index) {
    if (index >= m_page.directives.size()) {
        return;
    }
    // The weak pointer keeps a waiting directive from holding a released view in memory. Once
    // locked, the shared pointer keeps the core alive until RunDirective returns, even if a
    // client's handler drops the last other reference.
    auto run = [weak = weak_from_this(), generation, index] {
        if (const auto core = weak.lock(); core && !core->Closed()) {
            core->RunDirective(generation, index);
        }
    };
    // A directive without a wait still goes through the dispatcher instead of being called
    // directly from RunDirective.
    const UINT delay = m_page.directives[index].delayMilliseconds;
    if (delay > 0) {
        m_dispatcher->PostAfter(delay, std::move(run));
    } else {
        m_dispatcher->Post(std::move(run));
    }
}

void WebViewCore::RunDirective(unsigned generation, size_t index) {
    // A task queued for an earlier page carries that page's generation and stops here; otherwise
    // its index would pick a directive out of the new page's list.
    if (generation != m_generation || m_crashed || index >= m_page.directives.size()) {
        return;
    }
    // A copy, not a reference: Act runs client handlers, and one that gets another page shown
    // could replace m_page and its directives while this one is still in use.
    const Directive directive = m_page.directives[index];
    LogLine("directive " + directive.action +
            (directive.rest.empty() ? std::string() : " " + directive.rest));
    const std::string problem = Act(directive);
    // A bad directive is logged and the chain goes on, so one mistake in a page doesn't silence
    // the directives after it.
    if (!problem.empty()) {
        LogLine("directive bad " + directive.action +
                (directive.rest.empty() ? std::string() : " " + directive.rest) + ": " + problem);
    }
    // Checked again because Act itself may have closed the view, shown another page or crashed
    // this one. After a "crash" directive, for example, m_crashed is set and nothing further is
    // queued.
    if (!m_closed && generation == m_generation && !m_crashed) {
        ScheduleDirective(generation, index + 1);
    }
}

// Carries out one directive and returns an empty string, or says what is wrong with its wording
// for RunDirective to log. A client's refusal, such as a cancelled frame, is not a problem in this
// sense and also returns empty.
std::string WebViewCore::Act(const Directive& directive) {
    const std::string& action = directive.action;
    const auto& words = directive.words;
    if (action == "paint") {
        const auto colour = words.size() == 1 ? ReadColour(words[0]) : std::nullopt;
        if (!colour) {
            return "needs one colour RRGGBB";
        }
        m_page.colour = colour;
        Repaint();
    } else if (action == "rect") {
        constexpr unsigned kMaxCoordinate = 100000;
        const auto colour = words.size() == 5 ? ReadColour(words[0]) : std::nullopt;
        std::optional<unsigned> numbers[4];
        // Testing colour in the loop condition guards words[i + 1]: a colour is present only when
        // there are exactly five words.
        for (size_t i = 0; colour && i < 4; ++i) {
            numbers[i] = ReadNumber(words[i + 1], kMaxCoordinate);
        }
        if (!colour || !numbers[0] || !numbers[1] || !numbers[2] || !numbers[3]) {
            return "needs RRGGBB x y width height";
        }
        const auto x = static_cast<LONG>(*numbers[0]);
        const auto y = static_cast<LONG>(*numbers[1]);
        // The directive gives a width and height but RECT wants edges, so "10 20 30 40" becomes
        // left 10, top 20, right 40, bottom 60. With each number capped at 100000, an edge is at
        // most 200000, well within a LONG.
        m_page.rectangles.push_back(
            PageRectangle{*colour, RECT{x, y, x + static_cast<LONG>(*numbers[2]),
                                        y + static_cast<LONG>(*numbers[3])}});
        Repaint();
    } else if (action == "navigate" || action == "redirect") {
        return ActNavigate(directive, action == "redirect");
    } else if (action == "frame") {
        return ActFrame(directive);
    } else if (action == "open") {
        return ActOpen(directive);
    } else if (action == "permission") {
        return ActPermission(directive);
    } else if (action == "fullscreen" || action == "exitfullscreen") {
        SetFullscreen(action == "fullscreen");
    } else if (action == "alert") {
        return ActDialog(directive, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT);
    } else if (action == "confirm") {
        return ActDialog(directive, COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM);
    } else if (action == "prompt") {
        return ActDialog(directive, COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT);
    } else if (action == "beforeunload") {
        return ActDialog(directive, COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD);
    } else if (action == "title") {
        // Uses the rest of the line and not words, so a title may contain spaces.
        m_page.title = Wide(directive.rest);
        Repaint();
        RaiseTitleChanged();
    } else if (action == "close") {
        LogLine("event WindowCloseRequested");
        // Holds a reference of its own, since a handler may close the view while the event is
        // still being raised. The event is just a request: nothing here closes the view, which is
        // left to the client.
        ComPtr<ICoreWebView2> sender = m_view;
        m_events.windowCloseRequested.Raise<ICoreWebView2WindowCloseRequestedEventHandler>(
            [&](ICoreWebView2WindowCloseRequestedEventHandler* handler) {
                handler->Invoke(sender.Get(), nullptr);
            });
    } else if (action == "download") {
        return ActDownload(directive);
    } else if (action == "crash") {
        Crash();
    } else if (action == "key") {
        return ActKey(directive);
    } else {
        return "no such action";
    }
    return {};
}

std::string WebViewCore::ActNavigate(const Directive& directive, bool redirect) {
    const auto [address, user] = AddressAndUser(directive);
    if (address.empty()) {
        return "needs an address";
    }
    // A redirect differs from a navigation in two ways: it is not counted as the user's, even if
    // the directive says "user", and it replaces the current history entry where a navigation
    // pushes a new one.
    Begin(NavigationRequest{Resolve(address), std::nullopt, user && !redirect, redirect,
                            redirect ? HistoryMove::Replace : HistoryMove::Push, 0});
    return {};
}

// Imitates a frame's navigation through its events alone: nothing is fetched and the page is not
// changed. Starting and completed share one id, and whether the second reports success depends
// solely on the Cancel value left by the handlers of the first.
std::string WebViewCore::ActFrame(const Directive& directive) {
    const auto [address, user] = AddressAndUser(directive);
    if (address.empty()) {
        return "needs an address";
    }
    const std::wstring uri = Resolve(address);
    const UINT64 id = m_nextNavigationId++;
    LogLine("event FrameNavigationStarting " + Utf8(uri) + " user=" + Flag(user) + " redirect=0");
    const auto args = Make<NavigationStartingArgs>(uri, user, false, id);
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.frameNavigationStarting.Raise<ICoreWebView2NavigationStartingEventHandler>(
        [&](ICoreWebView2NavigationStartingEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    // A starting handler may close the view, and a closed view raises no completed event.
    if (m_closed) {
        return {};
    }
    const bool cancelled = args->Cancelled();
    if (cancelled) {
        LogLine("cancelled " + Utf8(uri));
    }
    // UNKNOWN goes with success here, so a client has to look at IsSuccess before it reads the
    // status.
    const auto status = cancelled ? COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                                  : COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    LogLine("event FrameNavigationCompleted " + Utf8(uri) + " success=" + Flag(!cancelled) +
            " status=" + (cancelled ? "OPERATION_CANCELED" : "UNKNOWN"));
    const auto completed = Make<NavigationCompletedArgs>(!cancelled, status, id);
    m_events.frameNavigationCompleted.Raise<ICoreWebView2NavigationCompletedEventHandler>(
        [&](ICoreWebView2NavigationCompletedEventHandler* handler) {
            handler->Invoke(sender.Get(), completed.Get());
        });
    return {};
}

// Raises the event and leaves the outcome to a follow-up, since a client may take a deferral and
// answer later. The other directives that use a PendingDecision keep the same order: register the
// follow-up, raise the event, then call HandlersDone.
std::string WebViewCore::ActOpen(const Directive& directive) {
    const auto [address, user] = AddressAndUser(directive);
    if (address.empty()) {
        return "needs an address";
    }
    const std::wstring uri = Resolve(address);
    LogLine("event NewWindowRequested " + Utf8(uri) + " user=" + Flag(user));
    auto decision = std::make_shared<PendingDecision>(m_dispatcher);
    const auto args = Make<NewWindowRequestedArgs>(uri, user, decision);
    // Captures args strongly, because the answer is read from them after this method may have
    // returned, but the core weakly, so that a deferral left open doesn't keep a view alive.
    decision->Then([weak = weak_from_this(), args, uri, user] {
        LogLine("newwindow " + Utf8(uri) + " handled=" + Flag(args->Handled()) +
                " window=" + Flag(args->NewWindow() != nullptr));
        if (args->NewWindow() != nullptr) {
            // The client's own new view loads the address, as the real runtime's does.
            ComPtr<ICoreWebView2> target = args->NewWindow();
            target->Navigate(uri.c_str());
            return;
        }
        const auto core = weak.lock();
        // Both conditions matter by now: the client may have handled the request without giving a
        // window, or the view that asked may have closed while the answer was pending.
        if (!args->Handled() && core && !core->Closed()) {
            ShowPopup(uri);
        }
    });
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.newWindowRequested.Raise<ICoreWebView2NewWindowRequestedEventHandler>(
        [&](ICoreWebView2NewWindowRequestedEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    // Needed even when no handler is registered, as it marks the end of the handlers' turn;
    // without it the default popup would not follow.
    decision->HandlersDone();
    return {};
}

// Asks the client for one of the kinds in kPermissions, matched by exact name. The answer is
// logged and goes no further: no later directive depends on it.
std::string WebViewCore::ActPermission(const Directive& directive) {
    const auto [name, user] = AddressAndUser(directive);
    const PermissionName* found = nullptr;
    for (const PermissionName& permission : kPermissions) {
        if (name == permission.name) {
            found = &permission;
        }
    }
    if (found == nullptr) {
        return "needs a kind: microphone camera geolocation notifications clipboard-read "
               "autoplay other-sensors";
    }
    LogLine(std::string("event PermissionRequested ") + found->name + " user=" + Flag(user));
    auto decision = std::make_shared<PendingDecision>(m_dispatcher);
    const auto args = Make<PermissionRequestedArgs>(m_page.uri, found->kind, user, decision);
    // Touches nothing of the core, so unlike ActOpen's follow-up it needs no weak pointer and logs
    // the answer even after the view has closed.
    decision->Then([args, kind = std::string(found->name)] {
        LogLine("permission " + kind + " -> " + StateName(args->State()));
    });
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.permissionRequested.Raise<ICoreWebView2PermissionRequestedEventHandler>(
        [&](ICoreWebView2PermissionRequestedEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    decision->HandlersDone();
    return {};
}

// Either shows a message box and waits for it, or raises the event for the client to answer,
// depending on areDefaultScriptDialogsEnabled. Just one of the two happens for a directive.
std::string WebViewCore::ActDialog(const Directive& directive,
                                   COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
    std::string message = directive.rest;
    std::string defaultText;
    // "prompt <text> <default>": the last word is the default answer.
    if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT && directive.words.size() >= 2) {
        // For "prompt Your name? Bob" the default is "Bob"; cutting its three characters and the
        // space before them leaves "Your name?". This relies on rest ending with the last word. A
        // prompt of a single word is all message, with no default.
        defaultText = directive.words.back();
        message = message.substr(0, message.size() - defaultText.size());
        while (!message.empty() && message.back() == ' ') {
            message.pop_back();
        }
    }
    const char* name = DialogName(kind);
    if (m_settings->areDefaultScriptDialogsEnabled) {
        // The box the real runtime shows when the client does not take the dialog over.
        const UINT buttons = kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT ? MB_OK : MB_OKCANCEL;
        // The top-level window is the owner, so the box disables the client's whole window and not
        // just the view inside it. Without a view window the box has no owner.
        HWND owner = m_window != nullptr ? GetAncestor(m_window, GA_ROOT) : nullptr;
        LogLine(std::string("messagebox ") + name + " " + message);
        // Blocks this directive until the box is answered, yet its modal loop goes on dispatching
        // messages. The view can therefore close or change page meanwhile, which RunDirective's
        // check after Act takes into account. A prompt gets no text field here, so its default
        // text is not shown.
        const int answer = MessageBoxW(owner, Wide(message).c_str(), kDialogTitle, buttons);
        LogLine(std::string("messagebox ") + name + " -> " + (answer == IDOK ? "ok" : "cancel"));
        return {};
    }
    LogLine(std::string("event ScriptDialogOpening ") + name + " " + message);
    auto decision = std::make_shared<PendingDecision>(m_dispatcher);
    const auto args =
        Make<ScriptDialogOpeningArgs>(m_page.uri, kind, Wide(message), Wide(defaultText), decision);
    decision->Then([args, name] {
        LogLine(std::string("dialog ") + name + " accepted=" + Flag(args->Accepted()) +
                " result=" + Utf8(args->ResultText()));
    });
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.scriptDialogOpening.Raise<ICoreWebView2ScriptDialogOpeningEventHandler>(
        [&](ICoreWebView2ScriptDialogOpeningEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    decision->HandlersDone();
    return {};
}

// Announces a download and logs whether the client cancelled it; no file is fetched or written by
// this method. Words after the address are ignored.
std::string WebViewCore::ActDownload(const Directive& directive) {
    if (directive.words.empty()) {
        return "needs an address";
    }
    const std::wstring uri = Resolve(directive.words[0]);
    // Takes what follows the last slash, then cuts any query or fragment: "/files/a.zip?v=2" gives
    // "a.zip?v=2" and then "a.zip". With no slash at all, npos + 1 wraps to 0 and the whole text
    // is kept. An address that ends in a slash leaves an empty name, replaced by "download" below.
    std::wstring name = uri.substr(uri.find_last_of(L'/') + 1);
    name = name.substr(0, name.find_first_of(L"?#"));
    LogLine("event DownloadStarting " + Utf8(uri));
    auto decision = std::make_shared<PendingDecision>(m_dispatcher);
    const auto args = Make<DownloadStartingArgs>(
        uri, std::wstring(kDownloadFolder) + (name.empty() ? L"download" : name), decision);
    decision->Then(
        [args, uri] { LogLine("download " + Utf8(uri) + " cancel=" + Flag(args->Cancelled())); });
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.downloadStarting.Raise<ICoreWebView2DownloadStartingEventHandler>(
        [&](ICoreWebView2DownloadStartingEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    decision->HandlersDone();
    return {};
}

void WebViewCore::Crash() {
    // Set before the handlers run, so a directive that comes due while one of them is pumping
    // messages already stops at RunDirective's check.
    m_crashed = true;
    m_pending.reset();
    Repaint();
    LogLine("event ProcessFailed render-process-exited");
    const auto args =
        Make<ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    ComPtr<ICoreWebView2> sender = m_view;
    m_events.processFailed.Raise<ICoreWebView2ProcessFailedEventHandler>(
        [&](ICoreWebView2ProcessFailedEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
}

std::string WebViewCore::ActKey(const Directive& directive) {
    const auto key =
        directive.words.size() == 1 ? ReadVirtualKey(directive.words[0]) : std::nullopt;
    if (!key) {
        return "needs one virtual key, decimal or 0x hexadecimal";
    }
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(*key, MAPVK_VK_TO_VSC));
    // Sends a key-down alone, with control given as false, so "key 0x74" (F5) can lead to a reload
    // while "key 0x52" (R) can't. For F5, whose usual scan code is 0x3f, the lParam comes out as
    // 0x3f0001.
    RaiseKey(COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, *key,
             kOneKeyPress | (scanCode << kScanCodeShift), false);
    return {};
}

// Gives the client first refusal of a key, then applies the browser's own use of it. The sender is
// the controller and not the view, because that is the interface this event belongs to.
void WebViewCore::RaiseKey(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam,
                           bool control) {
    LogLine("event AcceleratorKeyPressed " + std::to_string(virtualKey) +
            " kind=" + std::to_string(kind) + " control=" + Flag(control));
    const auto args = Make<AcceleratorKeyPressedArgs>(kind, virtualKey, lParam);
    ComPtr<ICoreWebView2Controller> sender = m_controller;
    m_events.acceleratorKeyPressed.Raise<ICoreWebView2AcceleratorKeyPressedEventHandler>(
        [&](ICoreWebView2AcceleratorKeyPressedEventHandler* handler) {
            handler->Invoke(sender.Get(), args.Get());
        });
    LogLine("key " + std::to_string(virtualKey) + " handled=" + Flag(args->Handled()));
    // m_closed is tested after the handlers because one of them may have closed the view. Turning
    // off the browser's accelerator keys stops the reload but not the event, which has been raised
    // by this point.
    if (m_closed || args->Handled() || !m_settings->areBrowserAcceleratorKeysEnabled) {
        return;
    }
    // The browser's own use of the key: a reload, for F5 and Ctrl+R.
    if (virtualKey == VK_F5 || (control && virtualKey == 'R')) {
        LogLine("reload " + Utf8(m_page.uri) + " by key");
        Reload();
    }
}

} // namespace standin
