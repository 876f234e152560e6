/*
 * Loads WebView2 code into this process and keeps the one function needed to start an environment.
 * Find tries the loader file beside the executable first, then the registry places of installed
 * runtimes. Whichever succeeds yields an object with exactly one of its two entry pointers set,
 * and CreateEnvironment picks its call by that. A failed attempt lets the search go on: trouble
 * with the loader is warned of at once, while the reasons against installed runtimes are gathered
 * into one note, written only when nothing was usable.
 */
#include "platform/win32/webview2/WebView2Runtime.h"

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32Text.h"

#include "kit/platform/Diagnostics.h"
#include "kit/platform/EngineChoice.h"

#include <array>
#include <string_view>
#include <utility>

namespace win32platform {
namespace {

// Where Microsoft's updater records the Evergreen runtime (its stable channel's product id).
constexpr wchar_t kClientStateKey[] =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// The value holding the runtime's version folder, whose last name is the version.
constexpr wchar_t kRuntimeFolderValue[] = L"EBWebView";
constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";
// Both entry names are narrow strings because GetProcAddress takes no wide ones.
constexpr char kLoaderEntryName[] = "CreateCoreWebView2EnvironmentWithOptions";
constexpr char kRuntimeEntryName[] = "CreateWebViewEnvironmentWithOptionsInternal";
// What the internal entry is told: the runtime is an installed one, not a fixed version.
constexpr int kInstalledRuntime = 0;
// The runtime's own library, for this process's architecture.
#if defined(__x86_64__) || defined(_M_X64)
constexpr wchar_t kRuntimeLibrary[] = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
#elif defined(__i386__) || defined(_M_IX86)
constexpr wchar_t kRuntimeLibrary[] = L"\\EBWebView\\x86\\EmbeddedBrowserWebView.dll";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr wchar_t kRuntimeLibrary[] = L"\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll";
#else
#error "no WebView2 runtime is known for this architecture"
#endif
constexpr DWORD kLongestValue = 32 * 1024; // bytes: more than any path Windows takes

void Warn(const std::string& text) {
    kit::Warn(kit::kWebDiagnostics, text);
}

// Keeps the trailing separator, so that a file name can be appended directly: "C:\Game\client.exe"
// gives "C:\Game\".
std::wstring ExecutableFolder() {
    const kit::CDuiString file = Win32Module().GetFileName();
    const std::wstring path = WideCopy(file.View());
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A folder of that name does not count, nor does a path whose attributes cannot be read.
bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The value as text, or nothing where the key or value is missing or is no text.
std::optional<std::wstring> ReadFolderValue(HKEY root, REGSAM view) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, kClientStateKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::wstring> text;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and learns only type and size, so a value that is no
    // string, is empty or is oversized is passed over before anything is allocated.
    if (::RegQueryValueExW(key, kRuntimeFolderValue, nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ && size > 0 && size <= kLongestValue) {
        // One unit more than the size asks for, which also covers an odd byte count: 11 bytes give
        // 11 / 2 + 1 = 6 units, or 12 bytes. A value that outgrew this between the two queries
        // fails the second one and counts as missing.
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        DWORD read = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (::RegQueryValueExW(key, kRuntimeFolderValue, nullptr, &type,
                               reinterpret_cast<BYTE*>(value.data()), &read) == ERROR_SUCCESS &&
            type == REG_SZ) {
            value.resize(read / sizeof(wchar_t));
            // Registry strings may be stored with or without a terminator. One left in would end
            // the path early once the library's name is appended and the whole is passed on as a C
            // string.
            while (!value.empty() && value.back() == L'\0') {
                value.pop_back();
            }
            text = std::move(value);
        }
    }
    ::RegCloseKey(key);
    return text;
}

std::wstring WithoutTrailingSeparators(std::wstring folder) {
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return folder;
}

// "C:\...\Application\120.0.2210.91\" names version 120.0.2210.91.
std::wstring LastName(const std::wstring& path) {
    // Separators at the end go first, or the last name would come out empty. A path with no
    // separator left is its own last name.
    const std::wstring folder = WithoutTrailingSeparators(path);
    const std::size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? folder : folder.substr(slash + 1);
}

} // namespace

WebView2Runtime::WebView2Runtime(HMODULE library, std::wstring path, std::wstring version)
    : m_library(library), m_path(std::move(path)), m_version(std::move(version)) {}

// The library is never unloaded: an environment's objects and threads may outlive any owner.
WebView2Runtime::~WebView2Runtime() = default;

std::unique_ptr<WebView2Runtime> WebView2Runtime::Find() {
    const std::wstring loader = ExecutableFolder() + kLoaderName;
    if (IsFile(loader)) {
        // A loader that does not load or lacks its entry gives null here, so the installed
        // runtimes still get their turn.
        if (auto runtime = FromLoader(loader)) {
            return runtime;
        }
    }
    return FromInstalled();
}

// The publisher's loader is loaded by its full path, and what it loads itself is searched for
// beside it first, never in the current folder.
std::unique_ptr<WebView2Runtime> WebView2Runtime::FromLoader(const std::wstring& path) {
    const HMODULE library = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        Warn("LoadLibraryExW failed for " + ToUtf8(path) + ": " + DescribeError(::GetLastError()));
        return nullptr;
    }
    const auto entry = reinterpret_cast<LoaderEntry>(
        reinterpret_cast<void*>(::GetProcAddress(library, kLoaderEntryName)));
    if (entry == nullptr) {
        Warn(ToUtf8(path) + " has no " + kLoaderEntryName + ": it is not WebView2's loader");
        ::FreeLibrary(library);
        return nullptr;
    }
    // Plain new, since the private constructor is out of make_unique's reach. The entry is set
    // right after, before any caller can see the object.
    std::unique_ptr<WebView2Runtime> runtime(new WebView2Runtime(library, path, L"(the loader's)"));
    runtime->m_loaderEntry = entry;
    return runtime;
}

std::unique_ptr<WebView2Runtime> WebView2Runtime::FromInstalled() {
    struct Place {
        HKEY root;
        REGSAM view;
        const char* name;
    };
    // The updater writes into the 32-bit view; a per-machine install is preferred, as Microsoft's
    // loader prefers it.
    const std::array<Place, 4> places{{
        {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "HKLM (32-bit view)"},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "HKLM (64-bit view)"},
        {HKEY_CURRENT_USER, KEY_WOW64_32KEY, "HKCU (32-bit view)"},
        {HKEY_CURRENT_USER, KEY_WOW64_64KEY, "HKCU (64-bit view)"},
    }};
    // Why each place that had a value was turned down, joined by "; " for the closing note.
    std::string looked;
    for (const Place& place : places) {
        const std::optional<std::wstring> folder = ReadFolderValue(place.root, place.view);
        // A place without the value adds nothing to looked, so when none has it the note says that
        // none is installed.
        if (!folder) {
            continue;
        }
        const std::wstring version = LastName(*folder);
        // wchar_t and char16_t are both 16 bits wide on Windows, so the text is viewed in place;
        // version has to outlive the view.
        const auto parsed = kit::ParseRuntimeVersion(
            std::u16string_view(reinterpret_cast<const char16_t*>(version.data()), version.size()));
        // An old or unreadable version rules out this place only: a recent enough per-user runtime
        // still wins over an outdated per-machine one.
        if (!parsed || !kit::IsRuntimeRecentEnough(*parsed)) {
            looked += std::string(looked.empty() ? "" : "; ") + place.name + ": version \"" +
                      ToUtf8(version) + "\" is not " + std::to_string(kit::kMinimumRuntimeBuild) +
                      " or later";
            continue;
        }
        // The library's part begins with a separator, so those at the folder's end are stripped
        // first: on x64 "...\120.0.2210.91\" becomes
        // "...\120.0.2210.91\EBWebView\x64\EmbeddedBrowserWebView.dll".
        const std::wstring path = WithoutTrailingSeparators(*folder) + kRuntimeLibrary;
        const HMODULE library =
            ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (library == nullptr) {
            looked += std::string(looked.empty() ? "" : "; ") + place.name + ": " + ToUtf8(path) +
                      " does not load (" + DescribeError(::GetLastError()) + ")";
            continue;
        }
        const auto entry = reinterpret_cast<RuntimeEntry>(
            reinterpret_cast<void*>(::GetProcAddress(library, kRuntimeEntryName)));
        if (entry == nullptr) {
            looked += std::string(looked.empty() ? "" : "; ") + place.name + ": " + ToUtf8(path) +
                      " has no " + kRuntimeEntryName;
            ::FreeLibrary(library);
            continue;
        }
        std::unique_ptr<WebView2Runtime> runtime(new WebView2Runtime(library, path, version));
        runtime->m_runtimeEntry = entry;
        return runtime;
    }
    // Not an error: the WebBrowser control stands in, unless the publisher requires WebView2,
    // whose box says so to the player.
    kit::Note(kit::kWebDiagnostics, "no WebView2 runtime: no " + ToUtf8(kLoaderName) +
                                        " beside the client, " +
                                        (looked.empty() ? std::string("and none installed")
                                                        : "and of the installed ones " + looked));
    return nullptr;
}

HRESULT WebView2Runtime::CreateEnvironment(
    const std::wstring& userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    if (m_loaderEntry != nullptr) {
        // The null browser folder makes the loader look for an installed runtime itself.
        return m_loaderEntry(nullptr, userDataFolder.c_str(), options, handler);
    }
    // Reached only by an object from FromInstalled, which sets m_runtimeEntry before handing it
    // out. This entry takes no browser folder, as its library already belongs to the chosen
    // runtime.
    return m_runtimeEntry(true, kInstalledRuntime, userDataFolder.c_str(), options, handler);
}

} // namespace win32platform
