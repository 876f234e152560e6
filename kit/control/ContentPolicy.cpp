/*
 * Answers the browser control's policy questions from plain values: an address as text, whether a
 * user gesture was behind it, the host filter, the time. Decisions about an address read it with
 * ParseWebAddress, so the host filter is asked about a parsed host and not about raw text. The
 * free functions keep no state. The two limiters remember when they let something through and take
 * the current time from the caller, so each belongs to one page control and must see its requests
 * in order.
 */
#include "kit/control/ContentPolicy.h"

#include "kit/address/UrlReading.h"
#include "kit/control/PageRecovery.h"

#include <algorithm>
#include <array>

namespace kit {
namespace {

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Addresses the engine itself makes for a new or empty document.
bool IsEngineAddress(const WebAddress& address) {
    return address.scheme == u"about";
}

// An empty address counts as blank too. The prefix test also takes a blank address with a tail,
// such as about:blank#top.
bool IsBlank(std::u16string_view url) {
    const auto parsed = ParseWebAddress(url);
    return url.empty() ||
           (parsed && parsed->scheme == u"about" && LowerAscii(url).starts_with(u"about:blank"));
}

} // namespace

std::optional<WebAddress> ParseWebAddress(std::u16string_view url) {
    const auto reading = ReadUrl(url);
    if (!reading) {
        return std::nullopt;
    }
    // A missing host becomes an empty string, so callers test host.empty() and need no second
    // optional.
    WebAddress address{reading->scheme, reading->host.value_or(std::u16string())};
    // A name with its root's dot is the same name to the resolver.
    if (reading->special && address.host.ends_with(u'.')) {
        // example.com. reaches the filter as example.com.
        address.host.pop_back();
    }
    return address;
}

std::u16string LowerAscii(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

bool IsWebScheme(std::u16string_view scheme) {
    const std::u16string lower = LowerAscii(scheme);
    return lower == u"http" || lower == u"https";
}

NavigationVerdict DecideNavigation(std::u16string_view url, bool mainFrame, bool userGesture,
                                   const HostFilter& allowedHost) {
    const auto address = ParseWebAddress(url);
    if (!address) {
        return NavigationVerdict::Refuse;
    }
    if (IsWebScheme(address->scheme)) {
        // Subframes, and main frames without a filter, are let through here, so allowedHost is
        // known to be callable further down.
        if (!mainFrame || !allowedHost) {
            return NavigationVerdict::Allow;
        }
        if (address->host.empty()) {
            return NavigationVerdict::Refuse;
        }
        if (allowedHost(address->host)) {
            return NavigationVerdict::Allow;
        }
        // With a filter that takes only example.com, a main frame bound for example.org opens
        // outside after a click and is refused when a script sent it.
        return userGesture ? NavigationVerdict::OpenOutside : NavigationVerdict::Refuse;
    }
    if (IsEngineAddress(*address)) {
        return NavigationVerdict::Allow;
    }
    // A frame's own documents (drawn from the page's data) stay inside it.
    if (!mainFrame && (address->scheme == u"data" || address->scheme == u"blob")) {
        return NavigationVerdict::Allow;
    }
    // The frame does not matter here: a click on a mail link in a subframe leaves as well.
    if (address->scheme == u"mailto" && userGesture) {
        return NavigationVerdict::OpenOutside;
    }
    // A main frame bound for a data: or blob: address ends here, since the rule above covers
    // subframes only.
    return NavigationVerdict::Refuse;
}

bool IsPublisherPage(std::u16string_view url, const HostFilter& allowedHost) {
    const auto address = ParseWebAddress(url);
    // The filter is tested first because calling an empty std::function throws.
    return allowedHost && address && IsWebScheme(address->scheme) && !address->host.empty() &&
           allowedHost(address->host);
}

bool PlaysSoundUnasked(std::u16string_view mainFrameUrl, const HostFilter& allowedHost) {
    return IsPublisherPage(mainFrameUrl, allowedHost);
}

bool DecidePermission(PagePermission permission, std::u16string_view requestingUrl,
                      bool userGesture, bool windowAllowsFullscreen,
                      const HostFilter& allowedHost) {
    switch (permission) {
    case PagePermission::PointerLock:
        return userGesture && IsPublisherPage(requestingUrl, allowedHost);
    case PagePermission::Fullscreen:
        return windowAllowsFullscreen && userGesture && IsPublisherPage(requestingUrl, allowedHost);
    // A permission added to the enum later is refused until it gets a case of its own.
    default:
        return false;
    }
}

PopupVerdict PopupLimiter::OnNewWindow(std::u16string_view url, bool userGesture,
                                       Clock::time_point now) {
    // A request without a gesture, or with an address that may not leave, is turned down before
    // the count below, so it uses up none of the minute's windows.
    if (!userGesture) {
        return PopupVerdict::Refuse;
    }
    PopupVerdict verdict = PopupVerdict::Refuse;
    if (IsBlank(url)) {
        verdict = PopupVerdict::WaitForAddress;
    } else {
        verdict = OnBlankWindowAddressed(url);
    }
    if (verdict == PopupVerdict::Refuse) {
        return verdict;
    }
    // The minute slides. After windows at 0, 10, 20, 30 and 40 seconds, one at 50 is refused and
    // not recorded; one at 60 passes, because the entry from 0 is exactly a minute old and drops
    // out.
    std::erase_if(m_opened,
                  [now](Clock::time_point when) { return now - when >= std::chrono::minutes(1); });
    if (m_opened.size() >= kPerMinute) {
        return PopupVerdict::Refuse;
    }
    // A blank window is counted here, when it is allowed; OnBlankWindowAddressed is static and
    // does not count it again.
    m_opened.push_back(now);
    return verdict;
}

PopupVerdict PopupLimiter::OnBlankWindowAddressed(std::u16string_view url) {
    const auto address = ParseWebAddress(url);
    if (!address) {
        return PopupVerdict::Refuse;
    }
    if ((IsWebScheme(address->scheme) && !address->host.empty()) || address->scheme == u"mailto") {
        return PopupVerdict::OpenOutside;
    }
    return PopupVerdict::Refuse;
}

bool DialogLimiter::OnDialog(bool pageShown, Clock::time_point now) {
    if (!pageShown || m_silenced) {
        return false;
    }
    // Dialogs at 0, 4 and 8 seconds are shown. A fourth at 9 silences the page, while one at 10
    // would pass, as the first has then left the window.
    std::erase_if(m_shown, [now](Clock::time_point when) { return now - when >= kBurstWindow; });
    if (m_shown.size() >= kBurst) {
        // Time alone does not lift this; only OnNewDocument does.
        m_silenced = true;
        return false;
    }
    m_shown.push_back(now);
    return true;
}

void DialogLimiter::OnNewDocument() {
    // The times go along with the flag, or dialogs of the old document would count against the new
    // one.
    m_shown.clear();
    m_silenced = false;
}

bool ShowsFailurePage(LoadFailureKind kind) {
    return kind == LoadFailureKind::Network || kind == LoadFailureKind::Certificate ||
           kind == LoadFailureKind::Other;
}

std::chrono::seconds RetryDelay(int attempt) {
    constexpr std::array<int, 5> kDelays{5, 10, 20, 40, 60};
    // Clamping before the subtraction keeps the index within 0 to 4: attempt 0 or 1 waits 5
    // seconds, attempt 3 waits 20, and attempt 9 stays at 60.
    const int index = std::clamp(attempt, 1, static_cast<int>(kDelays.size())) - 1;
    return std::chrono::seconds(kDelays[static_cast<std::size_t>(index)]);
}

} // namespace kit
