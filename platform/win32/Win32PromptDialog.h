// A page's prompt(): its question, a line to answer in, OK and Cancel, as a modal box of ours.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace win32platform {

// The text the player gave on OK; nothing on Cancel, on closing the box, or when it cannot show.
std::optional<std::wstring> AskForText(HWND owner, const std::wstring& caption,
                                       const std::wstring& question,
                                       const std::wstring& defaultText);

} // namespace win32platform
