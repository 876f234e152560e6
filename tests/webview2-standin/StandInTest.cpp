// The stand-in WebView2 runtime driven through our own interface declarations, as the client's
// WebView2 code will drive it: environments from both entry points and the user data folder's
// lock, the controller's window, and navigations against the runner's local HTTP server.
// Page directives and capture are in StandInPageTest.cpp.
#include "StandInHarness.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace standintest;

namespace {

// Expected from calls on the controller, the view and the settings once the controller is closed.
// ERROR_INVALID_STATE is 5023, so the value compared is 0x8007139F.
const HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
// Arrives through the completion handler, not from the create call, which still returns S_OK.
// ERROR_SHARING_VIOLATION is 32, which makes this 0x80070020.
const HRESULT kSharingViolation = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
// Relative to the root key and without a WOW6432Node part, because the view flag passed to
// RegOpenKeyExW chooses between the 32-bit and 64-bit registry.
constexpr wchar_t kRuntimeKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// Compared with the third part of the version alone: "120.0.2210.91" passes because 2210 is at
// least 1150.
constexpr unsigned kLowestBuild = 1150;
// The trailing "=" belongs to the switch, so main can match it as a prefix and take everything
// after its 14 characters as the folder.
constexpr char kHoldFolderSwitch[] = "--hold-folder=";

// Options with only the browser arguments set, as the client gives them.
class BrowserArguments final : public ICoreWebView2EnvironmentOptions {
public:
    explicit BrowserArguments(std::wstring arguments) : m_arguments(std::move(arguments)) {}
    // Follows the COM contract: a supported interface comes back with a reference added for the
    // caller, and an unsupported one sets the out pointer to null before failing.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ICoreWebView2EnvironmentOptions)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because m_references is gone once the object has deleted
        // itself, and the return value is still needed after that.
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        // The extra character is the terminator. "--disable-features=msSmartScreenProtection" has
        // 42 characters, so 43 * 2 = 86 bytes are copied. The block comes from CoTaskMemAlloc
        // because the caller, by COM's rules, frees it with CoTaskMemFree.
        const size_t bytes = (m_arguments.size() + 1) * sizeof(wchar_t);
        *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        std::memcpy(*value, m_arguments.c_str(), bytes);
        return S_OK;
    }
    // From here down the properties answer E_NOTIMPL and leave their out parameters untouched.
    // Creating an environment with these options must therefore succeed on the browser arguments
    // alone.
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
        return E_NOTIMPL;
    }

private:
    std::wstring m_arguments;
    // Starts at one for the code that calls new, which must give that reference back with Release.
    // The object deletes itself, so it has to live on the heap.
    ULONG m_references = 1;
};

// The installed runtime's version folder as the client reads it: the 32-bit registry view first,
// then the 64-bit one, HKLM before HKCU.
std::wstring InstalledRuntimeFolder() {
    // The nesting gives four probes: HKLM 32-bit, HKLM 64-bit, HKCU 32-bit, HKCU 64-bit. The first
    // readable value ends the search, and a key without one just moves it on.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, kRuntimeKey, 0, KEY_QUERY_VALUE | view, &key) !=
                ERROR_SUCCESS) {
                continue;
            }
            wchar_t value[MAX_PATH] = {};
            // One character is held back from the size, 260 * 2 - 2 = 518 bytes, so the
            // zero-filled buffer keeps a terminator at its end. A longer value makes the read
            // fail, and the search goes on to the next view.
            DWORD bytes = sizeof(value) - sizeof(wchar_t);
            // RRF_RT_REG_SZ accepts plain strings only; a value of another type counts as absent.
            const LSTATUS read =
                RegGetValueW(key, nullptr, L"EBWebView", RRF_RT_REG_SZ, nullptr, value, &bytes);
            // Closed before the result is looked at, so the early return below leaves no key open.
            RegCloseKey(key);
            if (read == ERROR_SUCCESS) {
                return value;
            }
        }
    }
    // Empty means that no probe found a value; callers must test for it before cutting the path
    // apart.
    return {};
}

// The build number, the version's third part ("120.0.2210.91" gives 2210).
unsigned BuildOf(const std::wstring& version) {
    unsigned parts[4] = {};
    // All four numbers must be read. "120.0.2210" yields three, so the result is 0, which lies
    // below kLowestBuild and makes the caller's check fail instead of passing on half a version.
    if (swscanf(version.c_str(), L"%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) {
        return 0;
    }
    return parts[2];
}

// What a navigation's handlers saw, in order: "Starting <uri> ...", "Completed ...".
class EventRecorder {
public:
    // Registers one handler for each of six events. Each handler captures this, so the recorder
    // must stay at one address and remove its handlers before it goes. The callback objects are
    // temporaries here; after the constructor the view's own references keep them alive. An empty
    // cancel address means that nothing is cancelled.
    EventRecorder(ICoreWebView2* view, std::wstring cancel = {})
        : m_view(view), m_cancel(std::move(cancel)) {
        view->add_NavigationStarting(
            MakeCallback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                         ICoreWebView2NavigationStartingEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                    LPWSTR uri = nullptr;
                    BOOL user = FALSE;
                    BOOL redirect = FALSE;
                    args->get_Uri(&uri);
                    args->get_IsUserInitiated(&user);
                    args->get_IsRedirected(&redirect);
                    // Overwritten by each NavigationStarting, so after a redirect it holds the id
                    // given with the last one.
                    args->get_NavigationId(&startedId);
                    const std::string address = Take(uri);
                    // The flags become suffixes, so one string comparison checks address and flags
                    // together: a redirected navigation reads "Starting <uri> redirect", a plain
                    // one just "Starting <uri>".
                    seen.push_back("Starting " + address + (user ? " user" : "") +
                                   (redirect ? " redirect" : ""));
                    // Only an exact match cancels. With "/third.html" as the address to cancel,
                    // the first event for "/redirect?to=/third.html" goes through, and the second
                    // one, raised for the redirect's target, is cancelled.
                    if (!m_cancel.empty() && address == Utf8(m_cancel)) {
                        args->put_Cancel(TRUE);
                    }
                    return S_OK;
                })
                .Get(),
            &m_tokens[0]);
        view->add_SourceChanged(MakeCallback<ICoreWebView2SourceChangedEventHandler, ICoreWebView2*,
                                             ICoreWebView2SourceChangedEventArgs*>(
                                    [this](ICoreWebView2*, ICoreWebView2SourceChangedEventArgs*) {
                                        seen.push_back("SourceChanged");
                                        return S_OK;
                                    })
                                    .Get(),
                                &m_tokens[1]);
        view->add_ContentLoading(
            MakeCallback<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                         ICoreWebView2ContentLoadingEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                    seen.push_back("ContentLoading");
                    return S_OK;
                })
                .Get(),
            &m_tokens[2]);
        view->add_HistoryChanged(
            MakeCallback<ICoreWebView2HistoryChangedEventHandler, ICoreWebView2*,
                         IUnknown*>([this](ICoreWebView2*, IUnknown*) {
                seen.push_back("HistoryChanged");
                return S_OK;
            }).Get(),
            &m_tokens[3]);
        view->add_DocumentTitleChanged(
            MakeCallback<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*,
                         IUnknown*>([this](ICoreWebView2* sender, IUnknown*) {
                // The title is read from the sender while the event is being handled, so the entry
                // records what the view reports at that moment.
                LPWSTR title = nullptr;
                sender->get_DocumentTitle(&title);
                seen.push_back("DocumentTitleChanged " + Take(title));
                return S_OK;
            }).Get(),
            &m_tokens[4]);
        view->add_NavigationCompleted(
            MakeCallback<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                         ICoreWebView2NavigationCompletedEventArgs*>(
                [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                    BOOL success = FALSE;
                    COREWEBVIEW2_WEB_ERROR_STATUS status{};
                    args->get_IsSuccess(&success);
                    args->get_WebErrorStatus(&status);
                    args->get_NavigationId(&completedId);
                    // The status is written as its number: 0 goes with success in these tests, 12
                    // is a failed connection and 14 a cancelled operation.
                    seen.push_back(std::string("Completed ") + (success ? "success" : "failure") +
                                   " " + std::to_string(status));
                    // Waiting code watches this count, so it goes up after the entry and the id
                    // are stored; a waiter that sees it rise finds both in place.
                    ++completions;
                    return S_OK;
                })
                .Get(),
            &m_tokens[5]);
    }

    // Removing the handlers matters because they point into this object, and a later event would
    // write to a dead recorder. The results are ignored, as a recorder may outlive Close, after
    // which calls on the view fail.
    ~EventRecorder() {
        m_view->remove_NavigationStarting(m_tokens[0]);
        m_view->remove_SourceChanged(m_tokens[1]);
        m_view->remove_ContentLoading(m_tokens[2]);
        m_view->remove_HistoryChanged(m_tokens[3]);
        m_view->remove_DocumentTitleChanged(m_tokens[4]);
        m_view->remove_NavigationCompleted(m_tokens[5]);
    }
    // A copy would share the tokens while the handlers still pointed at the original, and both
    // destructors would remove the same registrations.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<std::string> seen;
    int completions = 0;
    UINT64 startedId = 0;
    UINT64 completedId = 0;

private:
    // A counted reference, so the view still exists when the destructor runs. It also keeps the
    // view alive, which is why a test about last references must end its recorder first.
    ComPtr<ICoreWebView2> m_view;
    std::wstring m_cancel;
    // Indexed in the order of registration in the constructor; the destructor must pair each index
    // with the same event.
    EventRegistrationToken m_tokens[6] = {};
};

class StandInEnvironmentTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the
    // library's functions without checking for a failed load again.
    void SetUp() override { ASSERT_TRUE(library.problem.empty()) << library.problem; }
    StandInLog log;
    const StandInLibrary& library = LoadStandIn(BuiltStandInPath());
};

class StandInViewTest : public testing::Test {
protected:
    // Stops a test whose session could not be built before its body touches the view, controller
    // or settings.
    void SetUp() override { ASSERT_TRUE(session.Problem().empty()) << session.Problem(); }

    // Navigates and waits for the navigation's completion.
    bool Load(const std::wstring& uri, EventRecorder& recorder) {
        // The count is taken before Navigate so that an earlier completion cannot satisfy the
        // wait. The result says that the navigation ended, not that it succeeded: a cancelled one
        // returns true as well. False means that Navigate refused the address or the wait ran out.
        const int before = recorder.completions;
        if (FAILED(session.view->Navigate(uri.c_str()))) {
            return false;
        }
        return PumpUntil([&] { return recorder.completions > before; });
    }
    std::string Source() {
        LPWSTR source = nullptr;
        session.view->get_Source(&source);
        return Take(source);
    }

    // Declared before the session, so it is constructed first and destroyed last and spans the
    // session's whole life.
    StandInLog log;
    Session session;
};

} // namespace

TEST_F(StandInEnvironmentTest, TheLoadersExportCompletesLaterWithTheDefaultVersion) {
    const std::wstring folder = FreshFolder(L"loader");
    EnvironmentResult made;
    // The handler is a temporary that dies with this statement, yet the completion comes later, so
    // the library has to hold its own reference until then.
    ASSERT_EQ(
        library.createWithOptions(nullptr, folder.c_str(), nullptr, EnvironmentHandler(made).Get()),
        S_OK);
    // The client can rely on the handler not running while its create call is still on the stack;
    // the completion arrives once messages are pumped.
    EXPECT_FALSE(made.completed) << "the completion came inside the call";
    ASSERT_TRUE(PumpUntil([&] { return made.completed; }));
    ASSERT_EQ(made.result, S_OK);
    ASSERT_TRUE(made.environment);

    LPWSTR version = nullptr;
    ASSERT_EQ(made.environment->get_BrowserVersionString(&version), S_OK);
    EXPECT_EQ(Take(version), "120.0.2210.91");
    ASSERT_EQ(library.availableVersion(nullptr, &version), S_OK);
    EXPECT_EQ(Take(version), "120.0.2210.91");
    // A fixed runtime's folder names its version.
    ASSERT_EQ(library.availableVersion(L"C:\\runtimes\\121.0.2277.83", &version), S_OK);
    EXPECT_EQ(Take(version), "121.0.2277.83");

    EXPECT_TRUE(log.Has("environment " + Utf8(folder)));
    // The lock file in the user data folder shows that the environment really claimed the folder,
    // beyond what the log says.
    EXPECT_NE(GetFileAttributesW((folder + L"\\standin.lock").c_str()), INVALID_FILE_ATTRIBUTES);
    ComPtr<ICoreWebView2Environment> same;
    EXPECT_EQ(made.environment.As(&same), S_OK);
    // An interface the object does not implement must be refused; an answer that accepts any id
    // would pass the check above but fail here.
    ComPtr<ICoreWebView2Controller> notAController;
    EXPECT_EQ(made.environment.As(&notAController), E_NOINTERFACE);
}

TEST_F(StandInEnvironmentTest, TheInstalledRuntimeIsFoundThroughItsRegistryValue) {
    const std::wstring versionFolder = InstalledRuntimeFolder();
    ASSERT_FALSE(versionFolder.empty())
        << "no EBWebView value: install the stand-in with install_standin.py runtime";
    // Takes the last part of the path: a folder ending in "\120.0.2210.91" gives "120.0.2210.91".
    // Without a backslash, npos + 1 wraps to 0 and the whole string is used.
    const std::wstring version = versionFolder.substr(versionFolder.find_last_of(L'\\') + 1);
    EXPECT_GE(BuildOf(version), kLowestBuild) << Utf8(version);
    const StandInLibrary& installed =
        LoadStandIn(versionFolder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
    ASSERT_TRUE(installed.problem.empty()) << installed.problem;

    const std::wstring folder = FreshFolder(L"installed");
    auto* options = new BrowserArguments(L"--disable-features=msSmartScreenProtection");
    EnvironmentResult made;
    ASSERT_EQ(
        installed.createInternal(true, 0, folder.c_str(), options, EnvironmentHandler(made).Get()),
        S_OK);
    // Gives back the reference from new while the completion is still pending. If the library
    // needs the options after the call returns, it must have taken a reference of its own.
    options->Release();
    EXPECT_FALSE(made.completed);
    ASSERT_TRUE(PumpUntil([&] { return made.completed; }));
    ASSERT_EQ(made.result, S_OK);
    LPWSTR reported = nullptr;
    ASSERT_EQ(made.environment->get_BrowserVersionString(&reported), S_OK);
    // The version reported has to be the name of the folder the registry led to, which ties the
    // loaded library to that installation.
    EXPECT_EQ(Take(reported), Utf8(version));
    EXPECT_TRUE(log.Has("arguments --disable-features=msSmartScreenProtection"));
    EXPECT_TRUE(log.Has("environment " + Utf8(folder)));
}

TEST_F(StandInEnvironmentTest, TheLoaderBesideTheProgramIsTheStandIn) {
    const StandInLibrary& loader = LoadStandIn(LoaderBesideProgram());
    ASSERT_TRUE(loader.problem.empty()) << loader.problem << ": install_standin.py loader";
    const std::wstring folder = FreshFolder(L"beside");
    EnvironmentResult made;
    ASSERT_EQ(
        loader.createWithOptions(nullptr, folder.c_str(), nullptr, EnvironmentHandler(made).Get()),
        S_OK);
    ASSERT_TRUE(PumpUntil([&] { return made.completed; }));
    EXPECT_EQ(made.result, S_OK);
}

TEST_F(StandInEnvironmentTest, ArgumentsItCannotUseAreRefusedAtOnce) {
    EnvironmentResult made;
    // Kept in a variable because the table below stores raw pointers, which must stay valid
    // through the whole loop.
    const auto handler = EnvironmentHandler(made);
    const std::wstring folder = FreshFolder(L"refused");
    const struct {
        const char* name;
        const wchar_t* folder;
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler;
        HRESULT expected;
    } cases[] = {
        {"no folder", nullptr, handler.Get(), E_INVALIDARG},
        {"an empty folder", L"", handler.Get(), E_INVALIDARG},
        {"no handler", folder.c_str(), nullptr, E_POINTER},
    };
    // Both entry points must refuse each case with the same code. Each row has one bad argument
    // and is valid otherwise, so a failure points to a single check.
    for (const auto& c : cases) {
        EXPECT_EQ(library.createWithOptions(nullptr, c.folder, nullptr, c.handler), c.expected)
            << c.name;
        EXPECT_EQ(library.createInternal(false, 0, c.folder, nullptr, c.handler), c.expected)
            << c.name;
    }
    // A refused call must not also report through the handler. Pumping gives a wrongly queued
    // completion time to arrive before the flag is checked.
    PumpFor(100);
    EXPECT_FALSE(made.completed);
    LPWSTR* noVersion = nullptr;
    EXPECT_EQ(library.availableVersion(nullptr, noVersion), E_POINTER);
}

TEST_F(StandInEnvironmentTest, AFolderAnotherProcessHoldsIsRefusedUntilThatProcessEnds) {
    const std::wstring folder = FreshFolder(L"held");
    // The process id keeps the name distinct between test programs running at once: process 4812
    // would use "StandInHolderReady-4812".
    const std::wstring ready = L"StandInHolderReady-" + std::to_wstring(GetCurrentProcessId());
    // Manual-reset and unsignalled, and created before the child starts, because the child only
    // opens an existing event and gives up if there is none.
    HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
    ASSERT_NE(readyEvent, nullptr);
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    // The program path is quoted because it may contain spaces. The child holds the folder only
    // when it sees exactly three arguments, so the folder and the event name must each arrive as
    // one word.
    std::wstring command =
        L"\"" + std::wstring(program) + L"\" " + Wide(kHoldFolderSwitch) + folder + L" " + ready;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION holder{};
    // CreateProcessW may write to the command line it is given, hence the mutable buffer of the
    // string and not c_str().
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &holder));
    // Stored instead of asserted, because a fatal assertion would return from the test here and
    // leave the child asleep without end. It is asserted after the cleanup.
    const bool held = WaitForSingleObject(readyEvent, kWaitLimitMs) == WAIT_OBJECT_0;

    EnvironmentResult refused;
    if (held) {
        ASSERT_EQ(library.createWithOptions(nullptr, folder.c_str(), nullptr,
                                            EnvironmentHandler(refused).Get()),
                  S_OK);
        EXPECT_TRUE(PumpUntil([&] { return refused.completed; }));
    }
    TerminateProcess(holder.hProcess, 0);
    // TerminateProcess only starts the ending. Waiting for the process handle makes sure the child
    // is gone before the folder is tried again.
    WaitForSingleObject(holder.hProcess, kWaitLimitMs);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    CloseHandle(readyEvent);
    ASSERT_TRUE(held) << "the holding process never made its environment";
    // The create call accepted the arguments; the refusal is in the completion, which carries the
    // error and no environment.
    EXPECT_EQ(refused.result, kSharingViolation);
    EXPECT_FALSE(refused.environment);

    // Its lock went with it; this process may take the folder now, and take it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Lives for one pass, so the first attempt's result is gone before the second begins. The
        // second pass shows that taking the folder once does not shut this process out of it.
        EnvironmentResult made;
        ASSERT_EQ(library.createWithOptions(nullptr, folder.c_str(), nullptr,
                                            EnvironmentHandler(made).Get()),
                  S_OK);
        ASSERT_TRUE(PumpUntil([&] { return made.completed; }));
        EXPECT_EQ(made.result, S_OK) << "attempt " << attempt;
    }
}

TEST_F(StandInViewTest, TheControllersWindowIsAHiddenChildUntilShownAndFollowsItsBounds) {
    HWND window = ViewWindowOf(session.parent.Get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window)); // the session showed it

    ASSERT_EQ(session.controller->put_IsVisible(FALSE), S_OK);
    EXPECT_FALSE(IsWindowVisible(window));
    // Starts with the opposite of the expected answer, so a getter that writes nothing fails the
    // check.
    BOOL visible = TRUE;
    session.controller->get_IsVisible(&visible);
    EXPECT_FALSE(visible);
    ASSERT_EQ(session.controller->put_IsVisible(TRUE), S_OK);
    EXPECT_TRUE(IsWindowVisible(window));

    // Bounds are edges in the parent's client coordinates, not a size: this view is 300 wide and
    // 200 high.
    ASSERT_EQ(session.controller->put_Bounds(RECT{10, 20, 310, 220}), S_OK);
    RECT placed{};
    GetWindowRect(window, &placed);
    // GetWindowRect answers in screen coordinates. The RECT is mapped as two points into the
    // parent's client area: with that area at (100, 100), a window at (110, 120, 410, 320) becomes
    // (10, 20, 310, 220).
    MapWindowPoints(HWND_DESKTOP, session.parent.Get(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 310);
    EXPECT_EQ(placed.bottom, 220);
    RECT bounds{};
    session.controller->get_Bounds(&bounds);
    EXPECT_EQ(bounds.right, 310);
    EXPECT_TRUE(log.Has("put_Bounds 10 20 310 220"));
    EXPECT_TRUE(log.Has("put_IsVisible 0"));

    ComPtr<ICoreWebView2Controller3> third;
    EXPECT_EQ(session.controller.As(&third), S_OK);
    ComPtr<ICoreWebView2> notAView;
    EXPECT_EQ(session.controller.As(&notAView), E_NOINTERFACE);
    ComPtr<ICoreWebView2_2> second;
    EXPECT_EQ(session.view.As(&second), S_OK);
    ComPtr<ICoreWebView2Environment> environment;
    ASSERT_EQ(second->get_Environment(&environment), S_OK);
    // The same interface pointer must come back, not merely an equivalent environment.
    EXPECT_EQ(environment.Get(), session.environment.Get());

    // The members are in the order alpha, red, green, blue, which is also how the log prints them:
    // ff202020.
    const COREWEBVIEW2_COLOR dark{0xff, 0x20, 0x20, 0x20};
    EXPECT_EQ(third->put_DefaultBackgroundColor(dark), S_OK);
    EXPECT_EQ(third->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0x80, 0, 0, 0}), E_INVALIDARG);
    COREWEBVIEW2_COLOR kept{};
    third->get_DefaultBackgroundColor(&kept);
    // Also shows that the refused half-transparent colour was not stored, since its red part is 0.
    EXPECT_EQ(kept.R, 0x20);
    EXPECT_TRUE(log.Has("put_DefaultBackgroundColor ff202020"));
}

TEST_F(StandInViewTest, SettingsStartAsTheRealRuntimesAndKeepWhatIsSet) {
    BOOL value = FALSE;
    const struct {
        const char* name;
        // The table names the getters through the newest settings interface, which inherits the
        // older ones, so one pointer type fits them all.
        HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings3::*get)(BOOL*);
    } defaults[] = {
        {"IsScriptEnabled", &ICoreWebView2Settings3::get_IsScriptEnabled},
        {"AreDefaultScriptDialogsEnabled",
         &ICoreWebView2Settings3::get_AreDefaultScriptDialogsEnabled},
        {"AreDevToolsEnabled", &ICoreWebView2Settings3::get_AreDevToolsEnabled},
        {"AreDefaultContextMenusEnabled",
         &ICoreWebView2Settings3::get_AreDefaultContextMenusEnabled},
        {"AreHostObjectsAllowed", &ICoreWebView2Settings3::get_AreHostObjectsAllowed},
        {"IsZoomControlEnabled", &ICoreWebView2Settings3::get_IsZoomControlEnabled},
        {"IsBuiltInErrorPageEnabled", &ICoreWebView2Settings3::get_IsBuiltInErrorPageEnabled},
        {"AreBrowserAcceleratorKeysEnabled",
         &ICoreWebView2Settings3::get_AreBrowserAcceleratorKeysEnabled},
    };
    for (const auto& setting : defaults) {
        // Reset on each pass; otherwise the TRUE from the previous setting would hide a getter
        // that leaves its out parameter alone.
        value = FALSE;
        EXPECT_EQ((session.settings.Get()->*setting.get)(&value), S_OK) << setting.name;
        EXPECT_TRUE(value) << setting.name;
    }
    ASSERT_EQ(session.settings->put_AreDefaultScriptDialogsEnabled(FALSE), S_OK);
    session.settings->get_AreDefaultScriptDialogsEnabled(&value);
    EXPECT_FALSE(value);
    EXPECT_TRUE(log.Has("settings AreDefaultScriptDialogsEnabled 0"));
}

TEST_F(StandInViewTest, CloseDestroysTheWindowReleasesTheHandlersAndFailsLaterCalls) {
    const int before = g_aliveCallbacks;
    EventRecorder recorder(session.view.Get());
    EXPECT_GT(g_aliveCallbacks, before);
    ASSERT_EQ(session.controller->Close(), S_OK);
    EXPECT_EQ(ViewWindowOf(session.parent.Get()), nullptr);
    // Close must drop the view's references to the handlers itself, because the recorder is still
    // alive here and has removed none of them.
    EXPECT_EQ(g_aliveCallbacks, before) << "the handlers outlived Close";
    EXPECT_TRUE(log.Has("Close"));

    EXPECT_EQ(session.controller->put_Bounds(RECT{0, 0, 10, 10}), kClosed);
    EXPECT_EQ(session.controller->put_IsVisible(TRUE), kClosed);
    EXPECT_EQ(session.controller->Close(), kClosed);
    EXPECT_EQ(session.view->Navigate(L"http://127.0.0.1/"), kClosed);
    BOOL value = FALSE;
    // The settings object was fetched before Close and is still referenced, so it has to notice
    // that its view is closed.
    EXPECT_EQ(session.settings->get_IsScriptEnabled(&value), kClosed);
    EventRegistrationToken token;
    // The handler is null on purpose: the closed state must be reported ahead of any complaint
    // about the argument.
    EXPECT_EQ(session.view->add_NavigationStarting(nullptr, &token), kClosed);
}

TEST_F(StandInViewTest, ReleasingTheLastReferencesClosesTheViewAndFreesEverything) {
    const int before = g_aliveCallbacks;
    { EventRecorder recorder(session.view.Get()); }
    EventRegistrationToken token;
    session.view->add_DocumentTitleChanged(
        MakeCallback<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*, IUnknown*>(
            [](ICoreWebView2*, IUnknown*) { return S_OK; })
            .Get(),
        &token);
    // One more than before, not seven: the recorder's six handlers went with its destructor, and
    // only the handler registered just above is left.
    EXPECT_EQ(g_aliveCallbacks, before + 1);
    session.settings.Reset();
    session.view.Reset();
    // The window belongs to the controller's lifetime. Letting go of the settings and the view
    // first proves that neither of them closes it.
    EXPECT_NE(ViewWindowOf(session.parent.Get()), nullptr) << "the controller still holds it";
    session.controller.Reset();
    EXPECT_EQ(ViewWindowOf(session.parent.Get()), nullptr);
    EXPECT_EQ(g_aliveCallbacks, before);
    // The log words this ending differently from an explicit Close, so the test can tell which of
    // the two happened.
    EXPECT_TRUE(log.Has("Close (the controller's last reference went)"));
}

TEST_F(StandInViewTest, MoveFocusGivesTheViewTheKeyboardAndRaisesGotFocusLater) {
    int gotFocus = 0;
    EventRegistrationToken token;
    session.controller->add_GotFocus(
        MakeCallback<ICoreWebView2FocusChangedEventHandler, ICoreWebView2Controller*,
                     IUnknown*>([&](ICoreWebView2Controller*, IUnknown*) {
            ++gotFocus;
            return S_OK;
        }).Get(),
        &token);
    // Focus starts on the parent so that MoveFocus has a real change to make; the short pump lets
    // the messages from this step settle first.
    SetFocus(session.parent.Get());
    PumpFor(50);
    ASSERT_EQ(session.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), S_OK);
    EXPECT_EQ(gotFocus, 0) << "GotFocus came inside the call";
    EXPECT_EQ(GetFocus(), ViewWindowOf(session.parent.Get()));
    ASSERT_TRUE(PumpUntil([&] { return gotFocus == 1; }));
    EXPECT_TRUE(log.Has("event GotFocus"));
}

TEST_F(StandInViewTest, ALoadRaisesItsEventsInTheRealRuntimesOrderToEveryHandlerInTurn) {
    EventRecorder recorder(session.view.Get());
    std::vector<int> order;
    EventRegistrationToken first;
    EventRegistrationToken second;
    for (auto [number, token] : {std::pair{1, &first}, std::pair{2, &second}}) {
        session.view->add_NavigationStarting(
            MakeCallback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                         ICoreWebView2NavigationStartingEventArgs*>(
                [&order, n = number](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
                    order.push_back(n);
                    return S_OK;
                })
                .Get(),
            token);
    }
    EXPECT_NE(first.value, second.value);

    const std::wstring page = Site("/plain.html");
    ASSERT_EQ(session.view->Navigate(page.c_str()), S_OK);
    // Navigate only queues the work, so a caller may finish its own bookkeeping before the first
    // event arrives.
    EXPECT_TRUE(recorder.seen.empty()) << "NavigationStarting came inside Navigate";
    ASSERT_TRUE(PumpUntil([&] { return recorder.completions == 1; }));
    const std::vector<std::string> expected = {"Starting " + Utf8(page),
                                               "SourceChanged",
                                               "ContentLoading",
                                               "HistoryChanged",
                                               "DocumentTitleChanged A plain page",
                                               "Completed success 0"};
    EXPECT_EQ(recorder.seen, expected);
    // The id is what lets a client match a completion to the navigation that started it.
    EXPECT_EQ(recorder.startedId, recorder.completedId);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(Source(), Utf8(page));
    EXPECT_TRUE(log.Has("Navigate " + Utf8(page)));
    EXPECT_TRUE(log.Has("event NavigationStarting " + Utf8(page) + " user=0 redirect=0"));
    EXPECT_TRUE(log.Has("event NavigationCompleted " + Utf8(page) + " success=1 status=UNKNOWN"));
    const std::vector<std::string> served = ServedPaths();
    EXPECT_NE(std::find(served.begin(), served.end(), "/plain.html"), served.end());

    // A removed handler hears no more.
    session.view->remove_NavigationStarting(first);
    // Cleared because it still holds 1 and 2 from the first load; what follows must come from the
    // second load alone.
    order.clear();
    ASSERT_TRUE(Load(page, recorder));
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST_F(StandInViewTest, RaisedEventsSayTheWallClockTimeTheyWereRaisedAt) {
    EventRecorder recorder(session.view.Get());
    const std::string navigate = "Navigate " + Utf8(Site("/plain.html"));
    const double before = UnixMsNow();
    ASSERT_TRUE(Load(Site("/plain.html"), recorder));
    const double after = UnixMsNow();
    bool loading = false;
    double previous = 0;
    int timed = 0;
    for (const std::string& line : log.RawLines()) {
        const std::optional<double> at = RaisedAt(line);
        // Latches at the log line of the Navigate call. Events raised earlier, while the session
        // was set up, are checked for order but not against the two clock readings around the
        // load.
        loading = loading || line == navigate;
        // Searching from position 0 only makes this a prefix test. Lines that are not events
        // record calls and must carry no time.
        if (line.rfind("event ", 0) != 0) {
            EXPECT_FALSE(at) << "a call carries no time: " << line;
            continue;
        }
        ASSERT_TRUE(at) << line;
        // Equal times are allowed, since two events can be raised within the clock's resolution.
        EXPECT_GE(*at, previous) << "in the order raised: " << line;
        previous = *at;
        if (loading) {
            EXPECT_GE(*at, before) << line;
            EXPECT_LE(*at, after) << line;
            ++timed;
        }
    }
    // Six matches the events a recorder lists for this page; the log may hold more events than the
    // recorder listens to.
    EXPECT_GE(timed, 6) << "the load's events, NavigationStarting to NavigationCompleted";
}

TEST_F(StandInViewTest, ANavigationEndsAsItsAddressAndItsHandlersDecide) {
    const std::wstring before = Site("/plain.html");
    const struct {
        const char* name;
        std::wstring address;
        std::wstring cancel; // the address a handler cancels
        std::vector<std::string> seen;
        std::wstring source;    // where the view is after it
        const char* servedPath; // asked of the server, or null for nothing
    } cases[] = {
        {"cancelled",
         Site("/other.html"),
         Site("/other.html"),
         {"Starting " + Utf8(Site("/other.html")), "Completed failure 14"},
         before,
         nullptr},
        {"nobody listening",
         L"http://127.0.0.1:1/",
         {},
         {"Starting http://127.0.0.1:1/", "Completed failure 12"},
         before,
         nullptr},
        {"an HTTP error still loads",
         Site("/missing.html"),
         {},
         {"Starting " + Utf8(Site("/missing.html")), "SourceChanged", "ContentLoading",
          "HistoryChanged", "DocumentTitleChanged Not here", "Completed success 0"},
         Site("/missing.html"),
         "/missing.html"},
        {"a server redirect",
         Site("/redirect?to=/other.html"),
         {},
         {"Starting " + Utf8(Site("/redirect?to=/other.html")),
          "Starting " + Utf8(Site("/other.html")) + " redirect", "SourceChanged", "ContentLoading",
          "HistoryChanged", "DocumentTitleChanged Another page", "Completed success 0"},
         Site("/other.html"),
         "/other.html"},
        {"a cancelled redirect",
         Site("/redirect?to=/third.html"),
         Site("/third.html"),
         {"Starting " + Utf8(Site("/redirect?to=/third.html")),
          "Starting " + Utf8(Site("/third.html")) + " redirect", "Completed failure 14"},
         before,
         nullptr},
    };
    for (const auto& c : cases) {
        {
            // Each case starts from the same page, so its expected source does not depend on the
            // case before it. This recorder ends with its block, and the settling load stays out
            // of the list compared below.
            EventRecorder settle(session.view.Get());
            ASSERT_TRUE(Load(before, settle)) << c.name;
        }
        // The server's list keeps growing, so its length now marks where this case begins: after 7
        // paths, the requests of this case start at index 7.
        const size_t servedBefore = ServedPaths().size();
        EventRecorder recorder(session.view.Get(), c.cancel);
        ASSERT_TRUE(Load(c.address, recorder)) << c.name;
        EXPECT_EQ(recorder.seen, c.seen) << c.name;
        EXPECT_EQ(Source(), Utf8(c.source)) << c.name;
        const std::vector<std::string> served = ServedPaths();
        const std::vector<std::string> asked(served.begin() + static_cast<long>(servedBefore),
                                             served.end());
        if (c.servedPath != nullptr) {
            EXPECT_NE(std::find(asked.begin(), asked.end(), c.servedPath), asked.end()) << c.name;
        } else if (c.cancel == c.address) {
            // Checked only when the navigated address is itself the one cancelled. In the
            // cancelled redirect the server has to be asked for the first address to give the
            // redirect at all, so an empty list would be wrong there.
            EXPECT_TRUE(asked.empty()) << c.name << ": a cancelled navigation reached the server";
        }
    }
    EXPECT_TRUE(log.Has("cancelled " + Utf8(Site("/other.html"))));
}

TEST_F(StandInViewTest, HistoryGoesBackAndForwardThroughLoadedPages) {
    EventRecorder recorder(session.view.Get());
    // Starts TRUE so that the getter has to write FALSE: a new view has no page to go back to.
    BOOL can = TRUE;
    session.view->get_CanGoBack(&can);
    EXPECT_FALSE(can);
    ASSERT_TRUE(Load(Site("/plain.html"), recorder));
    ASSERT_TRUE(Load(Site("/other.html"), recorder));
    session.view->get_CanGoBack(&can);
    EXPECT_TRUE(can);

    // Two loads have completed here, so going back makes the count 3 and going forward makes it 4;
    // the second wait therefore asks for more than loads + 1.
    const int loads = recorder.completions;
    ASSERT_EQ(session.view->GoBack(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return recorder.completions > loads; }));
    EXPECT_EQ(Source(), Utf8(Site("/plain.html")));
    session.view->get_CanGoForward(&can);
    EXPECT_TRUE(can);
    ASSERT_EQ(session.view->GoForward(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return recorder.completions > loads + 1; }));
    EXPECT_EQ(Source(), Utf8(Site("/other.html")));
    session.view->get_CanGoForward(&can);
    EXPECT_FALSE(can);
}

TEST_F(StandInViewTest, StopEndsALoadingNavigation) {
    EventRecorder recorder(session.view.Get());
    ASSERT_EQ(session.view->Navigate(Site("/slow").c_str()), S_OK);
    // Waits for NavigationStarting, so that Stop meets a navigation under way and not one still
    // queued.
    ASSERT_TRUE(PumpUntil([&] { return !recorder.seen.empty(); }));
    ASSERT_EQ(session.view->Stop(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return recorder.completions == 1; }));
    EXPECT_EQ(recorder.seen.back(), "Completed failure 14");
    // The late answer of the slow page changes nothing.
    PumpFor(1500);
    // Stop already produced the one completion; the page's answer must not add a second.
    EXPECT_EQ(recorder.completions, 1);
    // The navigation ended before its content was taken, so the view is still where a new one
    // starts.
    EXPECT_EQ(Source(), "about:blank");
}

TEST_F(StandInViewTest, NavigateRefusesWhatIsNoAddress) {
    EXPECT_EQ(session.view->Navigate(nullptr), E_INVALIDARG);
    // Text without a scheme is refused, not completed into an address or a search.
    EXPECT_EQ(session.view->Navigate(L"no scheme here"), E_INVALIDARG);
    EXPECT_EQ(session.view->Navigate(L""), E_INVALIDARG);
    EXPECT_EQ(session.view->NavigateToString(nullptr), E_INVALIDARG);
}

// Run with --hold-folder=<folder> <event>: holds an environment on the folder, signals the
// event, and waits to be ended (the lock test's other process).
int HoldFolder(const std::wstring& folder, const std::wstring& ready) {
    const StandInLibrary& library = LoadStandIn(BuiltStandInPath());
    // Must stay in scope until the process ends: it holds the environment, and with it the lock
    // the parent runs into.
    EnvironmentResult made;
    // The steps run in order and stop at the first failure. The child then exits without
    // signalling, so the parent's wait runs out and its test reports that the folder was not held.
    if (!library.problem.empty() ||
        FAILED(library.createWithOptions(nullptr, folder.c_str(), nullptr,
                                         EnvironmentHandler(made).Get())) ||
        !PumpUntil([&] { return made.completed; }) || FAILED(made.result)) {
        return 1;
    }
    HANDLE readyEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready.c_str());
    if (readyEvent == nullptr) {
        return 1;
    }
    // Signalled only after the environment has been made, so the parent's attempt cannot come
    // before the lock is in place.
    SetEvent(readyEvent);
    CloseHandle(readyEvent);
    // Keeps the process, and so the lock, until the parent terminates it; the return below only
    // satisfies the compiler.
    Sleep(INFINITE);
    return 0;
}

int main(int argc, char** argv) {
    // Only S_OK will do: S_FALSE would mean that COM was already initialised on this thread. This
    // comes before the switch is looked at because the holding process creates an environment too.
    if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK) {
        std::fprintf(stderr, "CoInitializeEx (apartment-threaded) failed\n");
        return 1;
    }
    // Decided before GoogleTest starts, so the child started by the lock test holds its folder and
    // does not run the tests again.
    if (argc == 3 && std::string(argv[1]).rfind(kHoldFolderSwitch, 0) == 0) {
        // What follows the switch is the folder: "--hold-folder=C:\held" gives "C:\held".
        return HoldFolder(Wide(std::string(argv[1]).substr(std::strlen(kHoldFolderSwitch))),
                          Wide(argv[2]));
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
