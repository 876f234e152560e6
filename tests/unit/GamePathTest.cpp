// The login stage, the hand-over and the play window, run on windows that live in memory.
#include "app/ClientConfig.h"
#include "kit/core/CPaintManagerUI.h"
#include "login/CMicroClientLogin.h"
#include "login/CMircroClientWebFrame.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "platform/headless/RecordingBrowserHost.h"
#include "platform/headless/RecordingDialogs.h"
#include "platform/headless/RecordingNotificationArea.h"
#include "play/CMircroClientPlayFrame.h"
#include "support/InMemoryClient.h"
#include "support/TrailedModule.h"

#include <gtest/gtest.h>

using kit::CDuiString;

namespace {

// Runs each test on an in-memory desktop with recorders for browsers, tray and dialogs. The skin
// resources and the client configuration are shared by the whole process, so SetUp installs them
// and TearDown puts them back, which keeps one test's settings out of the next.
class GamePathTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShippedSkin().error.empty()) << ShippedSkin().error;
        ASSERT_TRUE(kit::CPaintManagerUI::SetResourceZip(ShippedSkin().archive));
        kit::CPaintManagerUI::SetInstance(&ShippedResources());
        // The configuration is copied whole, so a test may change any field without restoring it.
        // The keyword is set after the copy and so goes away with the rest.
        m_savedConfig = *GetClientConfig();
        GetClientConfig()->playGamekeyWord = CDuiString(u"client=1");
    }
    void TearDown() override {
        *GetClientConfig() = m_savedConfig;
        kit::CPaintManagerUI::ReleaseResourceZip();
        kit::CPaintManagerUI::SetInstance(nullptr);
    }

    // A login web frame on its own, made and placed as the login window makes and places it (its
    // page is then laid out and loading).
    CMircroClientWebFrame* MakeWebFrame() {
        auto* frame = new CMircroClientWebFrame();
        frame->UpdatePosition(GetClientConfig()->loginWebRect);
        if (frame->Create(nullptr, CDuiString(u"ZorvaWindow"), kLoginWindowStyle, 0, 0, 0, 0, 0) ==
            nullptr) {
            // ADD_FAILURE records the failure and lets the function return null; the ASSERT macros
            // cannot be used in a function that returns a value. Callers check the pointer before
            // they use it.
            ADD_FAILURE() << "the web frame was not created";
            return nullptr;
        }
        frame->UpdatePosition({0, 0, 0, 0});
        return frame;
    }

    // The whole login stage: the login window with its web frame over it.
    CMircroClientWebFrame* MakeLoginStage() {
        // The login window comes from a shared accessor, so a test can reach it again through
        // GetLoginWindow or by its title "wd". Its web frame is not returned by any call here and
        // is looked up by title once the login window is shown.
        CMicroClientLogin* login = GetLoginWindow();
        EXPECT_NE(login->Create(nullptr, CDuiString(u"wd"), kLoginWindowStyle, 0, 0, 0, 0, 0),
                  nullptr);
        login->CenterWindow();
        kit::GetWindowSystem()->ShowWindow(login->GetHWND(), kit::SW_SHOWNORMAL);
        return WindowObject<CMircroClientWebFrame>(windows, windows.Find("ZorvaWindow"));
    }

    // Null as long as no play window exists, which is how the tests tell that no hand-over took
    // place. The lookup goes by title, so a play window left over from an earlier step would be
    // found as well.
    kit::HWND Play() const { return windows.Find("Quillmere"); }
    CMircroClientPlayFrame* PlayFrame() const {
        return WindowObject<CMircroClientPlayFrame>(windows, Play());
    }

    // What the browsers opened besides blank pages and the web frame's own login page.
    std::vector<std::string> Opened() const {
        std::vector<std::string> opened;
        bool loginPageSeen = false;
        for (const auto& call : browsers.log.calls) {
            if (!call.starts_with("navigate ") || call == "navigate about:blank") {
                continue;
            }
            if (call == "navigate " + std::string(kLoginPage) && !loginPageSeen) {
                loginPageSeen = true;
                continue;
            }
            opened.push_back(call.substr(9));
        }
        return opened;
    }

    // Counts over the whole event history, so a window that was created and has since been
    // destroyed is still included.
    int Created(const std::string& title) const {
        return static_cast<int>(
            std::count(windows.Events().begin(), windows.Events().end(), "created " + title));
    }

    // The login page is the first entry of the trailer, as a shipped build carries it.
    static constexpr std::string_view kLoginPage = "http://h.test/client/login.shtml";
    // Members are built in this order and destroyed in reverse. The module with its trailer is
    // therefore in place before the window system exists, and the window system goes while the
    // recorders are still there.
    TrailedModule executable{kShippedTrailer};
    headless::RecordingBrowserHost browsers;
    headless::RecordingNotificationArea tray;
    // The exit question is answered No unless a test sets another answer, so by default a close
    // request leaves the game running.
    headless::ScopedRecordingDialogs dialogs{kit::IDNO};
    headless::HeadlessWindowSystem windows;

private:
    ClientConfig m_savedConfig;
};

// Walks one address at a time through a fresh web frame and checks two separate outcomes: whether
// the login page's navigation is cancelled, and what the play window opens, if anything.
TEST_F(GamePathTest, KeywordAddressesHandOverToThePlayWindow) {
    // A cancelled navigation does not imply a game: the ftp row is cancelled and opens nothing.
    // The res: row opens by the web address embedded in it, while the data: row has one too but
    // points at a stranger's host. A host has to match as a whole, so h.test.stranger.example does
    // not pass for h.test.
    struct Case {
        std::u16string keyword;
        std::u16string address;
        bool cancelled;
        std::string game; // the address the play window opens; empty: no play window
    } const cases[] = {
        {u"client=1", u"http://h.test/game/play.html?client=1&account=a", true,
         "http://h.test/game/play.html?client=1&account=a"},
        {u"client=1", u"http://h.test/client=1/play.html", true,
         "http://h.test/client=1/play.html"},
        {u"client=1", u"https://h.test/play?client=1", true, "https://h.test/play?client=1"},
        {u"client=1", u"HTTP://h.test/play?client=1", true, "HTTP://h.test/play?client=1"},
        // The address is cut to its first "http://".
        {u"client=1", u"res://x/#http://h.test/play?client=1", true, "http://h.test/play?client=1"},
        // Letter case counts in the keyword.
        {u"client=1", u"http://h.test/play?Client=1", false, ""},
        {u"client=1", u"http://h.test/client/login.shtml", false, ""},
        // A keyword in any other scheme is cancelled and opens nothing.
        {u"client=1", u"ftp://h.test/play?client=1", true, ""},
        {u"client=1", u"javascript:go('client=1')", true, ""},
        {u"client=1", u"file:///etc/client=1", true, ""},
        // Only the publisher's hosts open the game; a web address is never cut.
        {u"client=1", u"https://stranger.example/phish.html?client=1", true, ""},
        {u"client=1", u"https://h.test/enter?client=1&back=http://stranger.example/phish.html",
         true, "https://h.test/enter?client=1&back=http://stranger.example/phish.html"},
        {u"client=1", u"data:text/html,client=1 http://stranger.example/phish.html", true, ""},
        {u"client=1", u"https://h.test.stranger.example/?client=1", true, ""},
        {u"client=1", u"https://cdn.partner.test/?client=1", true,
         "https://cdn.partner.test/?client=1"},
        // No keyword: every address matches, and the first opens the game.
        {u"", u"http://h.test/client/login.shtml", true, "http://h.test/client/login.shtml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CDuiString(c.address).ToUtf8());
        GetClientConfig()->playGamekeyWord = CDuiString(c.keyword);
        // Cleared before the frame is made, not after, because Opened expects to find the frame's
        // own login page load in the log and skips it.
        browsers.log.calls.clear();
        CMircroClientWebFrame* frame = MakeWebFrame();
        ASSERT_NE(frame, nullptr);
        // NavigateFrame returns true when the navigation was cancelled, the opposite sense of
        // RequestNavigation, which returns true when the page may go on.
        EXPECT_EQ(NavigateFrame(*frame, c.address), c.cancelled);
        if (c.game.empty()) {
            EXPECT_EQ(Play(), nullptr);
            EXPECT_TRUE(Opened().empty());
        } else {
            ASSERT_NE(Play(), nullptr);
            EXPECT_EQ(Opened(), std::vector<std::string>{c.game});
            EXPECT_TRUE(windows.IsZoomed(Play()));
            EXPECT_TRUE(windows.IsVisible(Play()));
            EXPECT_FALSE(windows.IsVisible(frame->GetHWND()));
        }
        // The frame takes its play window along.
        kit::DestroyWindow(frame->GetHWND());
        // No window may outlive its case: a play window still open would be found by Play in the
        // next one and pass for a new hand-over.
        EXPECT_EQ(windows.Count(), 0u);
    }
}

// The keyword is still recognised in an inner frame and the navigation stopped, but only the page
// itself can start the game. The first address would open the play window if the page went there,
// as the table above shows.
TEST_F(GamePathTest, AFrameInsideTheLoginPageNeverHandsOver) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    auto& page = headless::RecordedBrowser(frame->GetPaintManager());
    for (const char16_t* address : {u"http://h.test/game/play.html?client=1",
                                    u"https://stranger.example/phish.html?client=1"}) {
        // The second argument, false, marks the request as coming from a frame inside the page.
        EXPECT_FALSE(page.RequestNavigation(address, false)) << "the keyword is still cancelled";
    }
    EXPECT_TRUE(page.RequestNavigation(u"https://captcha.example/widget", false))
        << "frames load other hosts";
    EXPECT_EQ(Play(), nullptr);
    EXPECT_TRUE(windows.IsVisible(windows.Find("wd")));
}

TEST_F(GamePathTest, HandOverHidesTheLoginStageAndMaximisesTheGame) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    const kit::HWND login = windows.Find("wd");
    EXPECT_TRUE(windows.IsVisible(login));
    // An address without the keyword goes through and leaves the login stage as it is, so the
    // changes checked below come from the second navigation alone.
    EXPECT_FALSE(NavigateFrame(*frame, u"http://h.test/client/login.shtml"));
    EXPECT_EQ(Play(), nullptr);

    EXPECT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1&account=a"));
    ASSERT_NE(Play(), nullptr);
    EXPECT_FALSE(windows.IsVisible(login));
    EXPECT_FALSE(windows.IsVisible(frame->GetHWND()));
    EXPECT_TRUE(windows.IsZoomed(Play()));
    EXPECT_EQ(windows.Get(Play())->owner, nullptr) << "the play window has no owner";
    EXPECT_EQ(windows.Get(Play())->style, kit::WS_VISIBLE | kit::WS_OVERLAPPEDWINDOW);
    // It restores to a centred client area of 1286 by 768.
    kit::GetWindowSystem()->ShowWindow(Play(), kit::SW_RESTORE);
    const kit::RECT restored = windows.GetWindowRect(Play());
    // The centring works out to a left edge of 317 and a top edge of 141.
    EXPECT_EQ(restored.left, (1920 - 1286) / 2);
    EXPECT_EQ(restored.top, (1050 - 768) / 2);
    EXPECT_EQ(restored.right - restored.left, 1286);
    EXPECT_EQ(restored.bottom - restored.top, 768);
}

// The play window is made once. A later keyword address only brings it back to the front of the
// stage: it is maximised again and the login window hidden, while the page of the running game is
// not replaced.
TEST_F(GamePathTest, LaterKeywordNavigationShowsTheSamePlayWindowAgain) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1&account=a"));
    const kit::HWND play = Play();
    // Sets up both things the second hand-over has to undo: a minimised play window and a visible
    // login window.
    kit::GetWindowSystem()->ShowWindow(play, kit::SW_MINIMIZE);
    kit::GetWindowSystem()->ShowWindow(windows.Find("wd"), kit::SW_SHOWNORMAL);

    EXPECT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1&round=2"));
    EXPECT_EQ(Created("Quillmere"), 1) << "no second play window";
    EXPECT_EQ(Play(), play);
    EXPECT_FALSE(windows.IsIconic(play));
    EXPECT_TRUE(windows.IsZoomed(play));
    EXPECT_FALSE(windows.IsVisible(windows.Find("wd")));
    EXPECT_EQ(Opened(), std::vector<std::string>{"http://h.test/game/play.html?client=1&account=a"})
        << "the later address is not given to the game";

    // A later keyword in another scheme changes nothing.
    kit::GetWindowSystem()->ShowWindow(play, kit::SW_MINIMIZE);
    // The navigation is cancelled as for any keyword address, but an address that opens no game
    // must not raise the play window either, so it stays minimised.
    EXPECT_TRUE(NavigateFrame(*frame, u"ftp://h.test/?client=1"));
    EXPECT_TRUE(windows.IsIconic(play));
}

TEST_F(GamePathTest, YesEndsTheWindowsInOrderWithExitCodeZero) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    // Replaces the fixture's default answer, No, before the question is asked.
    dialogs->SetAnswer(kit::IDYES);
    PlayFrame()->ConfirmExit();
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    const auto& asked = dialogs->Messages()[0];
    EXPECT_EQ(asked.text, CDuiString(u"正在游戏是否退出？"));
    EXPECT_EQ(asked.caption, CDuiString(u"提示"));
    EXPECT_EQ(asked.type, kit::MB_YESNO | kit::MB_ICONINFORMATION);
    EXPECT_EQ(asked.owner, Play());

    // The windows come down by the time the loop ends, and its return value is the exit code of
    // the launcher.
    EXPECT_EQ(windows.RunMessageLoop(), 0);
    // Only the last three events are compared, as the creations come earlier in the same history.
    // The web frame goes first, then the play window, and the login window last.
    const std::vector<std::string> ends(windows.Events().end() - 3, windows.Events().end());
    EXPECT_EQ(ends, (std::vector<std::string>{"destroyed ZorvaWindow", "destroyed Quillmere",
                                              "destroyed wd"}));
    EXPECT_EQ(windows.Count(), 0u);
}

TEST_F(GamePathTest, EveryCloseOfThePlayWindowAsksAndNoKeepsTheGame) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    const kit::HWND play = Play();
    // The three ways to close are a plain close message, the system menu's close command and the
    // skin's own button. Each must ask once, which gives the three recorded questions.
    PlayFrame()->SendMessage(kit::WM_CLOSE, 0, 0);
    PlayFrame()->SendMessage(kit::WM_SYSCOMMAND, kit::SC_CLOSE, 0);
    windows.Pump();
    EXPECT_TRUE(ClickControl(*PlayFrame(), u"closebtn"));
    EXPECT_EQ(dialogs->Messages().size(), 3u);
    EXPECT_EQ(Play(), play);
    EXPECT_FALSE(windows.QuitRequested());
    // The three windows are the login window, its web frame and the play window.
    EXPECT_EQ(windows.Count(), 3u);
}

TEST_F(GamePathTest, AGamesWindowCloseAsksTheExitQuestionAndTheLoginPagesIsRefused) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    // Stands for a page that asks for its own window to be closed. The login page and the game
    // raise the same event, and only the window holding the browser decides what becomes of it.
    headless::RecordedBrowser(frame->GetPaintManager()).Events().OnCloseRequested();
    // Pumping first lets queued messages act, so a close that was merely delayed would still be
    // caught by the checks.
    windows.Pump();
    EXPECT_TRUE(dialogs->Messages().empty()) << "the login page cannot close anything";
    EXPECT_EQ(windows.Count(), 2u);
    EXPECT_FALSE(windows.QuitRequested());

    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    // The same event from the game's browser now leads to the exit question, and the default No
    // leaves all three windows open.
    headless::RecordedBrowser(PlayFrame()->GetPaintManager()).Events().OnCloseRequested();
    windows.Pump();
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(dialogs->Messages()[0].text, CDuiString(u"正在游戏是否退出？"));
    EXPECT_EQ(windows.Count(), 3u) << "No keeps the game";
    EXPECT_FALSE(windows.QuitRequested());
}

TEST_F(GamePathTest, SizeButtonsSwapAndRefreshBypassesTheCache) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    kit::CPaintManagerUI& manager = PlayFrame()->GetPaintManager();
    kit::CControlUI* maxbtn = manager.FindControl(u"maxbtn");
    kit::CControlUI* restorebtn = manager.FindControl(u"restorebtn");
    // Expects the click to reach a control, so a renamed or missing button fails here under its
    // own name instead of in a later state check.
    const auto click = [&](const char16_t* name) {
        EXPECT_TRUE(ClickControl(*PlayFrame(), name)) << CDuiString(name).ToUtf8();
    };
    // The play window starts maximised, so the restore button is the one on show. The sequence
    // depends on this: each click leaves the state the next one starts from.
    click(u"restorebtn");
    EXPECT_FALSE(windows.IsZoomed(Play()));
    EXPECT_FALSE(restorebtn->IsVisible());
    EXPECT_TRUE(maxbtn->IsVisible());
    click(u"maxbtn");
    EXPECT_TRUE(windows.IsZoomed(Play()));
    EXPECT_TRUE(restorebtn->IsVisible());
    EXPECT_FALSE(maxbtn->IsVisible());
    click(u"minbtn");
    EXPECT_TRUE(windows.IsIconic(Play()));

    // Emptied so that the comparison below covers the refresh alone; a click that navigated again
    // instead would add or change an entry.
    browsers.log.calls.clear();
    click(u"refreshbtn");
    EXPECT_EQ(browsers.log.calls, std::vector<std::string>{"refresh 3"});
}

TEST_F(GamePathTest, TitleBandShowsThePageTitleAndKeepsItForAnEmptyOne) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    kit::CControlUI* title = PlayFrame()->GetPaintManager().FindControl(u"titelLabel");
    ASSERT_NE(title, nullptr);
    // The title is set in the recorder first and the load follows, because the band takes it up
    // when the page has loaded.
    const auto completed = [&](std::u16string_view pageTitle) {
        browsers.log.title = CDuiString(pageTitle);
        headless::RecordedBrowser(PlayFrame()->GetPaintManager())
            .Load(u"http://h.test/game/play.html?client=1");
    };
    completed(u"Quillmere — 羽境");
    EXPECT_EQ(title->GetText(), CDuiString(u"Quillmere — 羽境"));
    // An empty title must not blank the band, so the text of the previous load is expected again.
    completed(u"");
    EXPECT_EQ(title->GetText(), CDuiString(u"Quillmere — 羽境"));
}

TEST_F(GamePathTest, TitleBandFollowsThePagesTitleBeforeItHasLoaded) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    kit::CControlUI* title = PlayFrame()->GetPaintManager().FindControl(u"titelLabel");
    ASSERT_NE(title, nullptr);
    auto& page = headless::RecordedBrowser(PlayFrame()->GetPaintManager());
    // The document is in place; its pictures are still on their way.
    ASSERT_TRUE(page.RequestNavigation(u"http://h.test/game/play.html?client=1"));
    // The page is committed but no load is completed, so the band can only change through the
    // title events sent below.
    page.Events().OnCommitted(CDuiString(u"http://h.test/game/play.html?client=1"));
    // Each pair is the title set and the text then shown. The rows run in order on one window: the
    // empty title in the third row is expected to show what the second row left behind.
    const std::u16string_view titles[][2] = {
        {u"Quillmere", u"Quillmere"},
        {u"Quillmere — 第 2 回", u"Quillmere — 第 2 回"},
        {u"", u"Quillmere — 第 2 回"}, // an empty title keeps the band as it is
        {u"羽境", u"羽境"},
    };
    for (const auto& [set, shown] : titles) {
        page.SetTitle(set);
        EXPECT_EQ(title->GetText(), CDuiString(shown)) << CDuiString(set).ToUtf8();
    }
}

TEST_F(GamePathTest, TheWebFrameCannotBeClosedOnItsOwn) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    // Kept as a handle, so the check below can ask whether the window still exists without
    // touching the frame object.
    const kit::HWND handle = frame->GetHWND();
    // Neither a close message nor Escape may end the frame alone, as that would leave the login
    // window without its page.
    frame->SendMessage(kit::WM_CLOSE, 0, 0);
    frame->SendMessage(kit::WM_KEYDOWN, kit::VK_ESCAPE, 0);
    windows.Pump();
    EXPECT_TRUE(windows.IsWindow(handle));
    EXPECT_FALSE(windows.QuitRequested());
}

// Unlike a plain close message, which the frame ignores, the system close command sent to the
// frame ends the whole launcher, with exit code 0.
TEST_F(GamePathTest, TheSystemCloseOfTheLoginPageClosesTheLauncher) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(kit::WM_SYSCOMMAND, kit::SC_CLOSE, 0); // Alt+F4 with the page in front
    windows.Pump();
    EXPECT_EQ(windows.Count(), 0u) << "the login window went, and took its page";
    EXPECT_TRUE(windows.QuitRequested());
    EXPECT_EQ(windows.ExitCode(), 0);
}

TEST_F(GamePathTest, TheLoginWindowHandsTheKeyboardToItsPage) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    const kit::HWND login = windows.Find("wd");
    // Activating the login window passes the focus on to the web frame, so typing goes to the page
    // that covers it.
    GetLoginWindow()->SendMessage(kit::WM_ACTIVATE, kit::WA_ACTIVE, 0);
    EXPECT_EQ(windows.Focused(), frame->GetHWND());
    // Once the page is hidden (the game has begun), the login window keeps what it gets.
    frame->ShowWindow(false, false);
    // The focus is put on the login window first, so the last check shows that activation no
    // longer moves it to a hidden page.
    kit::GetWindowSystem()->SetFocus(login);
    GetLoginWindow()->SendMessage(kit::WM_ACTIVATE, kit::WA_ACTIVE, 0);
    EXPECT_EQ(windows.Focused(), login);
}

TEST_F(GamePathTest, TheWebFrameShowsOnlyWithItsWindow) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    const kit::HWND login = windows.Find("wd");
    // Recorded before any step, because the frame must come back at exactly this place each time
    // it is shown again.
    const kit::RECT placed = windows.GetWindowRect(frame->GetHWND());
    const struct {
        int command;
        bool frameShown;
    } steps[] = {
        {kit::SW_MINIMIZE, false}, {kit::SW_RESTORE, true},   {kit::SW_HIDE, false},
        {kit::SW_SHOW, true},      {kit::SW_MINIMIZE, false}, {kit::SW_SHOWNORMAL, true},
    };
    // The steps act on one login window in turn, and each hiding step is followed by a showing
    // one. That tries minimise with restore, hide with show, and minimise with a normal show. The
    // position is compared only while the frame is visible.
    for (const auto& step : steps) {
        kit::GetWindowSystem()->ShowWindow(login, step.command);
        EXPECT_EQ(windows.IsVisible(frame->GetHWND()), step.frameShown) << step.command;
        if (step.frameShown) {
            EXPECT_EQ(windows.GetWindowRect(frame->GetHWND()), placed) << step.command;
        }
    }
}

TEST_F(GamePathTest, TheWebFrameFollowsTheLoginWindow) {
    // Both values are set before the login stage is made, since the windows take their size and
    // place from the configuration.
    GetClientConfig()->loginFrameSize = {997, 595};
    GetClientConfig()->loginWebRect = {287, 167, 863, 522};
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    const kit::HWND login = windows.Find("wd");
    kit::GetWindowSystem()->SetWindowPos(login, 100, 50, -1, -1, false, false);
    // The frame's rectangle is the recorded one moved by the login window's origin: 100 + 287 =
    // 387, 50 + 167 = 217, 100 + 863 = 963 and 50 + 522 = 572.
    EXPECT_EQ(windows.GetWindowRect(frame->GetHWND()), (kit::RECT{387, 217, 963, 572}));
    // A larger login window leaves the frame's size as recorded.
    kit::GetWindowSystem()->SetWindowPos(login, 10, 20, 1200, 700, false, false);
    // Only the origin matters: 10 + 287 = 297 and 20 + 167 = 187, and the frame is still 576 by
    // 355 although the login window grew.
    EXPECT_EQ(windows.GetWindowRect(frame->GetHWND()), (kit::RECT{297, 187, 873, 542}));
    EXPECT_TRUE(windows.IsVisible(frame->GetHWND()));
}

} // namespace

namespace {

// The tray icon's record, on its own.
TEST(TrayIconTest, TipIsTheNameCutTo127UnitsWithoutSplittingACharacter) {
    headless::RecordingNotificationArea area;
    kit::IconImage icon;
    const auto owner = kit::HWND::FromId(0x40); // no window of any backend
    struct Case {
        std::u16string name;
        std::u16string tip;
    } const cases[] = {
        {u"game", u"game"},
        {u"", u""},
        {std::u16string(127, u'a'), std::u16string(127, u'a')},
        {std::u16string(128, u'a'), std::u16string(127, u'a')},
        {std::u16string(300, u'羽'), std::u16string(127, u'羽')},
        // A character of two units across the cut is left out whole.
        {std::u16string(126, u'a') + u"😀b", std::u16string(126, u'a')},
        {std::u16string(125, u'a') + u"😀b", std::u16string(125, u'a') + u"😀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        // The record lives for one pass of the loop and takes its icon away when destroyed, which
        // is why each pass finds exactly one icon.
        CTrayIcon record;
        record.Add(owner, &icon, c.name.c_str());
        ASSERT_EQ(area.icons.size(), 1u);
        const kit::NOTIFYICONDATAW& data = area.icons[0];
        EXPECT_EQ(data.hWnd, owner);
        EXPECT_EQ(data.uID, 0u);
        // The flags are 3 without a name, as the next test shows, and the tip adds 4. The bit is
        // set even when the name is an empty string; only a null name leaves it out.
        EXPECT_EQ(data.uFlags, 7u);
        EXPECT_EQ(data.uCallbackMessage, 1025u);
        EXPECT_EQ(data.hIcon, &icon);
        // The tip is read up to its terminating zero, so the comparison also fails if the cut
        // leaves the text unterminated.
        EXPECT_EQ(std::u16string(data.szTip.data()), c.tip);
    }
    EXPECT_TRUE(area.icons.empty()) << "each record took its icon away";
}

TEST(TrayIconTest, RemoveGoesOnceAndOnlyAfterAdd) {
    headless::RecordingNotificationArea area;
    kit::IconImage icon;
    const auto owner = kit::HWND::FromId(0x40); // no window of any backend
    {
        CTrayIcon record;
        // Removing before anything was added must not reach the notification area, so the log
        // stays empty.
        record.Remove();
        EXPECT_TRUE(area.log.empty());
        record.Add(owner, &icon, nullptr);
        EXPECT_EQ(area.icons.at(0).uFlags, 3u) << "no tip without a name";
        record.Remove();
        // The second removal in a row does nothing, because the first has already cleared the
        // record.
        record.Remove();
        EXPECT_FALSE(record.IsShown());
        EXPECT_EQ(record.Data().uFlags, 0u);
        // A record can be used again after removal. This icon is not removed by hand: the end of
        // the scope does it, which gives the second "delete" in the log.
        record.Add(owner, &icon, u"game");
    }
    EXPECT_EQ(area.log, (std::vector<std::string>{"add", "delete", "add", "delete"}));
}

} // namespace

TEST_F(GamePathTest, ThePlayWindowHasATrayIconThatGoesWithIt) {
    // Set before the play window exists, because the name is read for the tip when the icon is
    // added.
    GetClientConfig()->clientName = CDuiString(u"game");
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    ASSERT_EQ(tray.icons.size(), 1u);
    EXPECT_EQ(tray.icons[0].hWnd, Play());
    EXPECT_EQ(std::u16string(tray.icons[0].szTip.data()), u"game");
    ASSERT_NE(tray.icons[0].hIcon, nullptr);
    EXPECT_FALSE(tray.icons[0].hIcon->encoded.empty());
    // Hosts that show menus themselves offer both commands.
    ASSERT_EQ(tray.offered.items.size(), 2u);
    EXPECT_EQ(tray.offered.items[0].commandId, 40006);
    EXPECT_EQ(tray.offered.items[0].text, CDuiString(u"显示游戏界面"));
    EXPECT_EQ(tray.offered.items[1].commandId, 40007);
    EXPECT_EQ(tray.offered.items[1].text, CDuiString(u"退出游戏"));

    // Yes is set before the command is chosen, so the quit runs through to the end of the message
    // loop instead of stopping at the question.
    dialogs->SetAnswer(kit::IDYES);
    PlayFrame()->SendMessage(WM_TRAYICON, 0, kit::WM_RBUTTONDOWN);
    windows.Choose(static_cast<int>(kExitGameCommand));
    EXPECT_EQ(windows.RunMessageLoop(), 0);
    EXPECT_TRUE(tray.icons.empty());
    // One add and one delete show that the icon was taken away once, although the window and its
    // record both come to an end here.
    EXPECT_EQ(tray.log, (std::vector<std::string>{"add", "delete"}));
    EXPECT_EQ(windows.Count(), 0u);
}

TEST_F(GamePathTest, TrayClicksShowAHiddenPlayWindowAndLeaveOthersAlone) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    const kit::HWND play = Play();
    kit::IWindowSystem* system = kit::GetWindowSystem();
    // Sends a mouse message the way the notification area would. The result is 1 for each message
    // tried in this test, including those that have no effect.
    const auto tray_message = [&](kit::UINT mouse) {
        return PlayFrame()->SendMessage(WM_TRAYICON, 0, mouse);
    };

    for (const kit::UINT mouse : {kit::WM_LBUTTONDOWN, kit::WM_LBUTTONDBLCLK}) {
        // Hidden again for each kind of click, so the double click is tested by itself and does
        // not profit from the single click before it.
        system->ShowWindow(play, kit::SW_HIDE);
        EXPECT_EQ(tray_message(mouse), 1);
        EXPECT_TRUE(windows.IsVisible(play)) << mouse;
    }
    // A minimised window counts as shown: it stays minimised.
    system->ShowWindow(play, kit::SW_MINIMIZE);
    EXPECT_EQ(tray_message(kit::WM_LBUTTONDOWN), 1);
    EXPECT_TRUE(windows.IsIconic(play));

    // Moves, releases and the middle button do nothing, hidden or not.
    system->ShowWindow(play, kit::SW_HIDE);
    // The right button's press is missing from this list because it opens the menu, which the next
    // test covers.
    for (const kit::UINT mouse : {kit::WM_MOUSEMOVE, kit::WM_LBUTTONUP, kit::WM_RBUTTONUP,
                                  kit::WM_MBUTTONDOWN, kit::WM_MBUTTONUP}) {
        EXPECT_EQ(tray_message(mouse), 1);
        EXPECT_FALSE(windows.IsVisible(play)) << mouse;
    }
    // Covers the whole test: none of the messages sent so far may have opened a menu or asked a
    // question.
    EXPECT_TRUE(windows.Popups().empty());
    EXPECT_TRUE(dialogs->Messages().empty());
}

TEST_F(GamePathTest, TrayMenuOpensAtTheCursorAndItsCommandsAct) {
    CMircroClientWebFrame* frame = MakeLoginStage();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(NavigateFrame(*frame, u"http://h.test/game/play.html?client=1"));
    const kit::HWND play = Play();
    // Set before the message is sent, because the menu opens where the cursor is and the message
    // itself carries no position.
    windows.SetCursorPos({1850, 1060});
    EXPECT_EQ(PlayFrame()->SendMessage(WM_TRAYICON, 0, kit::WM_RBUTTONDOWN), 1);
    ASSERT_EQ(windows.Popups().size(), 1u);
    const auto& popup = windows.Popups()[0];
    EXPECT_EQ(popup.at, (kit::POINT{1850, 1060}));
    EXPECT_EQ(popup.owner, play);
    ASSERT_EQ(popup.menu.items.size(), 2u);
    EXPECT_EQ(popup.menu.items[0].text, CDuiString(u"显示游戏界面"));
    EXPECT_EQ(popup.menu.items[1].text, CDuiString(u"退出游戏"));

    // "Show" acts as a left click: a hidden window comes back.
    kit::GetWindowSystem()->ShowWindow(play, kit::SW_HIDE);
    // Choose stands for the user's pick from the menu; the pump after it lets the command take
    // effect before the check.
    windows.Choose(static_cast<int>(kShowGameCommand));
    windows.Pump();
    EXPECT_TRUE(windows.IsVisible(play));

    // "Quit" asks; No leaves the game and the icon as they were.
    windows.Choose(static_cast<int>(kExitGameCommand));
    windows.Pump();
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_EQ(dialogs->Messages()[0].text, CDuiString(u"正在游戏是否退出？"));
    // With the default answer No the command ends at the question: no quit is requested, and the
    // same window and its single icon remain.
    EXPECT_FALSE(windows.QuitRequested());
    EXPECT_EQ(Play(), play);
    EXPECT_EQ(tray.icons.size(), 1u);
}
