#include "kit/address/DomainToAscii.h"
#include "kit/address/Punycode.h"
#include "kit/address/UrlReading.h"
#include "kit/string/Utf.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct ReadingCase {
    std::u16string_view url;
    std::u16string_view host; // what the engines read; "-" when they refuse the address
    std::optional<std::uint16_t> port = std::nullopt;
};

// Cases where a careless reading and the engines' part ways; the differential test
// (tests/address/) holds the many more.
TEST(AddressReading, ReadsHostsAsTheEnginesDo) {
    const ReadingCase cases[] = {
        // IPv4 in every spelling the rules take, and names that only look like one
        {u"http://127.0.0.1:47810/", u"127.0.0.1", 47810},
        {u"http://0x7f.1/", u"127.0.0.1"},
        {u"http://0177.0.0.1/", u"127.0.0.1"},
        {u"http://2130706433/", u"127.0.0.1"},
        {u"http://127.1/", u"127.0.0.1"},
        {u"http://127.0.0.1./", u"127.0.0.1"},
        {u"http://%31%32%37.0.0.1/", u"127.0.0.1"},
        {u"http://\uff11\uff12\uff17.0.0.1/", u"127.0.0.1"},
        {u"http://127.0.0.+1:47810/", u"127.0.0.+1", 47810},
        {u"http://127.+1/", u"127.+1"},
        {u"http://0x7f.+1/", u"0x7f.+1"},
        {u"http://127.0.0.+0x1/", u"127.0.0.+0x1"},
        {u"http://256.0.0.1/", u"-"},
        {u"http://1.2.3.4.5/", u"-"},
        {u"http://09.1/", u"-"},
        {u"http://example.0x/", u"-"},
        // IPv6
        {u"http://[0:0:0:0:0:0:0:1]/", u"[::1]"},
        {u"http://[::ffff:127.0.0.1]/", u"[::ffff:7f00:1]"},
        {u"http://[1:0:0:2:0:0:0:3]/", u"[1:0:0:2::3]"},
        {u"http://[1::2::3]/", u"-"},
        {u"http://[::1/", u"-"},
        // where the host ends, and what it may not hold
        {u"http://pub.example\\@evil.example/?client=1", u"pub.example"},
        {u"http://evil.example#@pub.example/", u"evil.example"},
        {u"http://pub.example@evil.example/", u"evil.example"},
        {u"http://evil.example .pub.example/", u"-"},
        {u"http://evil.example\uff0f.pub.example/", u"-"},
        {u"http://evil.example%2F.pub.example/", u"-"},
        {std::u16string_view(u"http://evil.example\0.pub.example/", 33), u"-"},
        {u"http://evil.example%00.pub.example/", u"-"},
        {u"http://a|b/", u"-"},
        {u"http://user@/", u"-"},
        {u"http:///", u"-"},
        {u"http://pub.example:65536/", u"-"},
        {u"http://pub.example:80/", u"pub.example"},
        {u" \thttp://Pub.\nExample/ ", u"pub.example"},
        // internationalised names in their ASCII form
        {u"https://b\u00fccher.com/", u"xn--bcher-kva.com"},
        {u"https://XN--BCHER-KVA.com/", u"xn--bcher-kva.com"},
        {u"https://M\u00dcNCHEN.example/", u"xn--mnchen-3ya.example"},
        {u"https://%C3%BC.example/", u"xn--tda.example"},
        {u"https://fa\u00df.de/", u"xn--fa-hia.de"},
        {u"https://\u6e38\u620f\u3002\u4e2d\u56fd/", u"xn--unup4y.xn--fiqs8s"},
        {u"https://\uff50\uff55\uff42.example/", u"pub.example"},
        {u"https://xn--zz.example/", u"-"},
        {u"https://xn--.example/", u"-"},
        // names this reading does not map are refused, not guessed
        {u"https://\u0130.example/", u"-"},
        {u"https://a\u0301.example/", u"-"},
        {u"https://a\u00adb.example/", u"-"},
        // other schemes
        {u"mcx-test://Open:99/x", u"Open", 99},
        {u"mailto:someone@pub.example", u""},
        {u"file://localhost/etc/passwd", u""},
        {u"x-foo://a b/", u"-"},
        {u"//pub.example/", u"-"},
    };
    for (const ReadingCase& c : cases) {
        const std::string text = kit::Utf16ToUtf8(c.url);
        const auto url = kit::ReadUrl(c.url);
        if (c.host == u"-") {
            EXPECT_FALSE(url.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(url.has_value()) << text;
        EXPECT_EQ(kit::Utf16ToUtf8(url->host.value_or(u"")), kit::Utf16ToUtf8(c.host)) << text;
        EXPECT_EQ(url->port, c.port) << text;
    }
}

TEST(AddressReading, PunycodeFollowsTheSamplesOfItsDefinition) {
    const std::pair<std::u32string_view, std::u16string_view> cases[] = {
        {U"b\u00fccher", u"bcher-kva"},
        {U"m\u00fcnchen", u"mnchen-3ya"},
        {U"\u4ed6\u4eec\u4e3a\u4ec0\u4e48\u4e0d\u8bf4\u4e2d\u6587", u"ihqwcrb4cv8a8dqg056pqjye"},
        {U"\u043f\u043e\u0447\u0435\u043c\u0443\u0436\u0435\u043e\u043d\u0438\u043d\u0435"
         U"\u0433\u043e\u0432\u043e\u0440\u044f\u0442\u043f\u043e\u0440\u0443\u0441\u0441"
         U"\u043a\u0438",
         u"b1abfaaepdrnnbgefbadotcwatmq2g4l"},
    };
    for (const auto& [label, encoded] : cases) {
        EXPECT_EQ(kit::PunycodeEncode(label), std::u16string(encoded)) << kit::Utf16ToUtf8(encoded);
        EXPECT_EQ(kit::PunycodeDecode(encoded), std::u32string(label)) << kit::Utf16ToUtf8(encoded);
    }
    EXPECT_FALSE(kit::PunycodeDecode(u"zz").has_value());
    EXPECT_FALSE(kit::PunycodeDecode(u"\u00fc-abc").has_value());
    EXPECT_FALSE(kit::PunycodeDecode(u"99999999999999").has_value());
}

TEST(AddressReading, ADomainWithNothingInItHasNoAsciiForm) {
    EXPECT_FALSE(kit::DomainToAscii(u"").has_value());
    EXPECT_EQ(kit::DomainToAscii(u"Pub.Example"), std::u16string(u"pub.example"));
}

} // namespace
