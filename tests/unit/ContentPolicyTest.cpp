/*
 * Tests the rules for what a web page shown by the client may do: where it navigates, which
 * permissions it gets, whether it plays sound unasked, and how often it opens windows or dialogs.
 * The decisions are plain functions of an address, a few flags and a HostFilter that recognises
 * the publisher's hosts. PopupLimiter and DialogLimiter keep a history instead, and they take the
 * time as an argument, so the tests step through minutes without waiting. Most tests are tables
 * with one expected verdict per row.
 */
#include "kit/control/ContentPolicy.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

using kit::NavigationVerdict;
using kit::PopupVerdict;
using Clock = std::chrono::steady_clock;

// Cuts each UTF-16 unit down to a char for failure messages. Addresses outside ASCII print
// garbled, but the comparisons use the original text.
std::string Narrow(std::u16string_view text) {
    return {text.begin(), text.end()};
}

struct AddressCase {
    std::u16string_view url;
    // When false, no address is expected back, and scheme and host are not compared.
    bool parsed;
    std::u16string_view scheme;
    std::u16string_view host;
};

TEST(ContentPolicy, ReadsTheSchemeAndHostOfAnAddress) {
    // Scheme and host come back in lower case, without user name, port or trailing dot. Whatever
    // stands before an @ in the authority is user information, so the host is the part after it; a
    // ? or # ends the authority first, so an @ beyond it has no effect. Backslashes count as
    // slashes, and a single slash after http: is enough. An address without a scheme is not
    // parsed, nor is one whose scheme starts with a digit.
    const AddressCase cases[] = {
        {u"https://Game.Publisher.COM:8443/play?x=1", true, u"https", u"game.publisher.com"},
        {u"HTTP://127.0.0.1:47810/", true, u"http", u"127.0.0.1"},
        {u"https://publisher.com@stranger.example/phish", true, u"https", u"stranger.example"},
        {u"https://user:pw@[::1]:80/x", true, u"https", u"[::1]"},
        {u"http:\\\\stranger.example\\x", true, u"http", u"stranger.example"},
        {u"http:/stranger.example/x", true, u"http", u"stranger.example"},
        {u"https://publisher.com./x", true, u"https", u"publisher.com"},
        {u"https://stranger.example?https://publisher.com/", true, u"https", u"stranger.example"},
        {u"https://stranger.example#@publisher.com", true, u"https", u"stranger.example"},
        {u"mailto:someone@publisher.com", true, u"mailto", u""},
        {u"data:text/html,<a href=http://x>", true, u"data", u""},
        {u"about:blank", true, u"about", u""},
        {u"mcx-test://open", true, u"mcx-test", u"open"},
        {u"//publisher.com/x", false, u"", u""},
        {u"publisher.com/x", false, u"", u""},
        {u"", false, u"", u""},
        {u"1http://x", false, u"", u""},
    };
    for (const AddressCase& c : cases) {
        const auto address = kit::ParseWebAddress(c.url);
        // Has to be an ASSERT: the rows without an address must not reach the reads through it
        // below.
        ASSERT_EQ(address.has_value(), c.parsed) << Narrow(c.url);
        if (address) {
            EXPECT_EQ(address->scheme, c.scheme) << Narrow(c.url);
            EXPECT_EQ(address->host, c.host) << Narrow(c.url);
        }
    }
}

struct NavigationCase {
    std::u16string_view url;
    bool mainFrame;
    bool userGesture;
    NavigationVerdict expected;
};

// In the main frame, a web address outside the publisher's hosts goes to the outside with a user
// gesture and is refused without one. Subframes may load foreign web hosts. A mailto address
// leaves only on a gesture, from either kind of frame, and data: is allowed in a subframe but not
// as the main page. The schemes smb, file, javascript and mcx-test are refused even on a click.
TEST(ContentPolicy, KeepsTheMainFrameOnThePublishersHosts) {
    const kit::HostFilter publisher = [](std::u16string_view host) {
        return host == u"publisher.com" || host == u"www.publisher.com";
    };
    const NavigationCase cases[] = {
        {u"https://publisher.com/login", true, false, NavigationVerdict::Allow},
        {u"https://www.publisher.com/login", true, true, NavigationVerdict::Allow},
        {u"http://publisher.com/login", true, false, NavigationVerdict::Allow},
        {u"https://stranger.example/", true, true, NavigationVerdict::OpenOutside},
        {u"https://stranger.example/", true, false, NavigationVerdict::Refuse},
        {u"https://publisher.com@stranger.example/", true, false, NavigationVerdict::Refuse},
        {u"https://stranger.example/captcha", false, false, NavigationVerdict::Allow},
        {u"about:blank", true, false, NavigationVerdict::Allow},
        {u"about:srcdoc", false, false, NavigationVerdict::Allow},
        {u"data:text/html,hi", false, false, NavigationVerdict::Allow},
        {u"data:text/html,hi", true, true, NavigationVerdict::Refuse},
        {u"mailto:help@publisher.com", true, true, NavigationVerdict::OpenOutside},
        {u"mailto:help@publisher.com", false, true, NavigationVerdict::OpenOutside},
        {u"mailto:help@publisher.com", true, false, NavigationVerdict::Refuse},
        {u"mcx-test://open", true, true, NavigationVerdict::Refuse},
        {u"smb://server/share", true, true, NavigationVerdict::Refuse},
        {u"file:///etc/passwd", true, true, NavigationVerdict::Refuse},
        {u"javascript:alert(1)", true, true, NavigationVerdict::Refuse},
        {u"https://", true, true, NavigationVerdict::Refuse},
        {u"not an address", true, true, NavigationVerdict::Refuse},
    };
    for (const NavigationCase& c : cases) {
        EXPECT_EQ(kit::DecideNavigation(c.url, c.mainFrame, c.userGesture, publisher), c.expected)
            << Narrow(c.url) << (c.mainFrame ? " main" : " frame")
            << (c.userGesture ? " click" : " script");
    }
}

// Decided as the engine reads the address: a name that only looks like the publisher's IPv4
// address is another host, a backslash ends the host, and an internationalised publisher is
// known by either spelling of its name.
TEST(ContentPolicy, DecidesAddressesAsTheEngineReadsThem) {
    // Lists each host in a single normalised form: dotted decimal for the IPv4 address and the
    // xn-- spelling for international names. The rows below pass only if the host is converted to
    // that form before the filter sees it.
    const kit::HostFilter publisher = [](std::u16string_view host) {
        return host == u"127.0.0.1" || host == u"pub.example" || host == u"xn--bcher-kva.com" ||
               host == u"xn--mnchen-3ya.example";
    };
    const NavigationCase cases[] = {
        {u"http://127.0.0.1:47810/game/", true, false, NavigationVerdict::Allow},
        {u"http://0x7f.1:47810/", true, false, NavigationVerdict::Allow},
        {u"http://2130706433/", true, false, NavigationVerdict::Allow},
        {u"http://127.0.0.+1:47810/", true, false, NavigationVerdict::Refuse},
        {u"http://127.0.0.+1:47810/", true, true, NavigationVerdict::OpenOutside},
        {u"http://127.+1/", true, false, NavigationVerdict::Refuse},
        {u"http://0x7f.+1/", true, false, NavigationVerdict::Refuse},
        {u"http://127.0.0.+0x1/", true, true, NavigationVerdict::OpenOutside},
        {u"http://pub.example\\@evil.example/?client=1", true, false, NavigationVerdict::Allow},
        {u"http://evil.example\\.pub.example/", true, false, NavigationVerdict::Refuse},
        {u"http://evil.example .pub.example/", true, true, NavigationVerdict::Refuse},
        {u"http://evil.example\uff0f.pub.example/", true, true, NavigationVerdict::Refuse},
        {u"http://evil.example%2F.pub.example/", true, true, NavigationVerdict::Refuse},
        {std::u16string_view(u"http://evil.example\0.pub.example/", 33), true, true,
         NavigationVerdict::Refuse},
        {u"https://xn--bcher-kva.com/", true, false, NavigationVerdict::Allow},
        {u"https://B\u00fccher.com/", true, false, NavigationVerdict::Allow},
        {u"https://m\u00fcnchen.example/", true, false, NavigationVerdict::Allow},
        {u"https://XN--MNCHEN-3YA.example./", true, false, NavigationVerdict::Allow},
        {u"https://\uff50\uff55\uff42\u3002example/", true, false, NavigationVerdict::Allow},
        {u"https://mu\u0308nchen.example/", true, true, NavigationVerdict::Refuse},
    };
    for (const NavigationCase& c : cases) {
        EXPECT_EQ(kit::DecideNavigation(c.url, c.mainFrame, c.userGesture, publisher), c.expected)
            << Narrow(c.url) << (c.userGesture ? " click" : " script");
    }
}

// For navigation, an empty filter means no restriction on web hosts, while the check on schemes
// still applies. Sound and permissions treat an empty filter the opposite way and grant nothing.
TEST(ContentPolicy, WithoutAHostFilterEveryWebHostIsAllowed) {
    EXPECT_EQ(kit::DecideNavigation(u"https://anywhere.example/", true, false, {}),
              NavigationVerdict::Allow);
    EXPECT_EQ(kit::DecideNavigation(u"mcx-test://x", true, true, {}), NavigationVerdict::Refuse);
}

TEST(ContentPolicy, OnlyThePublishersPagesPlaySoundBeforeAClick) {
    const kit::HostFilter publisher = [](std::u16string_view host) {
        return host == u"publisher.com" || host == u"game.publisher.com";
    };
    // The host must match the filter exactly, whatever the port or the letter case of the address.
    // A publisher name used as user information or as the front part of a longer host does not
    // count, and addresses without a host give false.
    const std::pair<std::u16string_view, bool> cases[] = {
        {u"https://game.publisher.com/play?server=3", true},
        {u"http://publisher.com:8080/", true},
        {u"HTTPS://GAME.PUBLISHER.COM/", true},
        {u"https://stranger.example/", false},
        {u"https://publisher.com@stranger.example/", false},
        {u"https://publisher.com.stranger.example/", false},
        {u"about:blank", false},
        {u"data:text/html,<audio autoplay src=x>", false},
        {u"file:///home/player/game.html", false},
        {u"", false},
    };
    for (const auto& [url, plays] : cases) {
        EXPECT_EQ(kit::PlaysSoundUnasked(url, publisher), plays) << Narrow(url);
    }
    // A control that knows no publisher grants nothing beyond the engine's rule.
    EXPECT_FALSE(kit::PlaysSoundUnasked(u"https://publisher.com/", {}));
}

// One request and its answer. The window flag matters for fullscreen only: the first row of the
// table grants a pointer lock with the flag off.
struct PermissionCase {
    kit::PagePermission permission;
    std::u16string_view requestingUrl;
    bool userGesture;
    bool windowAllowsFullscreen;
    bool granted;
};

TEST(ContentPolicy, ThePublishersPageMayLockThePointerAndGoFullscreenFromAClick) {
    using kit::PagePermission;
    const kit::HostFilter publisher = [](std::u16string_view host) {
        return host == u"game.publisher.com";
    };
    constexpr std::u16string_view game = u"https://game.publisher.com/";
    constexpr std::u16string_view stranger = u"https://ads.stranger.example/";
    // A grant needs a publisher's host and a user gesture together, and fullscreen also needs a
    // window that allows it. The rows from Camera onward meet all of these conditions and are
    // still refused, so a new kind of permission stays denied unless the decision names it.
    const PermissionCase cases[] = {
        {PagePermission::PointerLock, game, true, false, true},
        {PagePermission::PointerLock, game, false, false, false},
        {PagePermission::PointerLock, stranger, true, true, false},
        {PagePermission::Fullscreen, game, true, true, true},
        {PagePermission::Fullscreen, game, true, false, false}, // the login window
        {PagePermission::Fullscreen, game, false, true, false},
        {PagePermission::Fullscreen, stranger, true, true, false},
        {PagePermission::Fullscreen, u"about:blank", true, true, false},
        {PagePermission::Camera, game, true, true, false},
        {PagePermission::Microphone, game, true, true, false},
        {PagePermission::Location, game, true, true, false},
        {PagePermission::Notifications, game, true, true, false},
        {PagePermission::ScreenCapture, game, true, true, false},
        {PagePermission::Clipboard, game, true, true, false},
        {PagePermission::FileSystem, game, true, true, false},
        {PagePermission::ProtocolHandler, game, true, true, false},
        {PagePermission::Other, game, true, true, false},
    };
    for (const PermissionCase& c : cases) {
        EXPECT_EQ(kit::DecidePermission(c.permission, c.requestingUrl, c.userGesture,
                                        c.windowAllowsFullscreen, publisher),
                  c.granted)
            << static_cast<int>(c.permission) << " " << Narrow(c.requestingUrl)
            << (c.userGesture ? " click" : " script")
            << (c.windowAllowsFullscreen ? " play window" : " login window");
    }
    // Every other condition is met here, so the refusal comes from the empty filter alone.
    EXPECT_FALSE(kit::DecidePermission(PagePermission::PointerLock, game, true, true, {}));
}

TEST(ContentPolicy, PopupsOnlyFromTheUserAndAFewAMinute) {
    kit::PopupLimiter limiter;
    // The clock's epoch serves as time zero; only the differences between the times passed in
    // matter.
    const Clock::time_point start{};
    EXPECT_EQ(limiter.OnNewWindow(u"https://pay.example/", false, start), PopupVerdict::Refuse);
    EXPECT_EQ(limiter.OnNewWindow(u"mcx-test://x", true, start), PopupVerdict::Refuse);
    // A blank address gives nothing to judge yet, so the verdict is put off until the window is
    // given its first real one. The popup is already counted against the limit at this point.
    EXPECT_EQ(limiter.OnNewWindow(u"", true, start), PopupVerdict::WaitForAddress);
    EXPECT_EQ(limiter.OnNewWindow(u"about:blank", true, start), PopupVerdict::WaitForAddress);
    // Starts at 2 because the two blank popups above have used two places; the two refused ones
    // used none. After the loop exactly kPerMinute popups have been accepted at time zero.
    for (std::size_t i = 2; i < kit::PopupLimiter::kPerMinute; ++i) {
        EXPECT_EQ(limiter.OnNewWindow(u"https://pay.example/", true, start),
                  PopupVerdict::OpenOutside);
    }
    // At 59 s the popups from time zero still fill the limit. At 60 s they no longer count, so the
    // minute excludes its far end.
    EXPECT_EQ(limiter.OnNewWindow(u"https://pay.example/", true, start + std::chrono::seconds(59)),
              PopupVerdict::Refuse);
    EXPECT_EQ(limiter.OnNewWindow(u"https://pay.example/", true, start + std::chrono::seconds(60)),
              PopupVerdict::OpenOutside);
}

// The call takes neither a gesture nor a time, because OnNewWindow checked and counted the popup
// when it answered WaitForAddress. Only the scheme is left to decide: web and mail addresses
// leave, others are refused.
TEST(ContentPolicy, ABlankPopupsFirstAddressLeavesOnlyWhenItIsAWebOrMailAddress) {
    EXPECT_EQ(kit::PopupLimiter::OnBlankWindowAddressed(u"https://pay.example/checkout"),
              PopupVerdict::OpenOutside);
    EXPECT_EQ(kit::PopupLimiter::OnBlankWindowAddressed(u"mailto:a@b"), PopupVerdict::OpenOutside);
    EXPECT_EQ(kit::PopupLimiter::OnBlankWindowAddressed(u"smb://x/y"), PopupVerdict::Refuse);
    EXPECT_EQ(kit::PopupLimiter::OnBlankWindowAddressed(u"javascript:1"), PopupVerdict::Refuse);
}

TEST(ContentPolicy, DialogsStopAfterABurstUntilTheNextDocument) {
    kit::DialogLimiter limiter;
    const Clock::time_point start{};
    // The first argument tells whether the page is visible. The refusal of a hidden page uses up
    // nothing: three dialogs are still shown after it.
    EXPECT_FALSE(limiter.OnDialog(false, start)) << "a hidden page shows none";
    EXPECT_TRUE(limiter.OnDialog(true, start));
    EXPECT_TRUE(limiter.OnDialog(true, start + std::chrono::seconds(1)));
    EXPECT_TRUE(limiter.OnDialog(true, start + std::chrono::seconds(2)));
    // The fourth dialog within three seconds trips the limiter. From then on time alone does not
    // help, as the check five minutes later shows; only OnNewDocument opens it again.
    EXPECT_FALSE(limiter.OnDialog(true, start + std::chrono::seconds(3)));
    EXPECT_FALSE(limiter.OnDialog(true, start + std::chrono::minutes(5))) << "until it reloads";
    limiter.OnNewDocument();
    EXPECT_TRUE(limiter.OnDialog(true, start + std::chrono::minutes(5)));

    kit::DialogLimiter spaced;
    // Ten dialogs four seconds apart all appear, so the limit concerns how closely they follow
    // each other and not their total number.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(spaced.OnDialog(true, start + std::chrono::seconds(4 * i))) << i;
    }
}

TEST(ContentPolicy, FailedLoadsThatShowTheLaunchersPageAndWhenItRetries) {
    EXPECT_TRUE(kit::ShowsFailurePage(kit::LoadFailureKind::Network));
    EXPECT_TRUE(kit::ShowsFailurePage(kit::LoadFailureKind::Certificate));
    EXPECT_FALSE(kit::ShowsFailurePage(kit::LoadFailureKind::Http));
    EXPECT_FALSE(kit::ShowsFailurePage(kit::LoadFailureKind::Aborted));
    EXPECT_EQ(kit::RetryDelay(1), std::chrono::seconds(5));
    EXPECT_EQ(kit::RetryDelay(2), std::chrono::seconds(10));
    // The delay grows with the attempt number, 5 s and then 10 s, and is capped at 60 s. Attempt 0
    // is treated like the first, so the delay is never zero here.
    EXPECT_EQ(kit::RetryDelay(50), std::chrono::seconds(60));
    EXPECT_EQ(kit::RetryDelay(0), std::chrono::seconds(5));
}

} // namespace
