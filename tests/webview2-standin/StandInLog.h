// What the stand-in did, for the tests to read: every call a client makes and every event raised,
// one UTF-8 line each, appended to the file MICROCLIENT_STANDIN_LOG names (nothing when unset).
// Its own failures go to the launcher's diagnostics as well.
#pragma once

#include <string>
#include <string_view>

namespace standin {

void LogLine(std::string_view line);
void LogLine(std::wstring_view line);

// A failure the stand-in could not hide from its caller: said on the diagnostics and logged.
void Warn(std::string_view message);

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);

// "0"/"1", as the log writes flags.
inline const char* Flag(bool value) {
    return value ? "1" : "0";
}

} // namespace standin
