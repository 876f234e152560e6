#include "kit/builder/WindowLayout.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/core/CPaintManagerUI.h"
#include "support/RecordingBrowserHost.h"
#include "support/SkinFiles.h"

#include <gtest/gtest.h>

using kit::RECT;

namespace {

class BrowserControlTest : public testing::Test {
protected:
    kit::CWebBrowserUI* Load(std::string_view xml) {
        kit::CDialogBuilder builder;
        EXPECT_TRUE(kit::LoadLayout(manager, Bytes(xml), builder)) << builder.GetLastError();
        return dynamic_cast<kit::CWebBrowserUI*>(manager.FindControl(u"WebBrowser"));
    }

    RecordingBrowserHost host;
    kit::CPaintManagerUI manager;
};

} // namespace

TEST_F(BrowserControlTest, CreatedAtTheFirstLayoutPassThenOpensBlankAndTheHomePage) {
    const auto layout = ReadSkinFile("loginWebWnd.xml");
    auto* browser = Load(std::string(layout.begin(), layout.end()));
    ASSERT_NE(browser, nullptr);
    browser->SetHomePage(kit::CDuiString(u"http://127.0.0.1:47810/client/login.shtml"));
    EXPECT_TRUE(host.log.calls.empty()) << "nothing before the first positioning";
    manager.SetClientSize({576, 355});
    manager.UpdateLayout();
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{
                                  "create {8856F961-340A-11D0-A96B-00C04FD705A2}",
                                  "pos 0,0,576,355",
                                  "show",
                                  "navigate about:blank",
                                  "navigate http://127.0.0.1:47810/client/login.shtml",
                              }));
    // Later passes only move it.
    host.log.calls.clear();
    manager.SetClientSize({600, 400});
    manager.UpdateLayout();
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"pos 0,0,600,400"}));
    browser->Refresh2(3);
    EXPECT_EQ(host.log.calls.back(), "refresh 3");
    EXPECT_EQ(host.attempts, 1);
}

TEST_F(BrowserControlTest, WithoutAHomePageOrAutomaticNavigationNothingIsOpened) {
    for (const char* xml :
         {R"(<Window><WebBrowser name="WebBrowser" autonavi="true"/></Window>)",
          R"(<Window><WebBrowser name="WebBrowser" homepage="http://a.test/"/></Window>)"}) {
        host.log.calls.clear();
        kit::CPaintManagerUI window;
        kit::CDialogBuilder builder;
        kit::LoadLayout(window, Bytes(xml), {10, 10}, builder);
        for (const auto& call : host.log.calls) {
            EXPECT_FALSE(call.starts_with("navigate")) << xml << ": " << call;
        }
    }
}

TEST_F(BrowserControlTest, CreationIsTriedOnceAndAFailureLeavesTheControlEmpty) {
    host.refuse = true;
    auto* browser = Load(
        R"(<Window><WebBrowser name="WebBrowser" clsid="Nope.Nothing" autonavi="true"/></Window>)");
    browser->SetHomePage(kit::CDuiString(u"http://a.test/"));
    for (int size = 10; size < 40; size += 10) {
        manager.SetClientSize({size, size});
        manager.UpdateLayout();
    }
    EXPECT_EQ(host.attempts, 1);
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"create Nope.Nothing"}));
    EXPECT_EQ(browser->GetBrowser(), nullptr);
    browser->Refresh2(3); // nothing to refresh, and no harm
}

TEST_F(BrowserControlTest, EventHandlerIgnoresNullAndRepeats) {
    auto* browser = Load(R"(<Window><WebBrowser name="WebBrowser"/></Window>)");
    auto* handler = reinterpret_cast<kit::CWebBrowserEventHandler*>(&host);
    browser->SetWebBrowserEventHandler(handler);
    browser->SetWebBrowserEventHandler(nullptr);
    EXPECT_EQ(browser->GetWebBrowserEventHandler(), handler);
}
