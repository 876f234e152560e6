// The WebBrowser control as the Win32 backend hosts it, under Wine: which classes are made, the
// order it goes in with its window, its events' cancel flags, the host's answers to the control
// (script errors, host flags, page message boxes), and the document mode set while copies run.
//
// Wine renders no page here (its HTML engine is turned off): the control is made and activated,
// but no script runs, so window.close() and script errors are driven through the backend's own
// entry points, as the control would call them. The tests with windows need a display
// (win32-browser-control-tests runs them on a virtual one).
#include "platform/win32/OleHeaders.h"

#include "platform/win32/BrowserEmulation.h"
#include "platform/win32/ComOwnership.h"
#include "platform/win32/DocHostHandler.h"
#include "platform/win32/OleControlSite.h"
#include "platform/win32/WebBrowserEventSink.h"
#include "platform/win32/Win32BrowserHost.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32WindowSystem.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

// What the backend reports, kept in order.
class RecordingDiagnostics final : public kit::IDiagnostics {
public:
    // Installs itself for its own lifetime and puts the former receiver back at the end, so
    // instances must end in the reverse order of their creation. Copying is deleted because a
    // copy's destructor would restore the former receiver while the original is still in use.
    RecordingDiagnostics() : m_previous(kit::GetDiagnostics()) { kit::SetDiagnostics(this); }
    ~RecordingDiagnostics() override { kit::SetDiagnostics(m_previous); }
    RecordingDiagnostics(const RecordingDiagnostics&) = delete;
    RecordingDiagnostics& operator=(const RecordingDiagnostics&) = delete;

    // Anything that is not a note counts as a warning, so a test that expects no warnings also
    // catches more serious levels.
    void Report(std::string_view /*category*/, kit::DiagnosticLevel level,
                std::string_view message) override {
        (level == kit::DiagnosticLevel::Note ? notes : warnings).emplace_back(message);
    }
    // Matches any part of a message, so tests need not repeat its full wording. Tests that check
    // several cases clear the list between them, or an older warning would satisfy the search.
    bool Warned(std::string_view part) const {
        for (const std::string& warning : warnings) {
            if (warning.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> notes;
    std::vector<std::string> warnings;

private:
    kit::IDiagnostics* m_previous;
};

// The kit's side of a browser: answers as the control would, notes a close request.
class QuietEvents final : public kit::IBrowserEvents {
public:
    bool OnNavigationRequested(const kit::CDuiString&, bool, bool) override { return true; }
    void OnCommitted(const kit::CDuiString&) override {}
    void OnLoaded(const kit::CDuiString&) override {}
    void OnLoadFailed(const kit::CDuiString&, int, kit::LoadFailureKind) override {}
    bool OnNewWindowRequested(const kit::CDuiString&, const kit::CDuiString&, bool) override {
        return false;
    }
    void OnNewWindowAddressed(const kit::CDuiString&, const kit::CDuiString&) override {}
    // An empty answer refuses the dialog. The kind is noted first, so a test can tell a refused
    // dialog from one that was never asked for.
    std::optional<kit::CDuiString> OnDialogRequested(kit::PageDialog dialog) override {
        dialogs.push_back(dialog);
        return std::nullopt;
    }
    bool OnPermissionRequested(kit::PagePermission, const kit::CDuiString&, bool) override {
        return false;
    }
    bool MayPlaySoundUnasked(const kit::CDuiString&) override { return false; }
    bool OnFullscreenRequested(bool, const kit::CDuiString&, bool) override { return false; }
    void OnCloseRequested() override { ++closeRequests; }
    bool OnEngineAddressRead(const kit::CDuiString&, const kit::CDuiString&, bool) override {
        return true;
    }
    void OnPageProcessGone() override {}
    void OnTitleChanged(const kit::CDuiString&) override {}
    void OnHistoryChanged(kit::HistoryStep, bool) override {}
    bool OnKey(const kit::BrowserKey&) override { return false; }
    bool OnContextMenu(kit::POINT) override { return false; }
    void OnDownloadRequested(const kit::BrowserDownload&) override {}

    int closeRequests = 0;
    std::vector<kit::PageDialog> dialogs;
};

// A kit window with nothing in it but what the system does.
class PlainReceiver final : public kit::IWindowReceiver {
public:
    explicit PlainReceiver(win32platform::Win32WindowSystem& windows) : m_windows(windows) {}
    // The handle is kept because OnNativeMessage receives none, and the default window procedure
    // needs one.
    void OnNativeCreated(kit::HWND window) override { m_window = window; }
    kit::LRESULT OnNativeMessage(kit::UINT message, kit::WPARAM wParam,
                                 kit::LPARAM lParam) override {
        return m_windows.DefaultWindowProc(m_window, message, wParam, lParam);
    }
    void OnNativePaint(kit::IPainter&, const kit::RECT&) override {}

private:
    win32platform::Win32WindowSystem& m_windows;
    kit::HWND m_window;
};

// A function of the system's calling convention: a lambda converts to none on 32-bit Windows.
BOOL CALLBACK CountChild(HWND /*child*/, LPARAM counted) {
    // The counter's address travels through the LPARAM. Returning TRUE keeps the enumeration
    // going; FALSE would end it at the first child.
    ++*reinterpret_cast<int*>(counted);
    return TRUE;
}

// EnumChildWindows also visits children of children, so this counts all descendants. The tests
// compare it only with zero, since how many windows a control makes is its own affair.
int ChildWindows(HWND window) {
    int count = 0;
    ::EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&count));
    return count;
}

class WebBrowserControlTest : public testing::Test {
protected:
    void SetUp() override {
        // OleInitialize sets up the single-threaded apartment that in-place activation of a
        // control needs, which plain COM initialisation does not promise. SUCCEEDED also accepts
        // S_FALSE, for a thread that was already initialised; that result needs its matching
        // OleUninitialize too.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        window = windows.CreateNativeWindow(receiver, {}, kit::CDuiString(u"host"),
                                            WS_POPUP | WS_VISIBLE, 0, {0, 0, 320, 240});
        ASSERT_TRUE(windows.IsWindow(window));
    }
    void TearDown() override {
        // A test may have destroyed the window itself, so this is asked first. The window has to
        // go before OLE is shut down, because destroying it is what takes down a control still
        // living in it.
        if (windows.IsWindow(window)) {
            windows.DestroyWindow(window);
        }
        ::OleUninitialize();
    }

    // The order of these members matters. The diagnostics come first so that they are installed
    // before the backend objects are built and removed after those are gone. The host and the
    // receiver are both built from the window system, so it must precede them.
    RecordingDiagnostics diagnostics;
    win32platform::Win32WindowSystem windows{::GetModuleHandleW(nullptr), L"microclient-tests"};
    win32platform::Win32BrowserHost host{windows};
    PlainReceiver receiver{windows};
    QuietEvents events;
    kit::HWND window;
};

} // namespace

TEST_F(WebBrowserControlTest, OnlyTheWebBrowsersClassIsMadeAndNothingElseIsCreated) {
    // The accepted rows cover the kit's own constant, a class id in lower case and a program id,
    // so the comparison has to be on the class and not on the spelling. The refused rows mix real
    // classes of other kinds with an unknown version, an empty string and text that is no class at
    // all.
    const struct {
        const char16_t* clsid;
        bool made;
    } cases[] = {
        {kit::kWebBrowserClsid, true},
        {u"{8856f961-340a-11d0-a96b-00c04fd705a2}", true},
        {u"Shell.Explorer.2", true},
        // Registered classes of another kind, by program id and by class id.
        {u"htmlfile", false},
        {u"{25336920-03F9-11CF-8FD0-00AA00686F13}", false},
        {u"InternetExplorer.Application", false},
        {u"Shell.Explorer.3", false},
        {u"", false},
        {u"not a class", false},
    };
    for (const auto& c : cases) {
        const std::string name = kit::CDuiString(c.clsid).ToUtf8();
        // Without this, a warning left by an earlier case could pass for this one's.
        diagnostics.warnings.clear();
        // Lives for one turn of the loop, so its control is gone before the next case counts child
        // windows. The first refused case follows three accepted ones and must still count zero.
        std::unique_ptr<kit::IBrowser> browser =
            host.CreateBrowser(window, kit::CDuiString(c.clsid), events);
        EXPECT_EQ(browser != nullptr, c.made) << name;
        EXPECT_EQ(ChildWindows(win32platform::ToNative(window)) > 0, c.made)
            << name << ": the control's window";
        // A null result alone is not enough: the refusal must also be reported, with the rejected
        // name in quotes.
        if (!c.made) {
            EXPECT_TRUE(diagnostics.Warned("\"" + name + "\" is not the web browser's")) << name;
        }
    }
}

TEST_F(WebBrowserControlTest, TheControlGoesWhileItsWindowExistsInTheContainersOrder) {
    std::unique_ptr<kit::IBrowser> browser =
        host.CreateBrowser(window, kit::CDuiString(kit::kWebBrowserClsid), events);
    ASSERT_NE(browser, nullptr);
    // Drops what creation reported, so the notes counted below come from the window's destruction
    // alone.
    diagnostics.notes.clear();
    windows.DestroyWindow(window);
    // One opening note and four steps make five. It must be an assertion, because the lines below
    // index up to notes[4].
    ASSERT_EQ(diagnostics.notes.size(), 5u);
    EXPECT_NE(diagnostics.notes[0].find("while its window exists"), std::string::npos)
        << diagnostics.notes[0];
    const char* const steps[] = {": deactivated", ": events unadvised", ": closed", ": released"};
    // Step i is looked for in note i + 1, as note 0 is the opening one: ": deactivated" in
    // notes[1], ": released" in notes[4]. This pins the order as well as the presence of each
    // step.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_NE(diagnostics.notes[i + 1].find(steps[i]), std::string::npos)
            << diagnostics.notes[i + 1];
    }
    // What the kit still asks of it does nothing, and its end undoes nothing twice.
    browser->Navigate(kit::CDuiString(u"about:blank"));
    browser->SetPos({0, 0, 10, 10});
    browser->SetVisible(true);
    EXPECT_TRUE(browser->GetTitle().IsEmpty());
    browser.reset();
    // Still five: neither the calls above nor the destructor may run a teardown step again.
    EXPECT_EQ(diagnostics.notes.size(), 5u);
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(diagnostics.warnings.empty()) << diagnostics.warnings.front();
}

namespace {

// A listener that notes what the sink passes on.
class NotingListener final : public win32platform::IWebBrowserEventListener {
public:
    bool OnBeforeNavigate(IDispatch*, const kit::CDuiString&) override { return false; }
    void OnNavigateComplete(IDispatch*, const kit::CDuiString&) override {}
    void OnDocumentComplete(IDispatch*, const kit::CDuiString&) override {}
    bool OnNavigateError(IDispatch*, const kit::CDuiString&, long) override { return false; }
    void OnNewWindow(const kit::CDuiString&, const kit::CDuiString&, DWORD) override {}
    void OnTitleChange(const kit::CDuiString&) override {}
    void OnCommandStateChange(long, bool) override {}
    // Keeps one entry for each call, so a test can check both the order and the number of calls.
    void OnWindowClosing(bool childWindow) override { closing.push_back(childWindow); }
    std::vector<bool> closing;
};

// WindowClosing as the control raises it: IsChildWindow, then the cancel flag by reference (the
// arguments last first).
void RaiseWindowClosing(IDispatch& sink, bool childWindow, VARIANT_BOOL& cancel) {
    VARIANT arguments[2];
    ::VariantInit(&arguments[0]);
    ::VariantInit(&arguments[1]);
    // The by-reference variant points at the caller's variable, so what the sink writes is visible
    // there after Invoke. Neither variant owns memory, so no clearing is needed.
    V_VT(&arguments[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&arguments[0]) = &cancel;
    V_VT(&arguments[1]) = VT_BOOL;
    // An automation true is -1, not 1, so the bool is mapped to the constants instead of being
    // cast.
    V_BOOL(&arguments[1]) = childWindow ? VARIANT_TRUE : VARIANT_FALSE;
    DISPPARAMS params{arguments, nullptr, 2, 0};
    sink.Invoke(DISPID_WINDOWCLOSING, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                nullptr, nullptr, nullptr);
}

} // namespace

// Our objects start with one reference, the holder's: the control's releases free them, and a
// download hook keeps its site while the control holds the hook.
TEST(ComOwnership, TheHolderHasTheOnlyReferenceAndAHookKeepsItsSite) {
    QuietEvents events;
    ComPtr<win32platform::OleControlSite> site =
        win32platform::AdoptComObject(new win32platform::OleControlSite(nullptr, events));
    // Release returns the count that remains. Going up by one and back to 1 shows that the adopted
    // object began with a single reference; an extra one from adoption would leave 2.
    site->AddRef();
    EXPECT_EQ(site->Release(), 1u);
    ComPtr<IDownloadManager> hook;
    ASSERT_TRUE(SUCCEEDED(site->QueryService(__uuidof(IDownloadManager), IID_PPV_ARGS(&hook))));
    // Detach gives up the pointer without releasing it, so the explicit Release drops the holder's
    // reference and returns what is left: 1, the hook's. The site then lives until the hook goes
    // at the end of the test, which is before events is destroyed.
    EXPECT_EQ(site.Detach()->Release(), 1u) << "the hook holds the site";
    NotingListener listener;
    ComPtr<win32platform::WebBrowserEventSink> sink =
        win32platform::AdoptComObject(new win32platform::WebBrowserEventSink(listener));
    // Zero means that nobody else held the sink and that this release freed it.
    EXPECT_EQ(sink.Detach()->Release(), 0u);
}

TEST(WebBrowserEventSink, AWindowCloseIsAlwaysCancelledSoTheControlStaysAndItIsPassedOn) {
    NotingListener listener;
    const ComPtr<win32platform::WebBrowserEventSink> sink =
        win32platform::AdoptComObject(new win32platform::WebBrowserEventSink(listener));
    for (const bool child : {false, true}) {
        // Starts as false on every turn, so a true afterwards can only have come from the sink.
        VARIANT_BOOL cancel = VARIANT_FALSE;
        RaiseWindowClosing(*sink.Get(), child, cancel);
        EXPECT_EQ(cancel, VARIANT_TRUE) << (child ? "a frame's" : "the page's");
    }
    EXPECT_EQ(listener.closing, (std::vector<bool>{false, true}));
    // The arrow calls the sink's own Detach, which cuts it off from the listener; a dot would call
    // the smart pointer's and give up the reference. The sink itself stays alive and can still be
    // invoked, as a control might do late.
    sink->Detach();
    VARIANT_BOOL cancel = VARIANT_FALSE;
    RaiseWindowClosing(*sink.Get(), false, cancel);
    EXPECT_EQ(cancel, VARIANT_TRUE) << "also once the browser has gone";
    // Still the two entries from the loop: after Detach the flag is set but the listener is no
    // longer told.
    EXPECT_EQ(listener.closing.size(), 2u);
}

TEST(OleControlSite, ScriptErrorsGoToTheDiagnosticsAndThePageScriptsGoOn) {
    RecordingDiagnostics diagnostics;
    QuietEvents events;
    const ComPtr<win32platform::OleControlSite> site =
        win32platform::AdoptComObject(new win32platform::OleControlSite(nullptr, events));
    ComPtr<IOleCommandTarget> commands;
    ASSERT_TRUE(SUCCEEDED(site.As(&commands)));
    // CGID_DocHostCommandHandler, as published.
    const GUID docHost = {
        0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};
    VARIANT out;
    ::VariantInit(&out);
    // The two results mean different things to the control: S_OK says that the host has dealt with
    // the error, and a true in the output variant says that scripts may continue. Both are
    // checked, since either could be wrong alone.
    EXPECT_EQ(commands->Exec(&docHost, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out), S_OK)
        << "S_OK: the control shows no box of its own";
    EXPECT_EQ(V_VT(&out), VT_BOOL);
    EXPECT_EQ(V_BOOL(&out), VARIANT_TRUE) << "the page's scripts keep running";
    EXPECT_TRUE(diagnostics.Warned("a script error on the page"));
    // The three refusals separate two cases. A known group with an unhandled command is "not
    // supported", while a null group or a foreign one is "unknown group", even when the command
    // number is one the site handles elsewhere.
    EXPECT_EQ(commands->Exec(&docHost, OLECMDID_SHOWMESSAGE, 0, nullptr, nullptr),
              OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(commands->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr),
              OLECMDERR_E_UNKNOWNGROUP);
    EXPECT_EQ(commands->Exec(&IID_IUnknown, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr),
              OLECMDERR_E_UNKNOWNGROUP);
}

TEST(OleControlSite, PagesAreLaidOutAtTheScreensDpiInTheSystemsStyleWithoutABorder) {
    QuietEvents events;
    const ComPtr<win32platform::OleControlSite> site =
        win32platform::AdoptComObject(new win32platform::OleControlSite(nullptr, events));
    ComPtr<IDocHostUIHandler> handler;
    ASSERT_TRUE(SUCCEEDED(site.As(&handler)));
    DOCHOSTUIINFO info{};
    // The structure carries its own size, which the caller fills in before the call.
    info.cbSize = sizeof(info);
    ASSERT_EQ(handler->GetHostInfo(&info), S_OK);
    // Each flag is tested by itself, so the site may set further flags without breaking this test.
    for (const DWORD flag :
         {DOCHOSTUIFLAG_DPI_AWARE, DOCHOSTUIFLAG_THEME, DOCHOSTUIFLAG_NO3DBORDER}) {
        EXPECT_NE(info.dwFlags & flag, 0u) << std::hex << flag;
    }
}

TEST(OleControlSite, EveryMessageBoxOfThePageGoesThroughTheKitsDialogLimits) {
    // Each row gives a box type, the kit's dialog for it and the button reported when that dialog
    // is refused. A box with only OK is an alert and the others are confirmations. The refusing
    // button has to be one the box really has: Yes/No has no Cancel, so IDNO, and
    // Abort/Retry/Ignore gives IDABORT. The two rows with an icon show that the icon bits are
    // masked off: MB_OKCANCEL | MB_ICONWARNING is 0x31, and only the 1 selects the buttons.
    const struct {
        DWORD type;
        kit::PageDialog dialog;
        LRESULT dismissed;
    } cases[] = {
        {MB_OK, kit::PageDialog::Alert, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, kit::PageDialog::Alert, IDOK},
        {MB_OKCANCEL, kit::PageDialog::Confirm, IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, kit::PageDialog::Confirm, IDCANCEL},
        {MB_YESNO, kit::PageDialog::Confirm, IDNO},
        {MB_YESNOCANCEL, kit::PageDialog::Confirm, IDCANCEL},
        {MB_RETRYCANCEL, kit::PageDialog::Confirm, IDCANCEL},
        {MB_ABORTRETRYIGNORE, kit::PageDialog::Confirm, IDABORT},
        {MB_CANCELTRYCONTINUE, kit::PageDialog::Confirm, IDCANCEL},
    };
    QuietEvents events; // refuses every dialog, as for a page off the screen
    const ComPtr<win32platform::OleControlSite> site =
        win32platform::AdoptComObject(new win32platform::OleControlSite(nullptr, events));
    ComPtr<IDocHostShowUI> show;
    ASSERT_TRUE(SUCCEEDED(site.As(&show)));
    for (const auto& c : cases) {
        const win32platform::PageMessage message = win32platform::ReadPageMessage(c.type);
        EXPECT_EQ(message.dialog, c.dialog) << c.type;
        EXPECT_EQ(message.dismissed, c.dismissed) << c.type;
        events.dialogs.clear();
        // No button has the id -1, so an answer that was never written cannot pass.
        LRESULT answer = -1;
        wchar_t text[] = L"?";
        EXPECT_EQ(show->ShowMessage(nullptr, text, nullptr, c.type, nullptr, 0, &answer), S_OK)
            << c.type << ": never left to the control";
        // Compares the whole list, so the page's box must be asked for exactly once.
        EXPECT_EQ(events.dialogs, std::vector<kit::PageDialog>{c.dialog}) << c.type;
        EXPECT_EQ(answer, c.dismissed) << c.type;
    }
}

namespace {

constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
constexpr DWORD kEdgeMode = 11001;

// Any failure gives nullopt, so a missing key, a missing value and a value of another type look
// alike. The flag restricts the read to a DWORD, which is why the fixed buffer is large enough.
std::optional<DWORD> EmulationValue(const std::wstring& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, kEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr,
                       &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void SetEmulationValue(const std::wstring& name, DWORD value) {
    HKEY key = nullptr;
    // Opens the key or creates it if absent. A failed assertion returns from this helper only, not
    // from the test that called it.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    ::RegCloseKey(key);
}

// Does nothing when the key or the value is absent, and leaves the key itself in place.
void RemoveEmulationValue(const std::wstring& name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_SET_VALUE, &key) ==
        ERROR_SUCCESS) {
        ::RegDeleteValueW(key, name.c_str());
        ::RegCloseKey(key);
    }
}

} // namespace

// Two objects of one process stand for two copies: they share what copies share.
TEST(BrowserEmulation, EdgeModeWhileACopyRunsAndNothingLeftAfterTheLast) {
    RecordingDiagnostics diagnostics;
    std::wstring name;
    {
        auto first = std::make_unique<win32platform::BrowserEmulation>();
        // Kept outside the block because the registry is still checked under this name after both
        // objects have gone.
        name = first->ValueName();
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(EmulationValue(name), kEdgeMode);
        auto second = std::make_unique<win32platform::BrowserEmulation>();
        EXPECT_EQ(EmulationValue(name), kEdgeMode);
        // The copy that wrote the value ends first, which is the harder order: the value must
        // depend on whether a copy is left and not on which one set it.
        first.reset();
        EXPECT_EQ(EmulationValue(name), kEdgeMode) << "the second copy still runs";
        second.reset();
        EXPECT_EQ(EmulationValue(name), std::nullopt);
    }
    // A value a publisher's installer wrote is left as it was.
    constexpr DWORD kPublishersMode = 11000;
    // Differs from kEdgeMode by one, so an overwrite would show. The value is checked both while a
    // copy runs and after it ends, since a copy could spoil it at its start or remove it at its
    // end.
    SetEmulationValue(name, kPublishersMode);
    {
        const win32platform::BrowserEmulation copy;
        EXPECT_EQ(EmulationValue(name), kPublishersMode);
    }
    EXPECT_EQ(EmulationValue(name), kPublishersMode);
    // The test wrote this value into the user's real registry, so it has to remove it; left
    // behind, it would break the first half of the test on the next run.
    RemoveEmulationValue(name);
    EXPECT_TRUE(diagnostics.warnings.empty()) << diagnostics.warnings.front();
}
