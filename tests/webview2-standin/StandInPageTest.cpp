// What pages do in the stand-in, from their own directives (<!-- standin: ... -->), and what the
// view shows: the client's answers to each event, deferrals it completes later, the stray windows
// and boxes the stand-in makes when nobody answers, crashes, keys, and CapturePreview's PNG.
#include "StandInHarness.h"

#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace standintest;

namespace {

constexpr wchar_t kDialogTitle[] = L"StandInDialog";
constexpr unsigned kCloserPeriodMs = 50;
// Long enough for anything the stand-in would do without waiting for the deferral.
constexpr unsigned kDeferralHoldMs = 300;

// None leaves the event unanswered, Handled answers inside the event handler, and HandledLater
// takes a deferral and answers when the test calls CompleteDeferrals.
enum class NewWindowAnswer { None, Handled, HandledLater };

// Left at its defaults, this describes a client that listens to the events but answers none of
// them. The table sets fields by designated initialiser, which must follow the order of
// declaration here, so take care when reordering.
struct Answers {
    NewWindowAnswer newWindow = NewWindowAnswer::None;
    COREWEBVIEW2_PERMISSION_STATE permission = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
    bool acceptDialogs = false;
    // Empty means put_ResultText is not called at all, rather than called with an empty string.
    std::wstring resultText;
    bool deferDialogs = false;
    bool defaultDialogs = false; // leave the stand-in's own boxes on
    bool cancelDownloads = false;
    bool handleKeys = false;
};

// The client's side of a page: answers each event as told, keeps the deferrals it takes.
class PageClient {
public:
    // The handlers capture this, so the client must stay alive while the page can raise events.
    // One token serves every registration because no handler is removed by it.
    PageClient(Session& session, const Answers& answers) : m_answers(answers) {
        EventRegistrationToken token;
        session.view->add_NewWindowRequested(
            MakeCallback<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                         ICoreWebView2NewWindowRequestedEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                    if (m_answers.newWindow == NewWindowAnswer::Handled) {
                        args->put_Handled(TRUE);
                    } else if (m_answers.newWindow == NewWindowAnswer::HandledLater) {
                        Defer(args);
                        // The arguments are captured in a ComPtr because this runs long after the
                        // event handler has returned, when the raw pointer alone would not keep
                        // them alive.
                        m_later.push_back([args = ComPtr<ICoreWebView2NewWindowRequestedEventArgs>(
                                               args)] { args->put_Handled(TRUE); });
                    }
                    return S_OK;
                })
                .Get(),
            &token);
        session.view->add_PermissionRequested(
            MakeCallback<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*,
                         ICoreWebView2PermissionRequestedEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                    // The default state is left unset rather than written, so that case tests a
                    // client that did not touch the permission.
                    if (m_answers.permission != COREWEBVIEW2_PERMISSION_STATE_DEFAULT) {
                        args->put_State(m_answers.permission);
                    }
                    return S_OK;
                })
                .Get(),
            &token);
        session.view->add_ScriptDialogOpening(
            MakeCallback<ICoreWebView2ScriptDialogOpeningEventHandler, ICoreWebView2*,
                         ICoreWebView2ScriptDialogOpeningEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                    // One function gives the answer for both paths, now or after a deferral, so
                    // the two kinds of case differ in timing alone. It holds its own reference to
                    // the arguments for the later path.
                    auto answer = [this,
                                   args = ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>(args)] {
                        // The text is set before Accept, the order the prompt case expects in the
                        // log: put_ResultText Alice, then Accept.
                        if (!m_answers.resultText.empty()) {
                            args->put_ResultText(m_answers.resultText.c_str());
                        }
                        if (m_answers.acceptDialogs) {
                            args->Accept();
                        }
                    };
                    if (m_answers.deferDialogs) {
                        Defer(args);
                        m_later.push_back(answer);
                    } else {
                        answer();
                    }
                    return S_OK;
                })
                .Get(),
            &token);
        session.view->add_DownloadStarting(
            MakeCallback<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                         ICoreWebView2DownloadStartingEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                    if (m_answers.cancelDownloads) {
                        args->put_Cancel(TRUE);
                    }
                    return S_OK;
                })
                .Get(),
            &token);
        session.controller->add_AcceleratorKeyPressed(
            MakeCallback<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                         ICoreWebView2AcceleratorKeyPressedEventArgs*>(
                [this](ICoreWebView2Controller*,
                       ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                    if (m_answers.handleKeys) {
                        args->put_Handled(TRUE);
                    }
                    return S_OK;
                })
                .Get(),
            &token);
        session.settings->put_AreDefaultScriptDialogsEnabled(m_answers.defaultDialogs);
    }

    // Tells the test that an event has arrived and been deferred, so that it can start its holding
    // time from there.
    bool Deferred() const { return !m_deferrals.empty(); }
    // Gives the answers held back, then completes the deferrals.
    void CompleteDeferrals() {
        for (const auto& answer : m_later) {
            answer();
        }
        for (const auto& deferral : m_deferrals) {
            deferral->Complete();
        }
        // Both lists are emptied, so a second call does nothing and Deferred() can report a new
        // deferral. It also drops the references held on the event arguments.
        m_later.clear();
        m_deferrals.clear();
    }

private:
    template <typename Args> void Defer(Args* args) {
        ComPtr<ICoreWebView2Deferral> deferral;
        // If no deferral is given, nothing is stored, Deferred() stays false, and the test fails
        // at its wait instead of passing without a deferral.
        if (SUCCEEDED(args->GetDeferral(&deferral))) {
            m_deferrals.push_back(deferral);
        }
    }

    Answers m_answers;
    std::vector<ComPtr<ICoreWebView2Deferral>> m_deferrals;
    std::vector<std::function<void()>> m_later;
};

// Whether want appears in lines in that order, others between allowed.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
    size_t found = 0;
    for (const std::string& line : lines) {
        // One pass with one position: for want A, B the lines A, X, B move found to 1, 1, 2 and
        // succeed, while B, A stops at 1 and fails. A line listed twice in want must also occur
        // twice.
        if (found < want.size() && line == want[found]) {
            ++found;
        }
    }
    return found == want.size();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += "  " + line + "\n";
    }
    return joined;
}

// Writes one HTML comment per directive, in the order given, so title Lobby becomes <!-- standin:
// title Lobby -->. The text goes in unescaped, so a directive must not contain the characters that
// close a comment.
std::wstring PageOf(const std::vector<std::string>& directives) {
    std::string html = "<html><head><title>Directive page</title></head><body>\n";
    for (const std::string& directive : directives) {
        html += "<!-- standin: " + directive + " -->\n";
    }
    return Wide(html + "</body></html>");
}

// Presses OK on the stand-in's own box whenever one shows, from the box's own message loop.
void CALLBACK PressOk(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND box = FindWindowW(nullptr, kDialogTitle)) {
        // Posted, not sent, so the timer callback returns before the box acts on it. To the box it
        // looks like a click on its OK button.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

void DestroyPopups() {
    // The search is repeated after each destruction until no window of the class is left.
    // DestroyWindow works just for the thread that made the window, so this relies on the popups
    // being made on the test's thread.
    while (HWND popup = FindWindowW(L"StandInPopup", nullptr)) {
        DestroyWindow(popup);
    }
}

struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> pixels; // 32-bit BGRA rows, top down
    COLORREF At(UINT x, UINT y) const {
        // Rows follow one another without padding. In a picture 200 wide, the pixel at x 30, y 40
        // starts at byte (40 * 200 + 30) * 4 = 32120. Nothing checks the range, so x and y must
        // lie inside the picture.
        const BYTE* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        // The bytes lie blue, green, red, alpha, so red is read from index 2. A page painted
        // 336699 is stored as 99 66 33 and comes back as RGB(0x33, 0x66, 0x99); alpha is dropped.
        return RGB(pixel[2], pixel[1], pixel[0]);
    }
};

// The PNG in the stream, read back with WIC; nothing when it is no PNG.
std::optional<Picture> ReadPng(IStream* stream) {
    LARGE_INTEGER start{};
    // Writing the picture moves the stream's position, so it goes back to the first byte before
    // the decoder reads.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    GUID container{};
    // Each call uses what the one before it produced, and the chain stops at the first failure.
    // The container check rejects other formats that WIC could decode just as well. COM must be
    // initialised on this thread, or the factory cannot be made and the result is empty.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                &decoder)) ||
        FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatPng ||
        FAILED(decoder->GetFrame(0, &frame)) ||
        FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    Picture picture;
    converter->GetSize(&picture.width, &picture.height);
    // The converter gives four bytes a pixel whatever the PNG held, so 200 by 120 needs 96000
    // bytes, read with a row length of 800.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    if (FAILED(converter->CopyPixels(nullptr, picture.width * 4,
                                     static_cast<UINT>(picture.pixels.size()),
                                     picture.pixels.data()))) {
        return std::nullopt;
    }
    return picture;
}

// The shared set-up for tests that need one session each. GoogleTest makes a new object for each
// test, so neither the log nor the view's state carries over.
class StandInPageTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies can use the session's
    // pointers without checking them again.
    void SetUp() override { ASSERT_TRUE(session.Problem().empty()) << session.Problem(); }
    void TearDown() override { DestroyPopups(); }

    // Success means that the navigation was accepted, not that the directives have run. Tests wait
    // for a log line before they look at the effect.
    bool Show(const std::vector<std::string>& directives) {
        return SUCCEEDED(session.view->NavigateToString(PageOf(directives).c_str()));
    }
    std::optional<Picture> Capture() {
        ComPtr<IStream> stream;
        // TRUE makes the stream free its memory when the last reference goes, so the buffer needs
        // no handling here.
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
            return std::nullopt;
        }
        bool completed = false;
        HRESULT result = E_PENDING;
        const HRESULT called = session.view->CapturePreview(
            COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG, stream.Get(),
            MakeCallback<ICoreWebView2CapturePreviewCompletedHandler, HRESULT>([&](HRESULT done) {
                completed = true;
                result = done;
                return S_OK;
            }).Get());
        // A completion seen before any message was pumped counts as a failure: the handler has to
        // be called after CapturePreview returns, not from inside it. Only then does the wait
        // begin.
        if (FAILED(called) || completed || !PumpUntil([&] { return completed; }) ||
            FAILED(result)) {
            return std::nullopt;
        }
        return ReadPng(stream.Get());
    }

    // Declared before the session so that it is constructed first; the calls that create the
    // environment and the controller then reach this log.
    StandInLog log;
    Session session;
};

} // namespace

// Runs a table of pages, each with a client that answers in a set way, and compares the log with
// the lines wanted and the lines that must be missing. To add a behaviour, add a row; the loop
// below treats all rows alike.
TEST(StandInPageDirectives, EachDirectiveRaisesItsEventAndActsOnTheClientsAnswer) {
    const std::string popup = "http://game.example/popup";
    const struct {
        const char* name;
        std::vector<std::string> directives;
        Answers answers;
        // The last entry has a second role: the loop waits for it to know that the case is over,
        // and for deferred cases checks that it is missing until the deferral completes. It should
        // be the final effect, not an early event.
        std::vector<std::string> expected; // in this order, other lines between
        std::vector<std::string> absent;
        bool popupShown;
    } cases[] = {
        {"an unanswered popup makes a stray window",
         {"open " + popup + " user"},
         {},
         {"event NewWindowRequested " + popup + " user=1",
          "newwindow " + popup + " handled=0 window=0", "popup " + popup},
         {},
         true},
        {"a handled popup makes nothing",
         {"open " + popup},
         {.newWindow = NewWindowAnswer::Handled},
         {"event NewWindowRequested " + popup + " user=0", "put_Handled 1",
          "newwindow " + popup + " handled=1 window=0"},
         {"popup " + popup},
         false},
        {"a popup handled after a deferral waits for it",
         {"open " + popup + " user"},
         {.newWindow = NewWindowAnswer::HandledLater},
         {"event NewWindowRequested " + popup + " user=1", "GetDeferral", "put_Handled 1",
          "Deferral Complete", "newwindow " + popup + " handled=1 window=0"},
         {"popup " + popup},
         false},
        {"an unanswered permission stays default",
         {"permission camera"},
         {},
         {"event PermissionRequested camera user=0", "permission camera -> default"},
         {},
         false},
        {"a denied permission",
         {"permission geolocation user"},
         {.permission = COREWEBVIEW2_PERMISSION_STATE_DENY},
         {"event PermissionRequested geolocation user=1", "put_State 2",
          "permission geolocation -> deny"},
         {},
         false},
        {"an allowed permission",
         {"permission clipboard-read"},
         {.permission = COREWEBVIEW2_PERMISSION_STATE_ALLOW},
         {"permission clipboard-read -> allow"},
         {},
         false},
        {"an alert the client takes",
         {"alert Hello there"},
         {.acceptDialogs = true},
         {"event ScriptDialogOpening alert Hello there", "Accept",
          "dialog alert accepted=1 result="},
         {"messagebox alert Hello there"},
         false},
        {"a prompt answered after a deferral",
         {"prompt Your name? Bob"},
         {.acceptDialogs = true, .resultText = L"Alice", .deferDialogs = true},
         {"event ScriptDialogOpening prompt Your name?", "GetDeferral", "put_ResultText Alice",
          "Accept", "Deferral Complete", "dialog prompt accepted=1 result=Alice"},
         {},
         false},
        {"a confirm refused",
         {"confirm Leave the game?"},
         {},
         {"event ScriptDialogOpening confirm Leave the game?", "dialog confirm accepted=0 result="},
         {},
         false},
        {"a beforeunload with the default boxes on shows the stray box",
         {"beforeunload"},
         {.defaultDialogs = true},
         {"messagebox beforeunload ", "messagebox beforeunload -> ok"},
         {"event ScriptDialogOpening beforeunload "},
         false},
        {"fullscreen and back",
         {"fullscreen", "after 50 exitfullscreen"},
         {},
         {"event ContainsFullScreenElementChanged 1", "event ContainsFullScreenElementChanged 0"},
         {},
         false},
        {"a crash ends the page",
         {"crash", "title never"},
         {},
         {"event ProcessFailed render-process-exited"},
         {"directive title never"},
         false},
        {"a cancelled download",
         {"download http://game.example/files/setup.exe"},
         {.cancelDownloads = true},
         {"event DownloadStarting http://game.example/files/setup.exe", "put_Cancel 1",
          "download http://game.example/files/setup.exe cancel=1"},
         {},
         false},
        {"a download let through",
         {"download http://game.example/files/setup.exe"},
         {},
         {"download http://game.example/files/setup.exe cancel=0"},
         {},
         false},
        {"F5 nobody handles reloads",
         {"key 116"},
         {},
         {"event AcceleratorKeyPressed 116 kind=0 control=0", "key 116 handled=0",
          "reload about:blank by key", "event NavigationStarting about:blank user=0 redirect=0"},
         {},
         false},
        {"F5 the client handles does not",
         {"key 0x74"},
         {.handleKeys = true},
         {"event AcceleratorKeyPressed 116 kind=0 control=0", "key 116 handled=1"},
         {"reload about:blank by key"},
         false},
        {"a child frame's navigation",
         {"frame http://ads.example/frame user"},
         {},
         {"event FrameNavigationStarting http://ads.example/frame user=1 redirect=0",
          "event FrameNavigationCompleted http://ads.example/frame success=1 status=UNKNOWN"},
         {"event NavigationStarting http://ads.example/frame user=1 redirect=0"},
         false},
        {"a navigation the user started",
         {"navigate http://127.0.0.1:1/next user"},
         {},
         {"event NavigationStarting http://127.0.0.1:1/next user=1 redirect=0",
          "event NavigationCompleted http://127.0.0.1:1/next success=0 status=CANNOT_CONNECT"},
         {},
         false},
        {"a redirect the page makes",
         {"redirect http://127.0.0.1:1/elsewhere"},
         {},
         {"event NavigationStarting http://127.0.0.1:1/elsewhere user=0 redirect=1"},
         {},
         false},
        {"a title and a close request",
         {"title Game lobby", "after 20 close"},
         {},
         {"event DocumentTitleChanged Game lobby", "event WindowCloseRequested"},
         {},
         false},
        {"directives that cannot be read are said and skipped",
         {"paint blue", "after soon alert x", "jump", "permission telepathy", "rect 00ff00 1 2",
          "key F5", "title still running"},
         {},
         {"directive bad 'after soon alert x': 'after' needs milliseconds from 0 to 600000",
          "directive bad paint blue: needs one colour RRGGBB", "directive bad jump: no such action",
          "directive bad permission telepathy: needs a kind: microphone camera geolocation "
          "notifications clipboard-read autoplay other-sensors",
          "directive bad rect 00ff00 1 2: needs RRGGBB x y width height",
          "directive bad key F5: needs one virtual key, decimal or 0x hexadecimal",
          "event DocumentTitleChanged still running"},
         {},
         false},
    };
    // One closer for the whole table: the boxes come from the stand-in's own message loops.
    const UINT_PTR closer = SetTimer(nullptr, 0, kCloserPeriodMs, &PressOk);
    for (const auto& c : cases) {
        // The log is made before the session and the client after it, so they go in the opposite
        // order. A new log for each case keeps one row's lines from satisfying the next.
        StandInLog caseLog;
        Session session;
        ASSERT_TRUE(session.Problem().empty()) << session.Problem();
        // The handlers must be in place before NavigateToString, or the page's first events could
        // be raised with nobody to answer.
        PageClient client(session, c.answers);
        ASSERT_TRUE(SUCCEEDED(session.view->NavigateToString(PageOf(c.directives).c_str())))
            << c.name;
        if (c.answers.newWindow == NewWindowAnswer::HandledLater || c.answers.deferDialogs) {
            ASSERT_TRUE(PumpUntil([&] { return client.Deferred(); })) << c.name;
            PumpFor(kDeferralHoldMs);
            EXPECT_FALSE(caseLog.Has(c.expected.back())) << c.name << ": acted before Complete";
            client.CompleteDeferrals();
        }
        // On failure the whole log is printed, which shows how far the page got.
        EXPECT_TRUE(caseLog.WaitFor(c.expected.back())) << c.name << "\n"
                                                        << Joined(caseLog.Lines());
        // A little more time after the final line, so that an unwanted effect arriving late still
        // gets into the log before the lines are read.
        PumpFor(100);
        const std::vector<std::string> lines = caseLog.Lines();
        EXPECT_TRUE(InOrder(lines, c.expected)) << c.name << "\n" << Joined(lines);
        for (const std::string& line : c.absent) {
            EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end())
                << c.name << ": " << line;
        }
        // The popup is looked up by its class and by the address as its title. This checks the
        // real window, where the lines above show only what was logged.
        EXPECT_EQ(FindWindowW(L"StandInPopup", Wide(popup).c_str()) != nullptr, c.popupShown)
            << c.name;
        // Rows share one popup address, so a window left from this row would be found by the next
        // and break its popupShown check.
        DestroyPopups();
    }
    // A timer set without a window is known by the id SetTimer returned, so that value is needed
    // to stop it.
    KillTimer(nullptr, closer);
}

TEST_F(StandInPageTest, AFetchedPagesDirectivesRunAgainstItsOwnAddress) {
    ASSERT_EQ(session.view->Navigate(Site("/opens-popup.html").c_str()), S_OK);
    // The expected popup address is built from the same site as the page, so the test follows
    // whatever address the runner's server has.
    const std::string popup = Utf8(Site("/popup.html"));
    ASSERT_TRUE(log.WaitFor("popup " + popup)) << Joined(log.Lines());
    HWND window = FindWindowW(L"StandInPopup", Wide(popup).c_str());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    // GetParent also returns the owner of a popup-style window, so null here means the window does
    // not hang on the test's parent window in that way either.
    EXPECT_EQ(GetParent(window), nullptr) << "the stray window is a top-level one";
}

TEST_F(StandInPageTest, CapturePreviewGivesAPngOfWhatTheViewShowsAtItsSize) {
    ASSERT_TRUE(Show({"paint 336699", "rect 00ff00 10 10 50 40", "title Painted"}));
    // The title directive comes last on the page, so once it is logged the paint and rect before
    // it have been carried out.
    ASSERT_TRUE(log.WaitFor("directive title Painted"));
    RECT client{};
    GetClientRect(ViewWindowOf(session.parent.Get()), &client);
    const std::optional<Picture> picture = Capture();
    ASSERT_TRUE(picture) << Joined(log.Lines());
    EXPECT_EQ(picture->width, static_cast<UINT>(client.right));
    EXPECT_EQ(picture->height, static_cast<UINT>(client.bottom));
    // The rectangle starts at 10, 10 and is 50 wide and 40 high, so it covers x from 10 to 59 and
    // y from 10 to 49. The point 30, 40 lies inside it, off centre, so swapped sides or a flipped
    // picture are likelier to show.
    EXPECT_EQ(picture->At(30, 40), RGB(0x00, 0xff, 0x00));
    // Five pixels in from the far corner is well outside the rectangle, so this reads the page's
    // background.
    EXPECT_EQ(picture->At(picture->width - 5, picture->height - 5), RGB(0x33, 0x66, 0x99));

    // A smaller view gives a smaller picture.
    ASSERT_EQ(session.controller->put_Bounds(RECT{0, 0, 200, 120}), S_OK);
    // No waiting between put_Bounds and the capture: the new size has to count at once.
    const std::optional<Picture> smaller = Capture();
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->width, 200u);
    EXPECT_EQ(smaller->height, 120u);

    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    // A missing stream is refused by the call itself, so no handler is needed to learn of it.
    EXPECT_EQ(session.view->CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG, nullptr,
                                           nullptr),
              E_INVALIDARG);
}

TEST_F(StandInPageTest, PagesPaintTheirOwnColoursAndACrashPaintsDarkGreyUntilReloaded) {
    const auto corner = [&] {
        const std::optional<Picture> picture = Capture();
        // A failed capture gives CLR_INVALID, which no RGB() value equals, so the comparisons with
        // a fixed colour fail rather than pass by chance.
        return picture ? picture->At(picture->width - 5, picture->height - 5) : CLR_INVALID;
    };
    EXPECT_EQ(corner(), RGB(255, 255, 255)) << "about:blank";

    // Counts the completed navigations from here on. The waits below ask for exact totals, so a
    // navigation added between them would need the numbers changed.
    int loads = 0;
    EventRegistrationToken token;
    session.view->add_NavigationCompleted(
        MakeCallback<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                     ICoreWebView2NavigationCompletedEventArgs*>(
            [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                ++loads;
                return S_OK;
            })
            .Get(),
        &token);
    ASSERT_EQ(session.view->Navigate(Site("/plain.html").c_str()), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return loads == 1; }));
    // The test does not fix the colour of a page without a paint directive. It asks that it differ
    // from white and from that of the other address.
    const COLORREF plain = corner();
    ASSERT_EQ(session.view->Navigate(Site("/other.html").c_str()), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return loads == 2; }));
    const COLORREF other = corner();
    EXPECT_NE(plain, other) << "two addresses, one colour";
    EXPECT_NE(plain, RGB(255, 255, 255));

    // What the window itself shows is what the capture shows.
    HWND window = ViewWindowOf(session.parent.Get());
    // RDW_UPDATENOW has the window paint before the call returns, so GetPixel reads the current
    // page and not pixels from an earlier one.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    const COLORREF shown = GetPixel(dc, client.right - 5, client.bottom - 5);
    ReleaseDC(window, dc);
    // The second page is still showing, so its captured colour is the one to compare, read at the
    // same distance from the corner.
    EXPECT_EQ(shown, other);

    // The delay lets the page paint itself first. The dark grey found afterwards must then come
    // from the crash, as the page's own colour was 112233.
    ASSERT_TRUE(Show({"paint 112233", "after 10 crash"}));
    ASSERT_TRUE(log.WaitFor("event ProcessFailed render-process-exited"));
    EXPECT_EQ(corner(), RGB(0x20, 0x20, 0x20));
    ASSERT_EQ(session.view->Reload(), S_OK);
    ASSERT_TRUE(log.WaitFor("directive paint 112233", kWaitLimitMs));
    // The first load already logged this line, so finding it once says nothing about the reload. A
    // second copy shows that the page's paint directive has run again.
    PumpUntil([&] { return log.Starting("directive paint 112233").size() == 2; });
    EXPECT_EQ(corner(), RGB(0x11, 0x22, 0x33));
}

TEST_F(StandInPageTest, KeysPressedInTheViewRaiseAcceleratorKeyPressed) {
    HWND window = ViewWindowOf(session.parent.Get());
    ASSERT_EQ(session.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), S_OK);
    const struct {
        UINT key;
        // The letter A is the counterexample: an ordinary typing key must reach the view without
        // raising the event.
        bool raised;
    } keys[] = {{VK_F5, true}, {VK_ESCAPE, true}, {VK_F11, true}, {VK_F12, true}, {'A', false}};
    for (const auto& k : keys) {
        // The key is logged as a decimal number, so VK_F5 (0x74) is looked for as 116 and A as 65.
        const std::string line =
            "event AcceleratorKeyPressed " + std::to_string(k.key) + " kind=0 control=0";
        // Sent straight to the view's window procedure, so the test does not depend on the
        // system's keyboard input. The last argument is a repeat count of 1.
        SendMessageW(window, WM_KEYDOWN, k.key, 1);
        // The pause gives the event time to be logged. For the key that must not raise one, it is
        // what makes the missing line mean something.
        PumpFor(100);
        EXPECT_EQ(log.Has(line), k.raised) << k.key;
    }
    // No client handler is attached in this test, so F5 went unhandled and the view has to reload
    // by itself.
    EXPECT_TRUE(log.WaitFor("reload about:blank by key"));
}

TEST_F(StandInPageTest, ScriptsCompleteLaterAndExitFullscreenLeavesIt) {
    ASSERT_TRUE(Show({"fullscreen"}));
    ASSERT_TRUE(log.WaitFor("event ContainsFullScreenElementChanged 1"));
    BOOL fullscreen = FALSE;
    session.view->get_ContainsFullScreenElement(&fullscreen);
    EXPECT_TRUE(fullscreen);

    // Empty until the handler runs, which lets the test tell a script that has not completed from
    // one that returned an empty text.
    std::optional<std::string> result;
    ASSERT_EQ(
        session.view->ExecuteScript(L"document.exitFullscreen()",
                                    MakeCallback<ICoreWebView2ExecuteScriptCompletedHandler,
                                                 HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR json) {
                                        result = Utf8(json);
                                        return S_OK;
                                    }).Get()),
        S_OK);
    // Checked before any message is pumped, so a value here could only have come from a handler
    // called inside ExecuteScript.
    EXPECT_FALSE(result) << "the script completed inside the call";
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "null");
    // By the time the script's completion arrives, the change out of fullscreen must already have
    // been raised; there is no further wait for it.
    EXPECT_TRUE(log.Has("event ContainsFullScreenElementChanged 0"));
    // The variable still holds TRUE from the earlier query, so a call that left it untouched would
    // fail the check below.
    session.view->get_ContainsFullScreenElement(&fullscreen);
    EXPECT_FALSE(fullscreen);

    std::optional<std::string> id;
    ASSERT_EQ(session.view->AddScriptToExecuteOnDocumentCreated(
                  L"window.chrome = undefined;",
                  MakeCallback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR given) {
                      id = Utf8(given);
                      return S_OK;
                  }).Get()),
              S_OK);
    ASSERT_TRUE(PumpUntil([&] { return id.has_value(); }));
    // The id's form is left open; the test asks just for some text that a client could keep.
    EXPECT_FALSE(id->empty());
}

TEST_F(StandInPageTest, ADownloadCarriesItsAddressAndWhereItWouldBeSaved) {
    std::string address;
    std::string saved;
    EventRegistrationToken token;
    session.view->add_DownloadStarting(
        MakeCallback<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*,
                     ICoreWebView2DownloadStartingEventArgs*>(
            [&](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                ComPtr<ICoreWebView2DownloadOperation> operation;
                if (SUCCEEDED(args->get_DownloadOperation(&operation)) && operation) {
                    LPWSTR text = nullptr;
                    operation->get_Uri(&text);
                    // Take frees the string and leaves the pointer dangling, so text is filled
                    // again by get_ResultFilePath before it is next used.
                    address = Take(text);
                    // The path is set on the event's arguments and read back through the download
                    // operation, which shows that both speak of the same download.
                    args->put_ResultFilePath(L"C:\\users\\Public\\Downloads\\kept.exe");
                    operation->get_ResultFilePath(&text);
                    saved = Take(text);
                }
                return S_OK;
            })
            .Get(),
        &token);
    ASSERT_TRUE(Show({"download http://game.example/files/setup.exe?v=2"}));
    // This line reports the client's answer, so it follows the event and both strings have been
    // filled in by then. It ends in cancel=0 because the handler did not cancel.
    ASSERT_TRUE(log.WaitFor("download http://game.example/files/setup.exe?v=2 cancel=0"));
    EXPECT_EQ(address, "http://game.example/files/setup.exe?v=2");
    EXPECT_EQ(saved, "C:\\users\\Public\\Downloads\\kept.exe");
}
