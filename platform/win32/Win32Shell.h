// Hands web and mail addresses to the user's default handlers with ShellExecuteW.
#pragma once

#include <windows.h>

#include "kit/platform/Shell.h"

namespace win32platform {

// Opens only http, https and mailto addresses: ShellExecuteW would also start programs and open
// files and folders, which no address from a page may do. Needs COM on the calling thread.
class Win32Shell final : public kit::IShell {
public:
    void Open(const kit::CDuiString& address) override;
};

} // namespace win32platform
