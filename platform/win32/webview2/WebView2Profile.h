// Where a run's WebView2 profile (cookies, storage, cache) lives: under the player's local
// application data, named by the client, one folder for each copy that runs at once, since the
// runtime refuses a folder that another running copy uses. Never beside the executable, which may
// sit in a folder the player cannot write to.
#pragma once

#include <string>

namespace win32platform {

struct WebView2ProfileFolder {
    std::wstring path;
    // A profile that keeps nothing after the run: removed when the run ends.
    bool passing = false;
};

// From the kit's profile name and slot: %LOCALAPPDATA%\<client>\WebView2 for the first copy,
// WebView2-<slot> for the others; a folder of the run's own under %TEMP% for slot 0.
WebView2ProfileFolder ChooseWebView2Profile();

// A folder name made of the client's name: the characters a file name cannot hold become '_'.
std::wstring ProfileFolderName(std::u16string_view clientName);

// Removes a passing profile with what it holds; what the engine still holds stays, with a note.
void RemoveWebView2Profile(const std::wstring& path);

} // namespace win32platform
