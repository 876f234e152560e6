// The registrable domain of a host, by this build's implementation and by the list compiled in.
#include "app/RegistrableDomain.h"
#include "app/PublicSuffixRules.h"
#include "kit/string/Utf.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const struct {
    std::u16string_view host;
    std::u16string_view domain; // empty: none
} kCases[] = {
    {u"www.example.com", u"example.com"},
    {u"example.com", u"example.com"},
    {u"a.b.example.co.uk", u"example.co.uk"},
    {u"example.co.uk", u"example.co.uk"},
    {u"co.uk", u""},
    {u"com", u""},
    {u"foo.github.io", u"foo.github.io"}, // the list's private section
    {u"a.foo.github.io", u"foo.github.io"},
    {u"github.io", u""},
    {u"b.ck", u""}, // *.ck
    {u"a.b.ck", u"a.b.ck"},
    {u"www.ck", u"www.ck"}, // !www.ck
    {u"x.www.ck", u"www.ck"},
    {u"a.b.c.kawasaki.jp", u"b.c.kawasaki.jp"},         // *.kawasaki.jp
    {u"a.city.kawasaki.jp", u"city.kawasaki.jp"},       // !city.kawasaki.jp
    {u"www.example.unknowntld", u"example.unknowntld"}, // the implicit "*" rule
    {u"a.b.\u4e2d\u56fd", u"b.\u4e2d\u56fd"},           // a Unicode rule
    {u"WWW.Example.CO.UK", u"example.co.uk"},
    {u"www.example.com.", u"example.com."},
    {u"127.0.0.1", u""},
    {u"0.1", u""},
    {u"[::1]", u""},
    {u"localhost", u""},
    {u"example", u""},
    {u"", u""},
};

void ExpectTheTable(
    const std::function<std::optional<std::u16string>(std::u16string_view)>& registrableDomain) {
    for (const auto& c : kCases) {
        const auto domain = registrableDomain(c.host);
        EXPECT_EQ(kit::Utf16ToUtf8(domain.value_or(u"")), kit::Utf16ToUtf8(c.domain))
            << kit::Utf16ToUtf8(c.host);
        EXPECT_EQ(domain.has_value(), !c.domain.empty()) << kit::Utf16ToUtf8(c.host);
    }
}

TEST(RegistrableDomain, IsTheHostsNameUnderItsPublicSuffix) {
    ExpectTheTable(RegistrableDomain);
}

TEST(RegistrableDomain, IsTheSameByTheListCompiledIn) {
    ExpectTheTable([](std::u16string_view host) {
        return PublicSuffixRules::BuiltIn().RegistrableDomain(host);
    });
}

} // namespace
