// Finding and loading a WebView2 runtime without any file beside the client: the publisher's
// copy of Microsoft's loader where one sits beside the executable, else the installed Evergreen
// runtime, found where its installer records it.
#pragma once

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>
#include <optional>
#include <string>

namespace win32platform {

// A loaded runtime (or loader); it stays loaded while the process runs, as its environment's
// objects are code of that library.
class WebView2Runtime {
public:
    ~WebView2Runtime();
    WebView2Runtime(const WebView2Runtime&) = delete;
    WebView2Runtime& operator=(const WebView2Runtime&) = delete;

    // The first usable runtime: WebView2Loader.dll beside the executable, else the installed one
    // of this process's architecture (per machine, then per user; both registry views). Null,
    // with a diagnostics note saying what was looked at, when none is usable.
    static std::unique_ptr<WebView2Runtime> Find();

    // Starts making an environment whose profile lives in userDataFolder; handler hears of it
    // from the message loop. A failed start is reported, and handler is then never called.
    HRESULT CreateEnvironment(const std::wstring& userDataFolder,
                              ICoreWebView2EnvironmentOptions* options,
                              ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

    // What was loaded, for the diagnostics: the library's path and the runtime's version.
    const std::wstring& Path() const { return m_path; }
    const std::wstring& Version() const { return m_version; }

private:
    using LoaderEntry = HRESULT(STDMETHODCALLTYPE*)(
        PCWSTR browserFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
    using RuntimeEntry = HRESULT(STDMETHODCALLTYPE*)(
        bool checkRunningInstance, int runtimeType, PCWSTR userDataFolder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

    WebView2Runtime(HMODULE library, std::wstring path, std::wstring version);
    static std::unique_ptr<WebView2Runtime> FromLoader(const std::wstring& path);
    static std::unique_ptr<WebView2Runtime> FromInstalled();

    HMODULE m_library;
    std::wstring m_path;
    std::wstring m_version;
    LoaderEntry m_loaderEntry = nullptr;
    RuntimeEntry m_runtimeEntry = nullptr;
};

} // namespace win32platform
