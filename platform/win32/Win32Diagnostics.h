// The launcher's diagnostics on Windows: standard error when there is one, and the debugger's
// output, which a GUI process without a console still has. Warnings always show; notes as
// MICROCLIENT_LOGGING names their categories (kit/platform/DiagnosticRules.h).
#pragma once

#include <windows.h>

#include "kit/platform/DiagnosticRules.h"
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

private:
    kit::DiagnosticRules m_rules;
};

// A failed call's error for a report: "error 5 (Access is denied.)".
std::string DescribeError(DWORD error);
std::string DescribeResult(HRESULT result);

} // namespace win32platform
