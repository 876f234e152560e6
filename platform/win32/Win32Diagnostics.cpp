#include "platform/win32/Win32Diagnostics.h"

#include "platform/win32/Win32Text.h"

#include <cstdio>

namespace win32platform {
namespace {

// FormatMessageW's text for a system error or HRESULT, without its line end.
std::string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return {};
    }
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return ToUtf8(text);
}

std::string WithMessage(std::string described, DWORD code) {
    const std::string message = SystemMessage(code);
    if (!message.empty()) {
        described += " (" + message + ")";
    }
    return described;
}

} // namespace

Win32Diagnostics::Win32Diagnostics() : m_rules(kit::DiagnosticRules::FromEnvironment()) {}

Win32Diagnostics::Win32Diagnostics(std::string_view noteRules) : m_rules(noteRules) {}

void Win32Diagnostics::Report(std::string_view category, kit::DiagnosticLevel level,
                              std::string_view message) {
    if (level == kit::DiagnosticLevel::Note && !m_rules.NotesShown(category)) {
        return;
    }
    std::string line;
    line.reserve(category.size() + message.size() + 3);
    line.append(category).append(": ").append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // A GUI process usually has no console: a debugger (or DebugView) still sees the line.
    OutputDebugStringW(ToWide(line).c_str());
}

std::string DescribeError(DWORD error) {
    return WithMessage("error " + std::to_string(error), error);
}

std::string DescribeResult(HRESULT result) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
    return WithMessage(std::string("HRESULT ") + hex, static_cast<DWORD>(result));
}

} // namespace win32platform
