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

// The layout's class is checked before anything is made: CLSIDFromString would also take a
// program id, and any registered class would then be created in this process. The browser's own
// class id is what is made, whichever of its names the layout gives.
std::unique_ptr<kit::IBrowser> Win32BrowserHost::CreateBrowser(kit::HWND window,
                                                               const kit::CDuiString& clsid,
                                                               kit::IBrowserEvents& events) {
    const HWND native = ToNative(window);
    const std::string className = clsid.ToUtf8();
    if (!kit::IsWebBrowserClass(clsid)) {
        kit::Warn(kit::kWebDiagnostics, "the layout's class \"" + className +
                                            "\" is not the web browser's: the area stays empty");
        return nullptr;
    }
    if (!::IsWindow(native)) {
        kit::Warn(kit::kWebDiagnostics,
                  "no window " + std::to_string(window.Id()) + " for a browser of " + className);
        return nullptr;
    }
    CLSID id{};
    const HRESULT result = ::CLSIDFromString(ToWide(kit::CDuiString(kit::kWebBrowserClsid)), &id);
    if (FAILED(result)) {
        kit::Warn(kit::kWebDiagnostics, "CLSIDFromString failed for the web browser's class id: " +
                                            DescribeResult(result));
        return nullptr;
    }
    if (!m_emulation) {
        m_emulation = std::make_unique<BrowserEmulation>();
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
