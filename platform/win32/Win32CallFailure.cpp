// Reports which Win32 call failed, for what, and why, through the kit's diagnostics.
#include "platform/win32/Win32CallFailure.h"

#include <windows.h>

#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32Diagnostics.h"

#include <string>

namespace win32platform {

void ReportCallFailure(std::string_view call, std::string_view subject) {
    const DWORD error = ::GetLastError();
    kit::Warn(kWin32Diagnostics, std::string(call) + " failed for " + std::string(subject) + ": " +
                                     DescribeError(error));
}

} // namespace win32platform
