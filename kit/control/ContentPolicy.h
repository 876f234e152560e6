// What a page shown by the browser control may do: where its frames go, what leaves for the
// desktop, how many windows and dialogs it gets, what a failed load shows. Decided here, from the
// facts the web view reports; the view only carries the answers out.
#pragma once

#include "kit/string/CDuiString.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The parts of an address the policies look at, read as the engines read it (kit/address/): its
// scheme in lower case, and the host of an address with an authority. A web host is in ASCII form
// (lower case, Punycode, an IPv4 address in dotted decimal) without a trailing dot, so that two
// spellings of one host compare equal; a name that only looks like an IPv4 address stays the name
// it is. Empty host for addresses without one.
struct WebAddress {
    std::u16string scheme;
    std::u16string host;
};
// Nothing for text the engines would not load as an address: no scheme, a web address without a
// host, a host they refuse, a bad port.
std::optional<WebAddress> ParseWebAddress(std::u16string_view url);

// http or https, in any letter case.
bool IsWebScheme(std::u16string_view scheme);

// Schemes and host names compare in lower case; only ASCII letters change.
std::u16string LowerAscii(std::u16string_view text);

// Whether a host is one the pages may take the launcher's windows to. Empty: every host.
using HostFilter = std::function<bool(std::u16string_view host)>;

enum class NavigationVerdict {
    Allow,       // the frame goes there
    Refuse,      // it stays where it is
    OpenOutside, // it stays, and the address goes to the user's default browser
};

// A navigation of the main frame or of one of its frames (redirects included). The main frame
// stays on the allowed hosts: a click elsewhere goes to the default browser, a script elsewhere
// goes nowhere. Frames may load any web host. Addresses the engine makes itself (about:) stay
// inside; mailto: leaves from a click; every other scheme is refused.
NavigationVerdict DecideNavigation(std::u16string_view url, bool mainFrame, bool userGesture,
                                   const HostFilter& allowedHost);

// What a page may ask the user's permission for: every one is answered.
enum class PagePermission {
    Camera,
    Microphone,
    Location,
    Notifications,
    ScreenCapture,
    PointerLock,
    Fullscreen,
    Clipboard,
    FileSystem,
    ProtocolHandler,
    Other,
};

// Whether url is one of the publisher's pages: a web address on an allowed host. Without a
// filter no page is known to be the publisher's.
bool IsPublisherPage(std::u16string_view url, const HostFilter& allowedHost);

// The publisher's own pages play like an installed game: their main frame's sound starts before
// the player's first click or key. Every other page, and a frame from elsewhere in the
// publisher's page, keeps the engine's rule (sound after a click or key of its own).
bool PlaysSoundUnasked(std::u16string_view mainFrameUrl, const HostFilter& allowedHost);

// A page's permission request, made by the page at requestingUrl. The publisher's page may lock
// the pointer, and take the whole screen where its window allows that, each only from the
// player's click or key; a frame from elsewhere gets neither. Camera, microphone, location,
// notifications and the rest are not the launcher's to give.
bool DecidePermission(PagePermission permission, std::u16string_view requestingUrl,
                      bool userGesture, bool windowAllowsFullscreen, const HostFilter& allowedHost);

enum class PopupVerdict {
    Refuse,
    OpenOutside,    // the address goes to the user's default browser
    WaitForAddress, // a blank window: its first real address goes to the default browser
};

// New windows a page asks for: only from a click or key of the user, and a few a minute.
class PopupLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kPerMinute = 5;

    PopupVerdict OnNewWindow(std::u16string_view url, bool userGesture, Clock::time_point now);
    // The first real address of a blank window allowed before: web and mail addresses leave.
    static PopupVerdict OnBlankWindowAddressed(std::u16string_view url);

private:
    std::vector<Clock::time_point> m_opened;
};

// Dialogs a page raises (alert, confirm, prompt, a leave-page question): none from a page that
// is not shown; after three within ten seconds, none until the page loads again.
class DialogLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kBurst = 3;
    static constexpr std::chrono::seconds kBurstWindow{10};

    // True shows the dialog; false answers it as dismissed without showing it.
    bool OnDialog(bool pageShown, Clock::time_point now);
    // A new document in the main frame: its dialogs count afresh.
    void OnNewDocument();

private:
    std::vector<Clock::time_point> m_shown;
    bool m_silenced = false;
};

// Why a main frame's load failed, as far as the policies care.
enum class LoadFailureKind {
    Network,     // refused, unreachable, timed out, no such host, no network
    Certificate, // the site's certificate was not trusted: never bypassed
    Http,        // the server answered with an error page of its own
    Aborted,     // stopped on purpose (a refused navigation, a newer one)
    Other,
};

// Whether the control's own page stands in for the failed one.
bool ShowsFailurePage(LoadFailureKind kind);

// How long after the attempt-th failure in a row (1 and up) the control tries the address again.
std::chrono::seconds RetryDelay(int attempt);

} // namespace kit
