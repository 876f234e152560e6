// The launcher's own pages: what they say, what they offer, and that they render on older engines.
#include "app/LauncherPages.h"

#include <gtest/gtest.h>

namespace {

TEST(LauncherPages, TheFailurePageEscapesTheAddressAndOffersOnlyWebAddressesAgain) {
    const kit::CDuiString page = LauncherPages().LoadFailurePage(
        kit::CDuiString(u"https://publisher.com/?\"><script>x</script>"),
        kit::LoadFailureKind::Network, 0x00FF00);
    EXPECT_LT(page.Find(u"<script>x", 0), 0);
    EXPECT_GE(page.Find(u"&quot;&gt;&lt;script&gt;", 0), 0);
    EXPECT_GE(page.Find(u"background:#00ff00", 0), 0);
    EXPECT_GE(page.Find(u"重试", 0), 0);
    const kit::CDuiString odd = LauncherPages().LoadFailurePage(
        kit::CDuiString(u"javascript:alert(1)"), kit::LoadFailureKind::Network, 0);
    EXPECT_LT(odd.Find(u"href", 0), 0);
}

// The WebBrowser control's older document modes know neither flex boxes nor web fonts by name
// only: the pages centre with a table and name a generic family last.
TEST(LauncherPages, UseOnlyLayoutEveryEngineKnows) {
    const LauncherPages pages;
    for (const kit::CDuiString& page : {pages.LoadFailurePage(kit::CDuiString(u"http://a.test/"),
                                                              kit::LoadFailureKind::Network, 0),
                                        pages.LoadFailurePage(kit::CDuiString(u"https://a.test/"),
                                                              kit::LoadFailureKind::Certificate, 0),
                                        pages.RetryPage(kit::CDuiString(u"http://a.test/game"))}) {
        EXPECT_LT(page.Find(u"flex", 0), 0) << page.ToUtf8();
        EXPECT_LT(page.Find(u"grid", 0), 0) << page.ToUtf8();
        EXPECT_GE(page.Find(u"<table", 0), 0) << page.ToUtf8();
        EXPECT_GE(page.Find(u",sans-serif", 0), 0) << page.ToUtf8();
    }
}

TEST(LauncherPages, TheRetryPageOffersTheAddressEscaped) {
    const kit::CDuiString page =
        LauncherPages().RetryPage(kit::CDuiString(u"http://a.test/game?a=1&b=\"2\""));
    EXPECT_GE(page.Find(u"href=\"http://a.test/game?a=1&amp;b=&quot;2&quot;\"", 0), 0);
    EXPECT_GE(page.Find(u"重新加载", 0), 0);
}

} // namespace
