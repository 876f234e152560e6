#include "platform/win32/Win32Module.h"

#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32Diagnostics.h"

#include <algorithm>
#include <string>

namespace win32platform {
namespace {

// The longest path Windows has (in UTF-16 units, with the terminator), and where to start.
constexpr DWORD kLongestPath = 32768;
constexpr DWORD kFirstTry = MAX_PATH;

} // namespace

kit::CDuiString Win32Module::GetFileName() const {
    // A path cut to the buffer's size fills it completely: grow until it fits.
    for (DWORD size = kFirstTry;; size = std::min(size * 2, kLongestPath)) {
        std::u16string path(size, u'\0');
        const DWORD length =
            GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), size);
        if (length == 0) {
            kit::Warn(kWin32Diagnostics, "GetModuleFileNameW failed for this process: " +
                                             DescribeError(GetLastError()));
            return {};
        }
        if (length < size) {
            path.resize(length);
            return kit::CDuiString(std::move(path));
        }
        if (size == kLongestPath) {
            break;
        }
    }
    kit::Warn(kWin32Diagnostics, "GetModuleFileNameW: the executable's path is longer than " +
                                     std::to_string(kLongestPath) + " units");
    return {};
}

kit::CDuiString Win32Module::GetImagePath() const {
    return GetFileName();
}

} // namespace win32platform
