// The launcher's diagnostics on Windows: standard error and the debugger's output.
//
// Warnings always show. Notes show only for the categories that the environment variable
// MICROCLIENT_LOGGING names, separated by ',' or ';': a category's full name
// ("microclient.web"), or a prefix ending in ".*" ("microclient.*" turns on every category).
// The variable is read once, when the diagnostics are made.
#pragma once

#include <windows.h>

#include "kit/platform/Diagnostics.h"

#include <string>
#include <string_view>
#include <vector>

namespace win32platform {

// The category the Windows backend reports its own failures under.
inline constexpr std::string_view kWin32Diagnostics = "microclient.win32";

class Win32Diagnostics final : public kit::IDiagnostics {
public:
    Win32Diagnostics();
    // For tests: the notes turned on by a text in MICROCLIENT_LOGGING's form.
    explicit Win32Diagnostics(std::string_view noteRules);

    void Report(std::string_view category, kit::DiagnosticLevel level,
                std::string_view message) override;
    bool NotesShown(std::string_view category) const;

private:
    std::vector<std::string> m_noteRules;
};

// A failed call's error for a report: "error 5 (Access is denied.)".
std::string DescribeError(DWORD error);
std::string DescribeResult(HRESULT result);

} // namespace win32platform
