// The public suffix algorithm on a few rules of its own: plain, wildcard and exception rules.
#include "app/PublicSuffixRules.h"
#include "kit/string/Utf.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kRules = "// a comment line\n"
                                    "com\n"
                                    "CO.UK and text after whitespace\r\n"
                                    "\n"
                                    "   indented.example\n"
                                    "jp\n"
                                    "kyoto.jp\n"
                                    "*.ck\n"
                                    "!www.ck\n"
                                    "!com\n"
                                    "a.www.ck\n"
                                    ".leading.example\n"
                                    "a.*.bad\n"
                                    "empty..example\n"
                                    "!";

std::string Narrow(std::u16string_view text) {
    return kit::Utf16ToUtf8(text);
}

TEST(PublicSuffixRules, FindTheRegistrableDomainByTheirOwnRules) {
    const PublicSuffixRules rules(kRules);
    const struct {
        std::u16string_view host;
        std::u16string_view domain; // empty: none
    } cases[] = {
        {u"www.example.com", u"example.com"},
        {u"com", u""},
        {u"a.b.co.uk", u"b.co.uk"},
        {u"co.uk", u""},
        {u"x.indented.example", u"indented.example"}, // an indented line is blank
        {u"a.kyoto.jp", u"a.kyoto.jp"},               // the rule with the most labels
        {u"kyoto.jp", u""},
        {u"b.ck", u""},
        {u"a.b.ck", u"a.b.ck"},
        {u"www.ck", u"www.ck"},
        {u"x.www.ck", u"www.ck"},
        {u"b.a.www.ck", u"www.ck"}, // the exception prevails over the longer rule
        {u"x.leading.example", u"x.leading.example"},
        {u"a.b.bad", u"b.bad"},
        {u"www.example.net", u"example.net"}, // the implicit "*" rule
        {u"Www.Example.Com", u"example.com"},
        {u"a.co.uk.", u"a.co.uk."},
        {u"co.uk.", u""},
        {u"a.", u""},
        {u".", u""},
        {u"a..example.com", u""},
        {u"example..com", u""},
        {u".example.com", u""},
        {u"a.b\xD800.com", u"b\xD800.com"}, // the host's own text, even a lone surrogate
        {u"a.b\u00E9.com", u"b\u00E9.com"},
        {u"\u00C9.\u00C9.com", u"\u00C9.com"}, // only ASCII letters change case
        {u"a*.com", u"a*.com"},
        {u"192.168.0.1", u""},
        {u"localhost", u""},
    };
    for (const auto& c : cases) {
        const auto domain = rules.RegistrableDomain(c.host);
        EXPECT_EQ(Narrow(domain.value_or(u"")), Narrow(c.domain)) << Narrow(c.host);
        EXPECT_EQ(domain.has_value(), !c.domain.empty()) << Narrow(c.host);
    }
}

TEST(PublicSuffixRules, WithoutRulesOnlyTheImplicitOneHolds) {
    const PublicSuffixRules rules("");
    EXPECT_EQ(rules.RegistrableDomain(u"www.example.co.uk"), u"co.uk");
    EXPECT_EQ(rules.RegistrableDomain(u"co.uk"), u"co.uk");
    EXPECT_FALSE(rules.RegistrableDomain(u"uk"));
}

TEST(PublicSuffixRules, AVeryLongHostIsAnsweredByItsRightmostLabels) {
    const PublicSuffixRules rules(kRules);
    std::u16string host;
    constexpr int kLabels = 200000;
    for (int i = 0; i < kLabels; ++i) {
        host += u"a.";
    }
    EXPECT_EQ(rules.RegistrableDomain(host + u"kyoto.jp"), u"a.kyoto.jp");
    EXPECT_FALSE(rules.RegistrableDomain(host + u".kyoto.jp"));
    EXPECT_EQ(rules.RegistrableDomain(std::u16string(kLabels, u'x') + u".com"),
              std::u16string(kLabels, u'x') + u".com");
}

} // namespace
