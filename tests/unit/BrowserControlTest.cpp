#include "app/LauncherPages.h"
#include "kit/builder/WindowLayout.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/Shell.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "platform/headless/RecordingBrowserHost.h"
#include "support/Installed.h"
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

    headless::RecordingBrowserHost host;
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
                                  "no fullscreen",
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

// A window sized from its layout is laid out before its own set-up gives the control its page
// (on Windows the first size comes during creation): the page given then is still opened, once.
TEST_F(BrowserControlTest, AHomePageGivenAfterTheViewWasMadeIsOpenedOnce) {
    const auto layout = ReadSkinFile("playGameWindow.xml");
    auto* browser = Load(std::string(layout.begin(), layout.end()));
    ASSERT_NE(browser, nullptr);
    manager.SetClientSize({1000, 700});
    manager.UpdateLayout();
    ASSERT_FALSE(host.log.calls.empty()) << "made at the first layout pass";
    host.log.calls.clear();
    browser->SetHomePage(kit::CDuiString(u"http://127.0.0.1:47810/game/play.html?client=1"));
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{
                                  "navigate about:blank",
                                  "navigate http://127.0.0.1:47810/game/play.html?client=1",
                              }));
    host.log.calls.clear();
    browser->SetHomePage(kit::CDuiString(u"http://127.0.0.1:47810/other.html"));
    EXPECT_TRUE(host.log.calls.empty()) << "the home page is opened once";
}

namespace {

// A window that only holds a paint manager, as a kit window does.
class ManagerWindow final : public kit::IWindowReceiver {
public:
    void OnNativeCreated(kit::HWND window) override { manager.Init(window); }
    kit::LRESULT OnNativeMessage(kit::UINT, kit::WPARAM, kit::LPARAM) override { return 0; }
    void OnNativePaint(kit::IPainter&, const kit::RECT&) override {}

    kit::CPaintManagerUI manager;
};

// A browser control in a window whose first frame has not reached the screen yet.
class BrowserInAWindowTest : public testing::Test {
protected:
    void SetUp() override {
        windows.HoldFirstFrames(true);
        window = windows.CreateNativeWindow(receiver, nullptr, kit::CDuiString(u"page"), 0, 0,
                                            {0, 0, 100, 100});
        ASSERT_NE(window, nullptr);
    }
    // The window goes while its receiver and the browser host still exist.
    void TearDown() override {
        if (window != nullptr && windows.IsWindow(window)) {
            windows.DestroyWindow(window);
        }
    }

    kit::CWebBrowserUI* Load(std::string_view xml) {
        kit::CDialogBuilder builder;
        EXPECT_TRUE(kit::LoadLayout(receiver.manager, Bytes(xml), builder))
            << builder.GetLastError();
        auto* control =
            dynamic_cast<kit::CWebBrowserUI*>(receiver.manager.FindControl(u"WebBrowser"));
        if (control != nullptr) {
            control->SetHomePage(kit::CDuiString(u"http://a.test/"));
        }
        return control;
    }
    void LayOut(kit::SIZE size) {
        receiver.manager.SetClientSize(size);
        receiver.manager.UpdateLayout();
    }

    headless::HeadlessWindowSystem windows;
    headless::RecordingBrowserHost host;
    ManagerWindow receiver;
    kit::HWND window = nullptr;
};

constexpr char kAutoBrowser[] =
    R"(<Window><WebBrowser name="WebBrowser" autonavi="true"/></Window>)";

} // namespace

// The window's first frame never waits for the web engine: the view is made right after it, where
// the control is then, and opens its pages from there.
TEST_F(BrowserInAWindowTest, TheViewIsMadeAfterTheWindowsFirstFrameWhereTheControlIsThen) {
    kit::CWebBrowserUI* browser = Load(kAutoBrowser);
    ASSERT_NE(browser, nullptr);
    LayOut({100, 100});
    LayOut({300, 200});
    EXPECT_TRUE(host.log.calls.empty()) << "nothing before the first frame";
    EXPECT_EQ(browser->GetBrowser(), nullptr);
    browser->Navigate2(kit::CDuiString(u"http://a.test/early")); // no view yet: goes nowhere
    windows.ShowFirstFrame(window);
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{
                                  "create {8856F961-340A-11D0-A96B-00C04FD705A2}",
                                  "no fullscreen",
                                  "pos 0,0,300,200",
                                  "show",
                                  "navigate about:blank",
                                  "navigate http://a.test/",
                              }));
    EXPECT_NE(browser->GetBrowser(), nullptr);
    // Made once: later frames and passes only move it.
    host.log.calls.clear();
    windows.ShowFirstFrame(window);
    LayOut({320, 200});
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"pos 0,0,320,200"}));
    EXPECT_EQ(host.attempts, 1);
}

TEST_F(BrowserInAWindowTest, AControlThatGoesBeforeTheFirstFrameMakesNothing) {
    ASSERT_NE(Load(kAutoBrowser), nullptr);
    LayOut({100, 100});
    // A new tree takes the old one's place, and the old control with it.
    EXPECT_EQ(Load(R"(<Window><Label name="empty"/></Window>)"), nullptr);
    LayOut({100, 100});
    windows.ShowFirstFrame(window);
    EXPECT_TRUE(host.log.calls.empty());
    EXPECT_EQ(host.attempts, 0);
}

TEST_F(BrowserInAWindowTest, AControlToldToCreateAtOnceDoesNotWait) {
    ASSERT_NE(Load(R"(<Window><WebBrowser name="WebBrowser" delaycreate="false"/></Window>)"),
              nullptr);
    EXPECT_EQ(host.attempts, 1);
}

// The engine is given an address only where it reads the host the policies approved: a QUrl
// reads "127.0.0.+1" as 127.0.0.1 and refuses a backslash before '@'.
TEST_F(BrowserControlTest, OpensOnlyWhereTheEngineReadsTheApprovedHost) {
    host.engineHost = [](const kit::CDuiString& url) -> std::optional<std::u16string> {
        if (url.Find(u"\\", 0) >= 0) {
            return std::nullopt;
        }
        return url.Find(u"127.0.0.+1", 0) >= 0 ? u"127.0.0.1"
                                               : kit::ParseWebAddress(url.View())->host;
    };
    auto* browser = Load(R"(<Window><WebBrowser name="WebBrowser" autonavi="true"/></Window>)");
    ASSERT_NE(browser, nullptr);
    browser->SetHomePage(kit::CDuiString(u"http://127.0.0.+1:47810/"));
    manager.SetClientSize({100, 100});
    manager.UpdateLayout();
    EXPECT_EQ(host.log.calls.back(), "navigate about:blank") << "the home page is not opened";
    browser->Navigate2(kit::CDuiString(u"http://pub.example\\@evil.example/"));
    EXPECT_EQ(host.log.calls.back(), "navigate about:blank");
    browser->Navigate2(kit::CDuiString(u"http://127.0.0.1:47810/"));
    EXPECT_EQ(host.log.calls.back(), "navigate http://127.0.0.1:47810/");
    EXPECT_EQ(kit::EngineDisagreement(kit::CDuiString(u"http://127.0.0.+1/")),
              std::optional<std::string>("the engine reads the host \"127.0.0.1\" in "
                                         "\"http://127.0.0.+1/\", not \"127.0.0.+1\""));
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

namespace {

// A handler that notes each operation it is called with, and answers as told.
class NotingHandler final : public kit::CWebBrowserEventHandler {
public:
    void BeforeNavigate2(kit::BrowserFrame* frame, kit::CDuiString& url, int& /*flags*/,
                         kit::CDuiString& /*target*/, std::vector<std::uint8_t>& /*post*/,
                         kit::CDuiString& /*headers*/, kit::VARIANT_BOOL& cancel) override {
        notes.push_back("before " + url.ToUtf8() + (frame->topLevel ? " main" : " frame"));
        if (url.Find(u"stop", 0) >= 0) {
            cancel = kit::VARIANT_TRUE;
        }
    }
    void NavigateError(kit::BrowserFrame* /*frame*/, kit::CDuiString& url,
                       kit::CDuiString& /*target*/, int& status,
                       kit::VARIANT_BOOL& /*cancel*/) override {
        notes.push_back("error " + url.ToUtf8() + " " + std::to_string(status));
    }
    void NavigateComplete2(kit::BrowserFrame* /*frame*/, kit::CDuiString& url,
                           const char16_t* control) override {
        notes.push_back("complete " + url.ToUtf8() + " " + kit::CDuiString(control).ToUtf8());
    }
    void NewWindow3(kit::BrowserFrame** /*frame*/, kit::VARIANT_BOOL& cancel,
                    std::uint32_t /*flags*/, const kit::CDuiString& from,
                    const kit::CDuiString& url) override {
        notes.push_back("new window " + url.ToUtf8() + " from " + from.ToUtf8());
        if (url.Find(u"stop", 0) >= 0) {
            cancel = kit::VARIANT_TRUE;
        }
    }
    void CommandStateChange(long command, kit::VARIANT_BOOL enable) override {
        notes.push_back("command " + std::to_string(command) + " " + std::to_string(enable));
    }
    kit::HRESULT TranslateAccelerator(const kit::BrowserKey* key, const void* /*group*/,
                                      std::uint32_t /*id*/) override {
        notes.push_back("key " + std::to_string(key->key));
        return key->key == 'T' ? kit::S_OK : kit::S_FALSE;
    }
    kit::HRESULT Download(const kit::BrowserDownload* download, const kit::CDuiString& /*headers*/,
                          const kit::CDuiString& /*redirect*/, std::uint32_t /*page*/) override {
        notes.push_back("download " + download->url.ToUtf8());
        return kit::S_OK;
    }

    std::vector<std::string> notes;
};

class RecordingDiagnostics final : public kit::IDiagnostics {
public:
    void Report(std::string_view category, kit::DiagnosticLevel,
                std::string_view message) override {
        warnings.push_back(std::string(category) + ": " + std::string(message));
    }
    std::vector<std::string> warnings;
};

class RecordingShell final : public kit::IShell {
public:
    void Open(const kit::CDuiString& address) override { opened.push_back(address.ToUtf8()); }
    std::vector<std::string> opened;
};

// A laid-out browser control whose web view reports as the engine would.
class BrowserEventsTest : public BrowserControlTest {
protected:
    void SetUp() override {
        control = Load(R"(<Window><WebBrowser name="WebBrowser" autonavi="true"/></Window>)");
        ASSERT_NE(control, nullptr);
        control->SetHomePage(kit::CDuiString(u"http://a.test/home"));
        control->SetWebBrowserEventHandler(&handler);
        manager.SetClientSize({100, 100});
        manager.UpdateLayout();
    }
    headless::RecordingBrowserHost::Browser& Page() { return headless::RecordedBrowser(manager); }

    kit::CWebBrowserUI* control = nullptr;
    NotingHandler handler;
    Installed<RecordingShell> shell;
    Installed<LauncherPages> pages;
};

} // namespace

TEST_F(BrowserEventsTest, NavigationsAskTheHandlerWhichMayCancelThem) {
    EXPECT_TRUE(Page().RequestNavigation(u"http://a.test/page"));
    EXPECT_TRUE(Page().RequestNavigation(u"http://ads.test/frame", false));
    EXPECT_FALSE(Page().RequestNavigation(u"http://a.test/stop"));
    EXPECT_EQ(handler.notes, (std::vector<std::string>{"before http://a.test/page main",
                                                       "before http://ads.test/frame frame",
                                                       "before http://a.test/stop main"}));
}

TEST_F(BrowserControlTest, WithoutAHandlerEveryNavigationGoesOn) {
    auto* bare = Load(R"(<Window><WebBrowser name="WebBrowser"/></Window>)");
    ASSERT_NE(bare, nullptr);
    manager.SetClientSize({10, 10});
    manager.UpdateLayout();
    EXPECT_TRUE(headless::RecordedBrowser(manager).RequestNavigation(u"http://a.test/stop"));
    EXPECT_TRUE(headless::RecordedBrowser(manager).Events().OnContextMenu({1, 1}))
        << "the view's own menu, with nobody to answer for the host";
}

TEST_F(BrowserEventsTest, ALoadedDocumentIsStyledThenReportedWithTheControlName) {
    EXPECT_FALSE(host.log.scrollBars) << "the control's pages have no scroll bars";
    ASSERT_TRUE(Page().Load(u"http://a.test/page"));
    ASSERT_EQ(host.log.scripts.size(), 1u);
    EXPECT_NE(host.log.scripts[0].find("overflow='hidden'"), std::string::npos);
    EXPECT_NE(host.log.scripts[0].find("border='none'"), std::string::npos);
    EXPECT_EQ(handler.notes.back(), "complete http://a.test/page WebBrowser");
}

TEST_F(BrowserEventsTest, ANavigationCompletesWhenItsDocumentIsInPlace) {
    ASSERT_TRUE(Page().RequestNavigation(u"http://a.test/slow"));
    Page().Events().OnCommitted(kit::CDuiString(u"http://a.test/slow"));
    EXPECT_EQ(handler.notes.back(), "complete http://a.test/slow WebBrowser");
    EXPECT_TRUE(host.log.scripts.empty()) << "styled once everything has come";
    Page().Events().OnLoaded(kit::CDuiString(u"http://a.test/slow"));
    EXPECT_EQ(host.log.scripts.size(), 1u);
    EXPECT_EQ(handler.notes.size(), 2u) << "no second completion";
}

TEST_F(BrowserEventsTest, EachNewTitleIsSentToTheWindowOnce) {
    struct Notes final : kit::INotifyUI {
        void Notify(kit::TNotifyUI& msg) override { types.push_back(msg.sType.ToUtf8()); }
        std::vector<std::string> types;
    } notes;
    manager.AddNotifier(&notes);
    for (const char16_t* title : {u"One", u"One", u"", u"Two"}) {
        Page().SetTitle(title);
    }
    EXPECT_EQ(notes.types, std::vector<std::string>(3, "titlechanged"));
    EXPECT_EQ(control->GetTitle(), kit::CDuiString(u"Two"));
    manager.RemoveNotifier(&notes);
}

TEST_F(BrowserEventsTest, FailuresHistoryKeysAndDownloadsReachTheHandler) {
    Page().Events().OnLoadFailed(kit::CDuiString(u"http://a.test/gone"), -105,
                                 kit::LoadFailureKind::Network);
    Page().Events().OnHistoryChanged(kit::HistoryStep::Back, true);
    Page().Events().OnHistoryChanged(kit::HistoryStep::Forward, false);
    EXPECT_TRUE(Page().Events().OnKey({'T', 0, kit::CDuiString(u"t")})) << "the host took it";
    EXPECT_FALSE(Page().Events().OnKey({'A', 0, kit::CDuiString(u"a")})) << "left to the page";
    Page().Events().OnDownloadRequested({kit::CDuiString(u"http://a.test/f.zip"), {}, {}});
    EXPECT_EQ(handler.notes, (std::vector<std::string>{
                                 "error http://a.test/gone -105",
                                 "command " + std::to_string(kit::CSC_NAVIGATEBACK) + " -1",
                                 "command " + std::to_string(kit::CSC_NAVIGATEFORWARD) + " 0",
                                 "key 84",
                                 "key 65",
                                 "download http://a.test/f.zip",
                             }));
}

TEST(CancelFlag, AnyValueButFalseCancelsAsTheControlReadsIt) {
    const struct {
        kit::VARIANT_BOOL flag;
        bool cancels;
    } cases[] = {
        {kit::VARIANT_FALSE, false},
        {kit::VARIANT_TRUE, true},
        {1, true}, // TRUE, as much Win32 code writes it
        {2, true},
        {-2, true},
        {INT16_MAX, true},
        {INT16_MIN, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::IsCancelled(c.flag), c.cancels) << c.flag;
    }
}

namespace {

// Cancels everything it is asked about with the flag it was given.
class FlagWritingHandler final : public kit::CWebBrowserEventHandler {
public:
    explicit FlagWritingHandler(kit::VARIANT_BOOL flag) : m_flag(flag) {}
    void BeforeNavigate2(kit::BrowserFrame* /*frame*/, kit::CDuiString& /*url*/, int& /*flags*/,
                         kit::CDuiString& /*target*/, std::vector<std::uint8_t>& /*post*/,
                         kit::CDuiString& /*headers*/, kit::VARIANT_BOOL& cancel) override {
        cancel = m_flag;
    }
    void NavigateError(kit::BrowserFrame* /*frame*/, kit::CDuiString& /*url*/,
                       kit::CDuiString& /*target*/, int& /*status*/,
                       kit::VARIANT_BOOL& cancel) override {
        cancel = m_flag;
    }
    void NewWindow3(kit::BrowserFrame** /*frame*/, kit::VARIANT_BOOL& cancel,
                    std::uint32_t /*flags*/, const kit::CDuiString& /*from*/,
                    const kit::CDuiString& /*url*/) override {
        cancel = m_flag;
    }

private:
    kit::VARIANT_BOOL m_flag;
};

} // namespace

TEST_F(BrowserEventsTest, ACancelWrittenAsAnyTrueValueCancelsInEveryOperationThatTakesOne) {
    for (const kit::VARIANT_BOOL flag :
         {static_cast<kit::VARIANT_BOOL>(kit::VARIANT_TRUE), static_cast<kit::VARIANT_BOOL>(1)}) {
        FlagWritingHandler cancelling(flag);
        control->SetWebBrowserEventHandler(&cancelling);
        host.log.calls.clear();
        shell->opened.clear();
        EXPECT_FALSE(Page().RequestNavigation(u"http://a.test/page")) << flag;
        Page().Events().OnLoadFailed(kit::CDuiString(u"http://a.test/gone"), -105,
                                     kit::LoadFailureKind::Network);
        EXPECT_TRUE(host.log.calls.empty()) << flag << ": no page of the control's, no retry";
        Page().Events().OnNewWindowRequested(kit::CDuiString(u"http://pay.test/"),
                                             kit::CDuiString(u"http://a.test/home"), true);
        EXPECT_TRUE(shell->opened.empty()) << flag;
        control->SetWebBrowserEventHandler(&handler);
    }
}

TEST_F(BrowserEventsTest, APagesCloseRequestGoesToTheWindowAndTheViewKeepsItsPage) {
    struct Notes final : kit::INotifyUI {
        void Notify(kit::TNotifyUI& msg) override { types.push_back(msg.sType.ToUtf8()); }
        std::vector<std::string> types;
    } notes;
    manager.AddNotifier(&notes);
    host.log.calls.clear();
    Page().Events().OnCloseRequested();
    EXPECT_EQ(notes.types, std::vector<std::string>{"closerequested"});
    EXPECT_TRUE(host.log.calls.empty()) << "the view is neither hidden nor sent anywhere";
    manager.RemoveNotifier(&notes);
}

TEST_F(BrowserEventsTest, TheHandlersDefaultAnswerMeansNoContextMenu) {
    EXPECT_FALSE(Page().Events().OnContextMenu({5, 5}));
}

TEST_F(BrowserEventsTest, NewWindowsWithWebAddressesGoToTheUsersBrowser) {
    const struct {
        const char16_t* url;
        bool opened;
    } cases[] = {
        {u"http://pay.test/", true},
        {u"HTTPS://pay.test/", true},
        {u"http://pay.test/stop", false}, // the handler cancels it
        {u"mailto:a@b.test", true},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"httpx://pay.test/", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        shell->opened.clear();
        Page().Events().OnNewWindowRequested(kit::CDuiString(c.url),
                                             kit::CDuiString(u"http://a.test/home"), true);
        EXPECT_EQ(shell->opened.size(), c.opened ? 1u : 0u) << kit::CDuiString(c.url).ToUtf8();
    }
    EXPECT_EQ(handler.notes.front(), "new window http://pay.test/ from http://a.test/home");
}

TEST_F(BrowserEventsTest, PopupsNeedAClickAndAreFewAndABlankOneWaitsForItsAddress) {
    const kit::CDuiString from(u"http://a.test/home");
    EXPECT_FALSE(
        Page().Events().OnNewWindowRequested(kit::CDuiString(u"http://pay.test/"), from, false));
    EXPECT_TRUE(shell->opened.empty()) << "no click, no window";
    EXPECT_TRUE(Page().Events().OnNewWindowRequested(kit::CDuiString(u"about:blank"), from, true));
    Page().Events().OnNewWindowAddressed(kit::CDuiString(u"https://pay.test/checkout"), from);
    Page().Events().OnNewWindowAddressed(kit::CDuiString(u"smb://x/y"), from);
    EXPECT_EQ(shell->opened, std::vector<std::string>{"https://pay.test/checkout"});
    for (int i = 0; i < 30; ++i) {
        Page().Events().OnNewWindowRequested(kit::CDuiString(u"http://pay.test/"), from, true);
    }
    EXPECT_EQ(shell->opened.size(), kit::PopupLimiter::kPerMinute) << "a few a minute";
}

TEST_F(BrowserEventsTest, TheMainFrameStaysOnTheAllowedHosts) {
    control->SetHostFilter([](std::u16string_view name) { return name == u"a.test"; });
    EXPECT_TRUE(Page().RequestNavigation(u"http://a.test/next"));
    EXPECT_TRUE(Page().RequestNavigation(u"https://captcha.test/frame", false));
    EXPECT_FALSE(Page().RequestNavigation(u"https://stranger.test/", true, false));
    EXPECT_TRUE(shell->opened.empty()) << "a script's navigation goes nowhere";
    EXPECT_FALSE(Page().RequestNavigation(u"https://stranger.test/", true, true));
    EXPECT_FALSE(Page().RequestNavigation(u"mcx-test://open", true, true));
    EXPECT_FALSE(Page().RequestNavigation(u"mailto:help@a.test", false, true));
    EXPECT_EQ(shell->opened,
              (std::vector<std::string>{"https://stranger.test/", "mailto:help@a.test"}));
    handler.notes.clear();
    EXPECT_FALSE(Page().RequestNavigation(u"http://a.test/stop"))
        << "the handler still decides first";
}

// A view whose toolkit re-reads the engine's addresses (Qt's QUrl takes the name "127.0.0.+1" for
// 127.0.0.1) reads the engine's own address once the document is in place: the document stays only
// where the navigation policy would have let it go by that address.
TEST_F(BrowserEventsTest, ADocumentStaysOnlyWhereTheEnginesOwnAddressMayGo) {
    control->SetHostFilter([](std::u16string_view name) {
        return name == u"127.0.0.1" || name == u"a.test" || name.ends_with(u".a.test");
    });
    struct Case {
        const char16_t* reported;
        const char16_t* engine;
        bool userGesture;
        bool stays;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {u"http://127.0.0.1:47810/b.html", u"http://127.0.0.1:47810/b.html", false, true},
        {u"http://a.test/x", u"http://A.TEST./x", false, true},
        {u"http://127.0.0.1/", u"http://0x7f.0.0.1/", false, true},
        // Another host, but one the pages may go to, or another scheme on the same host.
        {u"http://127.0.0.1/", u"http://game.a.test/", false, true},
        {u"http://127.0.0.1/", u"https://127.0.0.1/", false, true},
        // A name the toolkit took for the publisher's address: a script's navigation goes nowhere,
        // a click leaves for the user's browser, with the engine's own address.
        {u"http://127.0.0.1:47810/b.html", u"http://127.0.0.+1:47810/b.html", false, false},
        {u"http://127.0.0.1:47810/b.html",
         u"http://127.0.0.+1:47810/b.html",
         true,
         false,
         {"http://127.0.0.+1:47810/b.html"}},
        {u"http://127.0.0.1/", u"http://0x7f.+1/", false, false},
        {u"http://127.0.0.1/", u"http://stranger.test/", true, false, {"http://stranger.test/"}},
        // What the engine says is no address at all.
        {u"http://127.0.0.1/", u"", true, false},
        {u"http://127.0.0.1/", u"http://evil.test%2F.a.test/", true, false},
    };
    for (const Case& c : cases) {
        const std::string name = kit::CDuiString(c.engine).ToUtf8();
        shell->opened.clear();
        handler.notes.clear();
        EXPECT_EQ(Page().ReadEngineAddress(c.reported, c.engine, c.userGesture), c.stays) << name;
        EXPECT_EQ(shell->opened, c.opened) << name;
        EXPECT_TRUE(handler.notes.empty()) << name << ": no navigation of the handler's";
    }
    Installed<RecordingDiagnostics> diagnostics;
    Page().ReadEngineAddress(u"http://127.0.0.1/b.html", u"http://127.0.0.+1/b.html");
    EXPECT_EQ(diagnostics->warnings,
              (std::vector<std::string>{
                  "microclient.web: the browser control WebBrowser shows nothing of "
                  "\"http://127.0.0.+1/b.html\": the engine is there, not at "
                  "\"http://127.0.0.1/b.html\" as reported"}));
}

TEST_F(BrowserEventsTest, AFailedLoadShowsTheControlsPageAndRetriesFurtherApart) {
    control->SetSeeThroughColour(0x00FF00);
    host.log.calls.clear();
    const kit::CDuiString gone(u"http://a.test/login");
    Page().Events().OnLoadFailed(gone, -102, kit::LoadFailureKind::Network);
    Page().Events().OnLoadFailed(gone, -102, kit::LoadFailureKind::Network);
    EXPECT_EQ(host.log.calls,
              (std::vector<std::string>{"html", "later http://a.test/login 5000", "html",
                                        "later http://a.test/login 10000"}));
    ASSERT_EQ(host.log.pages.size(), 2u);
    EXPECT_NE(host.log.pages[0].find("background:#00ff00"), std::string::npos);
    EXPECT_NE(host.log.pages[0].find("href=\"http://a.test/login\""), std::string::npos);
    // The page back: no retry is due any more, and the next failure starts again from the first.
    host.log.calls.clear();
    ASSERT_TRUE(Page().Load(u"http://a.test/login"));
    Page().Events().OnLoadFailed(gone, -102, kit::LoadFailureKind::Network);
    EXPECT_EQ(host.log.calls,
              (std::vector<std::string>{"later  0", "html", "later http://a.test/login 5000"}));
    // A certificate is never bypassed, nor tried again by itself; stopped loads show nothing.
    host.log.calls.clear();
    Page().Events().OnLoadFailed(gone, -202, kit::LoadFailureKind::Certificate);
    Page().Events().OnLoadFailed(gone, -3, kit::LoadFailureKind::Aborted);
    Page().Events().OnLoadFailed(gone, 404, kit::LoadFailureKind::Http);
    EXPECT_EQ(host.log.calls, std::vector<std::string>{"html"});
    EXPECT_NE(host.log.pages.back().find("证书"), std::string::npos);
}

TEST_F(BrowserEventsTest, APageOffTheScreenRaisesNoDialog) {
    EXPECT_FALSE(Page().Events().OnDialogRequested(kit::PageDialog::Alert).has_value());
}

TEST_F(BrowserEventsTest, ThePublishersPageGetsSoundAndThePointerButNoCamera) {
    control->SetHostFilter([](std::u16string_view name) { return name == u"a.test"; });
    const kit::CDuiString game(u"http://a.test/game");
    const kit::CDuiString stranger(u"https://ads.test/");
    kit::IBrowserEvents& events = Page().Events();
    EXPECT_TRUE(events.MayPlaySoundUnasked(game));
    EXPECT_FALSE(events.MayPlaySoundUnasked(stranger));
    EXPECT_TRUE(events.OnPermissionRequested(kit::PagePermission::PointerLock, game, true));
    EXPECT_FALSE(events.OnPermissionRequested(kit::PagePermission::PointerLock, game, false));
    EXPECT_FALSE(events.OnPermissionRequested(kit::PagePermission::PointerLock, stranger, true));
    EXPECT_FALSE(events.OnPermissionRequested(kit::PagePermission::Camera, game, true));
    // Fullscreen is a request of its own, which takes the window along.
    control->SetFullscreenAllowed(true);
    EXPECT_FALSE(events.OnPermissionRequested(kit::PagePermission::Fullscreen, game, true));
}

TEST_F(BrowserControlTest, FullscreenCoversTheWholeWindowWhereAllowedThenComesBack) {
    kit::CWebBrowserUI* control = Load(R"(<Window><VerticalLayout><Control height="30"/>
        <WebBrowser name="WebBrowser"/></VerticalLayout></Window>)");
    ASSERT_NE(control, nullptr);
    control->SetHostFilter([](std::u16string_view name) { return name == u"a.test"; });
    manager.SetClientSize({200, 100});
    manager.UpdateLayout();
    kit::IBrowserEvents& events = headless::RecordedBrowser(manager).Events();
    const kit::CDuiString game(u"http://a.test/game");
    host.log.calls.clear();

    EXPECT_FALSE(events.OnFullscreenRequested(true, game, true)) << "the login window's page";
    control->SetFullscreenAllowed(true);
    EXPECT_EQ(host.log.calls, std::vector<std::string>{"offer fullscreen"});
    host.log.calls.clear();
    EXPECT_FALSE(events.OnFullscreenRequested(true, kit::CDuiString(u"https://ads.test/"), true));
    EXPECT_FALSE(events.OnFullscreenRequested(true, game, false)) << "only from a click or key";
    EXPECT_TRUE(host.log.calls.empty());
    EXPECT_FALSE(control->IsFullscreen());

    EXPECT_TRUE(events.OnFullscreenRequested(true, game, true));
    EXPECT_TRUE(control->IsFullscreen());
    manager.SetClientSize({300, 150}); // the window grows to the screen
    manager.UpdateLayout();
    control->LeaveFullscreen(); // the window does not wait for the page's answer
    EXPECT_FALSE(control->IsFullscreen());
    EXPECT_TRUE(events.OnFullscreenRequested(false, game, false)) << "leaving is never refused";
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"pos 0,0,200,100", "pos 0,0,300,150",
                                                        "exit fullscreen", "pos 0,30,300,150"}));
    host.log.calls.clear();
    control->LeaveFullscreen();
    EXPECT_TRUE(host.log.calls.empty()) << "nothing to leave";
    // The page's own way out.
    EXPECT_TRUE(events.OnFullscreenRequested(true, game, true));
    EXPECT_TRUE(events.OnFullscreenRequested(false, game, false));
    EXPECT_FALSE(control->IsFullscreen());
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"pos 0,0,300,150", "pos 0,30,300,150"}));
}

TEST_F(BrowserEventsTest, ALostPageIsReloadedThriceThenOfferedAgainEscaped) {
    ASSERT_TRUE(Page().Load(u"http://a.test/game?a=1&b=\"2\""));
    host.log.calls.clear();
    for (int loss = 0; loss < 3; ++loss) {
        Page().Events().OnPageProcessGone();
    }
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"refresh 0", "refresh 0", "refresh 0"}));
    Page().Events().OnPageProcessGone();
    ASSERT_EQ(host.log.pages.size(), 1u);
    EXPECT_NE(host.log.pages[0].find("href=\"http://a.test/game?a=1&amp;b=&quot;2&quot;\""),
              std::string::npos)
        << host.log.pages[0];
    EXPECT_NE(host.log.pages[0].find("重新加载"), std::string::npos);
    // The retry page's own load is not the handler's business; the next data address is.
    handler.notes.clear();
    EXPECT_TRUE(Page().RequestNavigation(u"data:text/html;charset=UTF-8,retry"));
    EXPECT_TRUE(handler.notes.empty());
    EXPECT_FALSE(Page().RequestNavigation(u"data:text/html,other")) << "no page's own data";
    EXPECT_EQ(handler.notes.size(), 1u);
}

TEST(PageRecovery, ReloadsUpToThreeLossesInAMinute) {
    using namespace std::chrono_literals;
    using Action = kit::PageRecovery::Action;
    const kit::PageRecovery::Clock::time_point start{};
    const struct {
        std::chrono::seconds at;
        Action expected;
    } losses[] = {
        {0s, Action::Reload},      {10s, Action::Reload},
        {20s, Action::Reload},     {30s, Action::OfferRetry}, // four within a minute
        {65s, Action::OfferRetry}, // 10 s, 20 s, 30 s and 65 s are within a minute of 65 s
        {200s, Action::Reload},    // the old ones have gone out of the window
    };
    kit::PageRecovery recovery;
    for (const auto& loss : losses) {
        EXPECT_EQ(recovery.OnPageProcessGone(start + loss.at), loss.expected) << loss.at.count();
    }
}

TEST(BrowserHostInfo, NoBorderAndNoScrollBars) {
    kit::DocHostUiInfo info;
    info.cbSize = 0;
    info.dwFlags = 0x100;
    info.dwDoubleClick = 7;
    EXPECT_EQ(kit::CWebBrowserUI::AnswerHostInfo(&info), kit::S_OK);
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_EQ(info.dwFlags, 0x100u | kit::DOCHOSTUIFLAG_NO3DBORDER | kit::DOCHOSTUIFLAG_SCROLL_NO);
    EXPECT_EQ(info.dwDoubleClick, 0u);
    EXPECT_EQ(kit::CWebBrowserUI::AnswerHostInfo(nullptr), kit::E_INVALIDARG);
}

// Escape is the player's way out of a fullscreen page on every engine; elsewhere it is the page's.
TEST_F(BrowserControlTest, EscapeInFullscreenIsTheControlsOtherKeysAndOtherTimesThePages) {
    kit::CWebBrowserUI* control = Load(R"(<Window><WebBrowser name="WebBrowser"/></Window>)");
    ASSERT_NE(control, nullptr);
    control->SetHostFilter([](std::u16string_view name) { return name == u"a.test"; });
    control->SetFullscreenAllowed(true);
    manager.SetClientSize({200, 100});
    manager.UpdateLayout();
    kit::IBrowserEvents& events = headless::RecordedBrowser(manager).Events();
    const kit::BrowserKey escape{kit::kKeyEscape, kit::kNoModifier, {}};

    EXPECT_FALSE(events.OnKey(escape)) << "not in fullscreen: the page's";
    ASSERT_TRUE(events.OnFullscreenRequested(true, kit::CDuiString(u"http://a.test/game"), true));
    EXPECT_FALSE(events.OnKey({kit::kKeyA, kit::kNoModifier, kit::CDuiString(u"a")}));
    EXPECT_TRUE(control->IsFullscreen());
    host.log.calls.clear();
    EXPECT_TRUE(events.OnKey(escape)) << "taken: the page never sees it";
    EXPECT_FALSE(control->IsFullscreen());
    EXPECT_EQ(host.log.calls, (std::vector<std::string>{"exit fullscreen", "pos 0,0,200,100"}));
}

// The clipboard is no page's, the publisher's included: every engine asks and is refused.
TEST_F(BrowserControlTest, TheClipboardIsRefusedToEveryPage) {
    kit::CWebBrowserUI* control = Load(R"(<Window><WebBrowser name="WebBrowser"/></Window>)");
    ASSERT_NE(control, nullptr);
    control->SetHostFilter([](std::u16string_view name) { return name == u"a.test"; });
    manager.SetClientSize({200, 100});
    manager.UpdateLayout();
    kit::IBrowserEvents& events = headless::RecordedBrowser(manager).Events();
    for (const char16_t* page : {u"http://a.test/game", u"https://ads.test/"}) {
        for (const bool gesture : {false, true}) {
            EXPECT_FALSE(events.OnPermissionRequested(kit::PagePermission::Clipboard,
                                                      kit::CDuiString(page), gesture))
                << kit::CDuiString(page).ToUtf8() << " " << gesture;
        }
    }
}
