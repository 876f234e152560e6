#include "platform/win32/Win32CallFailure.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace win32platform {
namespace {

// The system's text for an error code, in UTF-8 on one line; empty when it has none.
std::string ErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length),
                                                nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
        ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes,
                              nullptr, nullptr);
    }
    if (buffer != nullptr) {
        ::LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

void ReportCallFailure(std::string_view call, std::string_view subject) {
    const DWORD error = ::GetLastError();
    const std::string why = ErrorText(error);
    std::fprintf(stderr, "microclient: %.*s failed for %.*s: error %lu%s%s\n",
                 static_cast<int>(call.size()), call.data(), static_cast<int>(subject.size()),
                 subject.data(), static_cast<unsigned long>(error), why.empty() ? "" : ", ",
                 why.c_str());
    std::fflush(stderr);
}

} // namespace win32platform
