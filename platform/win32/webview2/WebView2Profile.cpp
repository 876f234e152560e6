/*
 * Chooses the folder for the WebView2 profile from the client's name and slot number, and deletes
 * such a folder with its contents. ChooseWebView2Profile cleans the name through
 * ProfileFolderName, then builds a path under the temporary folder for slot 0 or under the local
 * application data for other slots. It only composes the path and creates nothing on disk.
 */
#include "platform/win32/webview2/WebView2Profile.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"

#include <string_view>

namespace win32platform {
namespace {

constexpr wchar_t kProfileFolder[] = L"WebView2";
constexpr wchar_t kUnnamedClient[] = L"microclient";
constexpr DWORD kLongestTempPath = MAX_PATH + 1;

// Returns an empty string, after a warning, when the folder cannot be found. The returned buffer
// is the caller's to free whether or not the call succeeded.
std::wstring LocalApplicationData() {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
    std::wstring folder;
    if (SUCCEEDED(result) && path != nullptr) {
        folder = path;
    } else {
        kit::Warn(kit::kWebDiagnostics, "SHGetKnownFolderPath failed for the local application "
                                        "data: " +
                                            DescribeResult(result));
    }
    ::CoTaskMemFree(path);
    return folder;
}

std::wstring TemporaryFolder() {
    wchar_t path[kLongestTempPath] = {};
    const DWORD length = ::GetTempPathW(kLongestTempPath, path);
    // A buffer that is too small makes GetTempPathW return the size it needs, so a length at or
    // above the limit counts as failure.
    return length > 0 && length < kLongestTempPath ? std::wstring(path, length) : std::wstring();
}

// Adds a backslash only where one is missing; an empty path simply becomes the name.
void Append(std::wstring& path, std::wstring_view name) {
    if (!path.empty() && path.back() != L'\\') {
        path += L'\\';
    }
    path += name;
}

// Works depth first, since RemoveDirectoryW takes only empty folders. A failure sets complete to
// false and the walk goes on, so as much as possible is removed.
void RemoveTree(const std::wstring& path, bool& complete) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring_view name = entry.cFileName;
            // Following these two entries would lead back into the same folder or up into its
            // parent.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring child = path + L"\\" + entry.cFileName;
            // A link is removed as a link: what it points at is not the profile's.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
                RemoveTree(child, complete);
            } else if (!::DeleteFileW(child.c_str())) {
                complete = false;
            }
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    }
    // The search is closed by now; an open search handle can keep the folder in place.
    if (!::RemoveDirectoryW(path.c_str())) {
        complete = false;
    }
}

} // namespace

// Makes one valid folder name from the client's name: "A:B. " becomes "A_B", while ".." is trimmed
// to nothing and falls back to kUnnamedClient.
std::wstring ProfileFolderName(std::u16string_view clientName) {
    std::wstring name;
    for (const char16_t c : clientName) {
        const bool forbidden = c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' ||
                               c == u'/' || c == u'\\' || c == u'|' || c == u'?' || c == u'*';
        name += forbidden ? L'_' : static_cast<wchar_t>(c);
    }
    // Windows drops trailing dots and spaces from a name; "." and ".." are no names.
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) {
        name.pop_back();
    }
    return name.empty() ? std::wstring(kUnnamedClient) : name;
}

WebView2ProfileFolder ChooseWebView2Profile() {
    const std::wstring client = ProfileFolderName(kit::GetBrowserProfileName().View());
    const int slot = kit::GetBrowserProfileSlot();
    WebView2ProfileFolder folder;
    if (slot == 0) {
        folder.passing = true;
        folder.path = TemporaryFolder();
        // The process id keeps clients running at the same time apart: "Game" in process 1234
        // gives "Game-WebView2-1234".
        Append(folder.path, client + L"-WebView2-" + std::to_wstring(::GetCurrentProcessId()));
        return folder;
    }
    folder.path = LocalApplicationData();
    Append(folder.path, client);
    // Slot 1 has no number in its folder: "Game" gives "Game\WebView2" for slot 1 and
    // "Game\WebView2-2" for slot 2.
    Append(folder.path, slot == 1 ? std::wstring(kProfileFolder)
                                  : std::wstring(kProfileFolder) + L"-" + std::to_wstring(slot));
    return folder;
}

void RemoveWebView2Profile(const std::wstring& path) {
    // A folder that was never created is no failure, so it returns before RemoveTree could report
    // one.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    bool complete = true;
    RemoveTree(path, complete);
    if (!complete) {
        kit::Note(kit::kWebDiagnostics,
                  "the run's passing profile " + ToUtf8(path) +
                      " is not wholly removed: the engine still holds part of it");
    }
}

} // namespace win32platform
