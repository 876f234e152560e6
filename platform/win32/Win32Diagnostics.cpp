#include "platform/win32/Win32Diagnostics.h"

#include "platform/win32/Win32Text.h"

#include <cstdio>
#include <cstdlib>

namespace win32platform {
namespace {

constexpr char kLoggingVariable[] = "MICROCLIENT_LOGGING";
constexpr std::string_view kWildcard = "*";

std::vector<std::string> SplitRules(std::string_view text) {
    std::vector<std::string> rules;
    while (!text.empty()) {
        const auto separator = text.find_first_of(",;");
        std::string_view rule = text.substr(0, separator);
        text =
            separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
        const auto first = rule.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            continue;
        }
        rule = rule.substr(first, rule.find_last_not_of(" \t") - first + 1);
        rules.emplace_back(rule);
    }
    return rules;
}

std::string RulesFromEnvironment() {
    // getenv reads the process's narrow copy of the environment, which is enough for ASCII names.
    const char* value = std::getenv(kLoggingVariable);
    return value == nullptr ? std::string() : std::string(value);
}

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

Win32Diagnostics::Win32Diagnostics() : Win32Diagnostics(RulesFromEnvironment()) {}

Win32Diagnostics::Win32Diagnostics(std::string_view noteRules)
    : m_noteRules(SplitRules(noteRules)) {}

bool Win32Diagnostics::NotesShown(std::string_view category) const {
    for (const std::string& rule : m_noteRules) {
        const std::string_view pattern = rule;
        if (pattern == category) {
            return true;
        }
        if (pattern.ends_with(kWildcard) && pattern.size() > 1 &&
            pattern[pattern.size() - 2] == '.' &&
            category.starts_with(pattern.substr(0, pattern.size() - kWildcard.size()))) {
            return true;
        }
    }
    return false;
}

void Win32Diagnostics::Report(std::string_view category, kit::DiagnosticLevel level,
                              std::string_view message) {
    if (level == kit::DiagnosticLevel::Note && !NotesShown(category)) {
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
