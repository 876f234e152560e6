// The stand-in's entry points: the publisher's loader's two (when the DLL is copied beside the
// client as WebView2Loader.dll) and the installed runtime's one (as EmbeddedBrowserWebView.dll
// under the runtime's version folder). StandIn.def exports them undecorated.
#include "Dispatcher.h"
#include "Environment.h"
#include "StandInLog.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <string>

namespace {

constexpr wchar_t kDefaultVersion[] = L"120.0.2210.91";

std::wstring LastComponent(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Cuts at the last separator without trimming trailing ones, and yields an empty string when there
// is none. Walking up past the top of a short path therefore ends in empty names, which fail the
// checks in InstalledVersion.
std::wstring Parent(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool SameNoCase(const std::wstring& a, const wchar_t* b) {
    return CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// Installed, the DLL sits at <version folder>\EBWebView\<arch>\EmbeddedBrowserWebView.dll and
// reports the version folder's name; anywhere else it reports the default.
std::wstring InstalledVersion() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // GetModuleFileNameW returns the buffer's size when the path did not fit, so the buffer
    // doubles (260, 520, 1040) until the result is shorter. A failure returns 0, which also ends
    // the loop and leaves an empty path, hence the default version.
    while ((length = GetModuleFileNameW(standin::StandInModule(), path.data(),
                                        static_cast<DWORD>(path.size()))) == path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    const std::wstring architecture = Parent(path);
    const std::wstring runtime = Parent(architecture);
    if (!SameNoCase(LastComponent(path), L"EmbeddedBrowserWebView.dll") ||
        !SameNoCase(LastComponent(runtime), L"EBWebView")) {
        return kDefaultVersion;
    }
    const std::wstring version = LastComponent(Parent(runtime));
    return version.empty() ? kDefaultVersion : version;
}

// The version is read off the folder's name alone: nothing here looks inside the folder or checks
// that it exists.
std::wstring LoaderVersion(PCWSTR browserExecutableFolder) {
    if (browserExecutableFolder != nullptr && *browserExecutableFolder != L'\0') {
        const std::wstring named = LastComponent(browserExecutableFolder);
        if (!named.empty()) {
            return named;
        }
    }
    return kDefaultVersion;
}

} // namespace

extern "C" {

HRESULT __stdcall CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    return standin::CreateEnvironment(L"CreateCoreWebView2EnvironmentWithOptions", userDataFolder,
                                      options, LoaderVersion(browserExecutableFolder), handler);
}

HRESULT __stdcall GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder,
                                                               LPWSTR* version) {
    const std::wstring found = LoaderVersion(browserExecutableFolder);
    standin::LogLine("GetAvailableCoreWebView2BrowserVersionString " + standin::Utf8(found));
    return standin::CopyOut(found, version);
}

HRESULT __stdcall CreateWebViewEnvironmentWithOptionsInternal(
    bool checkRunningInstance, int runtimeType, PCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // These two arguments are recorded here and have no other effect in this function.
    standin::LogLine(
        std::string("CreateWebViewEnvironmentWithOptionsInternal checkRunningInstance=") +
        standin::Flag(checkRunningInstance) + " runtimeType=" + std::to_string(runtimeType));
    standin::ComPtr<ICoreWebView2EnvironmentOptions> options;
    if (environmentOptions != nullptr) {
        // The argument is a plain IUnknown. If it does not offer the options interface, the
        // pointer stays null and creation goes on as if no options were passed.
        environmentOptions->QueryInterface(IID_PPV_ARGS(&options));
    }
    return standin::CreateEnvironment(L"CreateWebViewEnvironmentWithOptionsInternal",
                                      userDataFolder, options.Get(), InstalledVersion(), handler);
}

} // extern "C"
