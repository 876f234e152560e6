// Web views for the kit's browser control on Windows: WebView2 or the system's WebBrowser control.
#include "platform/win32/Win32BrowserHost.h"

#include "platform/win32/ComValues.h"
#include "platform/win32/Win32Browser.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/webview2/WebView2Browser.h"
#include "platform/win32/webview2/WebView2Profile.h"
#include "platform/win32/webview2/WebView2Runtime.h"

#include "kit/platform/Diagnostics.h"

#include <string>

namespace win32platform {

// The layout's class is checked before anything is made: CLSIDFromString would also take a
// program id, and any registered class would then be created in this process. The browser's own
// class id is what is made, whichever of its names the layout gives.
std::unique_ptr<kit::IBrowser> Win32BrowserHost::CreateBrowser(kit::HWND window,
                                                               const kit::CDuiString& clsid,
                                                               kit::IBrowserEvents& events) {
    const HWND native = ToNative(window);
    const std::string className = clsid.ToUtf8();
    if (!kit::IsWebBrowserClass(clsid)) {
        kit::Warn(kit::kWebDiagnostics, "the layout's class \"" + className +
                                            "\" is not the web browser's: the area stays empty");
        return nullptr;
    }
    if (!::IsWindow(native)) {
        kit::Warn(kit::kWebDiagnostics,
                  "no window " + std::to_string(window.Id()) + " for a browser of " + className);
        return nullptr;
    }
    if (m_apartment != nullptr && !m_apartment->Start()) {
        return nullptr; // said once, when OLE failed to start
    }
    switch (Engine(native)) {
    case kit::BrowserEngine::WebView2: {
        // Where the publisher left the choice to the run, the control stands in for a view
        // that cannot be made.
        WebView2Browser::Fallback fallback;
        if (kit::GetBrowserEngineChoice() == kit::BrowserEngineChoice::Automatic) {
            fallback = [this, native, className, &events] {
                return MakeControl(native, className, events);
            };
        }
        return std::make_unique<WebView2Browser>(native, events, m_windows, m_timers,
                                                 *m_environment, std::move(fallback));
    }
    case kit::BrowserEngine::WebBrowser:
        return MakeControl(native, className, events);
    case kit::BrowserEngine::None:
        break;
    }
    return nullptr;
}

// Decided once, at the first browser: the login window is on the screen by then, and the
// environment is made in the background while its page waits.
kit::BrowserEngine Win32BrowserHost::Engine(HWND owner) {
    if (m_engine) {
        return *m_engine;
    }
    const kit::BrowserEngineChoice choice = kit::GetBrowserEngineChoice();
    std::unique_ptr<WebView2Runtime> runtime;
    if (choice != kit::BrowserEngineChoice::WebBrowserOnly) {
        runtime = WebView2Runtime::Find();
    }
    const kit::EngineDecision decision = kit::DecideBrowserEngine(choice, runtime != nullptr);
    m_engine = decision.engine;
    if (decision.engine == kit::BrowserEngine::WebView2) {
        const WebView2ProfileFolder folder = ChooseWebView2Profile();
        m_passingProfile = folder.passing ? folder.path : std::wstring();
        kit::Note(kit::kWebDiagnostics, "pages show in WebView2 (" + ToUtf8(runtime->Path()) +
                                            ", version " + ToUtf8(runtime->Version()) +
                                            "), with the profile " + ToUtf8(folder.path));
        m_environment = std::make_unique<WebView2Environment>(std::move(runtime), folder.path);
    }
    if (decision.tellRuntimeMissing) {
        // After the layout pass that asked for the browser: the box runs a loop of its own.
        const HWND root = ::GetAncestor(owner, GA_ROOTOWNER);
        m_timers.Start(std::chrono::milliseconds(0), [root] {
            kit::TellWebView2Missing(FromNative(::IsWindow(root) ? root : nullptr));
        });
    }
    return *m_engine;
}

std::unique_ptr<kit::IBrowser> Win32BrowserHost::MakeControl(HWND window,
                                                             const std::string& className,
                                                             kit::IBrowserEvents& events) {
    if (!::IsWindow(window)) {
        return nullptr;
    }
    CLSID id{};
    const HRESULT result = ::CLSIDFromString(ToWide(kit::CDuiString(kit::kWebBrowserClsid)), &id);
    if (FAILED(result)) {
        kit::Warn(kit::kWebDiagnostics, "CLSIDFromString failed for the web browser's class id: " +
                                            DescribeResult(result));
        return nullptr;
    }
    if (!m_emulation) {
        m_emulation = std::make_unique<BrowserEmulation>();
    }
    return Win32Browser::Create(window, id, className, events, m_windows, m_timers);
}

void Win32BrowserHost::EndSession() {
    m_environment.reset();
    if (!m_passingProfile.empty()) {
        RemoveWebView2Profile(m_passingProfile);
        m_passingProfile.clear();
    }
    m_emulation.reset();
}

std::optional<std::u16string> Win32BrowserHost::EngineHost(const kit::CDuiString& url) const {
    if (url.View().find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return IBrowserHost::EngineHost(url);
}

} // namespace win32platform
