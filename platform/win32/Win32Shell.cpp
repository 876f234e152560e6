#include "platform/win32/Win32Shell.h"

#include "kit/control/ContentPolicy.h"
#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include <shellapi.h>

#include <cstdint>

namespace win32platform {
namespace {

constexpr std::u16string_view kMailScheme = u"mailto";

// ShellExecuteW's result is no module: values above this one mean success.
constexpr std::intptr_t kShellExecuteLastError = 32;

// What a report says of an address: its scheme and host, never its path or query, which may
// carry a session's token.
std::string Described(const kit::WebAddress& address) {
    return kit::CDuiString(address.scheme).ToUtf8() + "://" +
           kit::CDuiString(address.host).ToUtf8();
}

} // namespace

void Win32Shell::Open(const kit::CDuiString& address) {
    const auto parsed = kit::ParseWebAddress(address.View());
    if (!parsed || !(kit::IsWebScheme(parsed->scheme) || parsed->scheme == kMailScheme)) {
        kit::Warn(kWin32Diagnostics,
                  "not opened on the desktop: only web and mail addresses are, not " +
                      (parsed ? "the scheme \"" + kit::CDuiString(parsed->scheme).ToUtf8() + "\""
                              : std::string("text without a scheme")));
        return;
    }
    if (m_apartment != nullptr) {
        m_apartment->Start();
    }
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", ToWide(address), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<std::intptr_t>(result) <= kShellExecuteLastError) {
        kit::Warn(kWin32Diagnostics, "ShellExecuteW failed for " + Described(*parsed) + ": " +
                                         DescribeError(GetLastError()));
    }
}

} // namespace win32platform
