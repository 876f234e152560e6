#include "app/PublisherHosts.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using kit::CDuiString;

std::string Narrow(std::u16string_view text) {
    return {text.begin(), text.end()};
}

PublisherHosts Publisher() {
    return PublisherHosts({CDuiString(u"https://login.publisher.co.uk/client/login"),
                           CDuiString(u"http://127.0.0.1:47810/service.htm"),
                           CDuiString(u"https://pages.github.io/home"),
                           CDuiString(u"http://localhost:8080/"), CDuiString(u"not an address"),
                           CDuiString(u"mailto:help@mail.example")},
                          {u"cdn.partner.example", u"*.pay.example", u"*", u"bad/host"});
}

TEST(PublisherHosts, AreTheRegistrableDomainsOfItsAddressesAndItsPatterns) {
    const PublisherHosts hosts = Publisher();
    const struct {
        std::u16string_view host;
        bool publisher;
    } cases[] = {
        {u"login.publisher.co.uk", true},
        {u"publisher.co.uk", true},
        {u"game.cdn.publisher.co.uk", true},
        {u"co.uk", false},
        {u"stranger.co.uk", false},
        {u"publisher.co.uk.stranger.example", false},
        {u"xpublisher.co.uk", false},
        {u"127.0.0.1", true},
        {u"127.0.0.2", false},
        {u"0.1", false},
        {u"localhost", true},
        {u"pages.github.io", true},
        {u"other.github.io", false},
        {u"cdn.partner.example", true},
        {u"partner.example", false},
        {u"pay.example", true},
        {u"checkout.pay.example", true},
        {u"mail.example", false},
        {u"bad", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hosts.Contains(c.host), c.publisher) << Narrow(c.host);
    }
}

TEST(PublisherHosts, PatternListsSplitOnSemicolons) {
    EXPECT_EQ(SplitHostPatterns(u" a.example ; *.b.example;;\t"),
              (std::vector<std::u16string>{u"a.example", u"*.b.example"}));
    EXPECT_TRUE(SplitHostPatterns(u"").empty());
}

TEST(PublisherHosts, TheGameOpensOnlyOnAPublishersWebAddress) {
    const PublisherHosts hosts = Publisher();
    const struct {
        std::u16string_view url;
        std::u16string_view game; // empty: nothing opens
    } cases[] = {
        {u"http://127.0.0.1:47810/game/play.htm?playgame=1",
         u"http://127.0.0.1:47810/game/play.htm?playgame=1"},
        {u"https://login.publisher.co.uk/enter?playgame&back=http://127.0.0.2/phish.html",
         u"https://login.publisher.co.uk/enter?playgame&back=http://127.0.0.2/phish.html"},
        {u"https://127.0.0.2/phish.html?playgame", u""},
        {u"data:text/html,playgame http://127.0.0.2/phish.html", u""},
        {u"data:text/html,playgame http://127.0.0.1:47810/game/play.htm",
         u"http://127.0.0.1:47810/game/play.htm"},
        {u"x-wrap:playgame", u""},
        {u"HTTPS://LOGIN.publisher.co.uk/playgame", u"HTTPS://LOGIN.publisher.co.uk/playgame"},
        {u"javascript:playgame//http://127.0.0.1/", u"http://127.0.0.1/"},
    };
    for (const auto& c : cases) {
        const auto game = GameAddress(CDuiString(c.url), hosts);
        EXPECT_EQ(game ? Narrow(game->View()) : "", Narrow(c.game)) << Narrow(c.url);
    }
}

// Hosts compare in their ASCII form, however the publisher wrote them, and an IPv4 address only
// in its one form.
TEST(PublisherHosts, CompareInTheirAsciiForm) {
    const PublisherHosts hosts({CDuiString(u"https://m\u00fcnchen.example/login"),
                                CDuiString(u"https://xn--bcher-kva.com/"),
                                CDuiString(u"http://0x7f.1:47810/")},
                               {u"*.Sp\u00eale.example", u"0xA.0.0.1", u"*.10.0.0.2"});
    const struct {
        std::u16string_view host;
        bool publisher;
    } cases[] = {
        {u"xn--mnchen-3ya.example", true},
        {u"www.xn--mnchen-3ya.example", true},
        {u"xn--bcher-kva.com", true},
        {u"shop.xn--bcher-kva.com", true},
        {u"a.xn--sple-hpa.example", true},
        {u"127.0.0.1", true},
        {u"127.0.0.+1", false},
        {u"10.0.0.1", true},
        {u"10.0.0.2", false},
        {u"x.10.0.0.2", false},
        {u"m\u00fcnchen.example", false}, // hosts reach Contains in ASCII form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hosts.Contains(c.host), c.publisher) << Narrow(c.host);
    }
}

// A wrapped keyword address whose cut is no web address of the publisher's hands nothing over,
// and says why.
TEST(PublisherHosts, ACutThatIsNoAddressHandsNothingOver) {
    const PublisherHosts hosts = Publisher();
    const struct {
        std::u16string_view url;
        std::string_view why;
    } cases[] = {
        {u"x-foo:playgame http://127.0.0.1:47810 .publisher.co.uk/",
         "is no address the engines would load"},
        {u"x-foo:playgame http://127.0.0.1:47810\uff0f.publisher.co.uk/",
         "is no address the engines would load"},
        {u"x-foo:playgame http://127.0.0.1%2F.publisher.co.uk/",
         "is no address the engines would load"},
        {u"http://127.0.0.+1:47810/game/play.htm?playgame=1", "is not on the publisher's hosts"},
        {u"x-wrap:playgame", "is no web address"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(GameAddress(CDuiString(c.url), hosts, &why).has_value()) << Narrow(c.url);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(GameAddress(CDuiString(u"x-foo:playgame http://0x7f.1:47810/game"), hosts),
              std::optional(CDuiString(u"http://0x7f.1:47810/game")));
}

} // namespace
