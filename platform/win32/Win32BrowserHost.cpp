// Web views for the kit's browser control on Windows: the system's WebBrowser control, hosted
// through OLE in the control's window.
#include "platform/win32/Win32BrowserHost.h"

#include "platform/win32/ComValues.h"
#include "platform/win32/Win32Browser.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Handle.h"

#include "kit/platform/Diagnostics.h"

#include <string>

namespace win32platform {

// The class is whatever the kit names: as shipped, the system's WebBrowser control.
std::unique_ptr<kit::IBrowser> Win32BrowserHost::CreateBrowser(kit::HWND window,
                                                               const kit::CDuiString& clsid,
                                                               kit::IBrowserEvents& events) {
    const HWND native = ToNative(window);
    const std::string className = clsid.ToUtf8();
    if (!::IsWindow(native)) {
        kit::Warn(kit::kWebDiagnostics,
                  "no window " + std::to_string(window.Id()) + " for a browser of " + className);
        return nullptr;
    }
    CLSID id{};
    const HRESULT result = ::CLSIDFromString(ToWide(clsid), &id);
    if (FAILED(result)) {
        kit::Warn(kit::kWebDiagnostics,
                  "CLSIDFromString failed for \"" + className + "\": " + DescribeResult(result));
        return nullptr;
    }
    return Win32Browser::Create(native, id, className, events, m_windows, m_timers);
}

std::optional<std::u16string> Win32BrowserHost::EngineHost(const kit::CDuiString& url) const {
    if (url.View().find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return IBrowserHost::EngineHost(url);
}

} // namespace win32platform
