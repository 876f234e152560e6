#include "platform/win32/Win32Dialogs.h"

#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32Text.h"

namespace win32platform {

int Win32Dialogs::MessageBox(kit::HWND owner, const kit::CDuiString& text,
                             const kit::CDuiString& caption, kit::UINT type) {
    ::HWND window = ToNative(owner);
    // A destroyed owner would make the box fail; it shows without one instead.
    if (window != nullptr && !IsWindow(window)) {
        window = nullptr;
    }
    const int answer = ::MessageBoxW(window, ToWide(text), ToWide(caption), type);
    if (answer != 0) {
        return answer;
    }
    kit::Warn(kWin32Diagnostics, "MessageBoxW failed for \"" + caption.ToUtf8() + ": " +
                                     text.ToUtf8() + "\": " + DescribeError(GetLastError()));
    // An unanswered question counts as declined: nothing is done that the user did not choose.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

} // namespace win32platform
