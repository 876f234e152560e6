#include "StandInLog.h"

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace standin {
namespace {

constexpr wchar_t kLogVariable[] = L"MICROCLIENT_STANDIN_LOG";
constexpr std::string_view kStandInDiagnostics = "microclient.standin";
// Raised events are the lines that start so; they carry the wall-clock time they were raised.
constexpr std::string_view kEventPrefix = "event ";
// FILETIME counts 100 ns from 1601; Unix time counts from 1970.
constexpr unsigned long long kFileTimeTicksPerMs = 10000;
constexpr unsigned long long kFileTimeAtUnixEpoch = 116444736000000000ULL;

std::mutex g_logLock;

std::wstring LogPath() {
    const DWORD needed = GetEnvironmentVariableW(kLogVariable, nullptr, 0);
    if (needed == 0) {
        return {};
    }
    std::wstring path(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(kLogVariable, path.data(), needed);
    path.resize(written < needed ? written : 0);
    return path;
}

// Installed on first use: the DLL has its own copy of the kit's diagnostics.
void EnsureDiagnostics() {
    static win32platform::Win32Diagnostics diagnostics;
    if (kit::GetDiagnostics() == nullptr) {
        kit::SetDiagnostics(&diagnostics);
    }
}

// " at=<Unix ms>", with the fraction to the microsecond: Wine reads the host's clock, so a
// benchmark on the host can compare it with its own.
std::string TimeField() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const unsigned long long sinceEpoch = ticks - kFileTimeAtUnixEpoch;
    char field[48];
    std::snprintf(field, sizeof field, " at=%llu.%03llu", sinceEpoch / kFileTimeTicksPerMs,
                  sinceEpoch % kFileTimeTicksPerMs / (kFileTimeTicksPerMs / 1000));
    return field;
}

} // namespace

void LogLine(std::string_view line) {
    const std::wstring path = LogPath();
    if (path.empty()) {
        return;
    }
    // One entry is one line, whatever the page or the caller put in it.
    std::string entry(line);
    for (char& c : entry) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    if (line.substr(0, kEventPrefix.size()) == kEventPrefix) {
        entry += TimeField();
    }
    entry += '\n';
    const std::lock_guard lock(g_logLock);
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            EnsureDiagnostics();
            kit::Warn(kStandInDiagnostics, "cannot open the log " + Utf8(path) + ": " +
                                               win32platform::DescribeError(GetLastError()));
        }
        return;
    }
    DWORD written = 0;
    WriteFile(file, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    CloseHandle(file);
}

void LogLine(std::wstring_view line) {
    LogLine(Utf8(line));
}

void Warn(std::string_view message) {
    EnsureDiagnostics();
    kit::Warn(kStandInDiagnostics, message);
    LogLine("warning " + std::string(message));
}

std::string Utf8(std::wstring_view text) {
    return win32platform::ToUtf8(text);
}

std::wstring Wide(std::string_view utf8) {
    return win32platform::ToWide(utf8);
}

} // namespace standin
