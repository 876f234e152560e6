// Says which Win32 call failed, for what, and why (GetLastError's text), as a warning of the
// backend's diagnostics.
#pragma once

#include <string_view>

namespace win32platform {

// Call right after the failed call, before anything else can change the thread's last error.
void ReportCallFailure(std::string_view call, std::string_view subject);

} // namespace win32platform
