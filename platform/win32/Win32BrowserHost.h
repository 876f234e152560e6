// Web views for the kit's browser control on Windows: the system's WebBrowser control, hosted
// through OLE in the control's window.
#pragma once

#include "platform/win32/BrowserEmulation.h"
#include "platform/win32/OneShotTimers.h"

#include "kit/platform/BrowserHost.h"

#include <memory>

namespace win32platform {

class Win32WindowSystem;

// Outlives the browsers it makes: their delayed navigations run on its timers.
class Win32BrowserHost final : public kit::IBrowserHost {
public:
    explicit Win32BrowserHost(Win32WindowSystem& windows) : m_windows(windows) {}

    // Only the web browser's class (by its class id or program ids) is made; the first one sets
    // the control's document mode for this executable (BrowserEmulation).
    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND window, const kit::CDuiString& clsid,
                                                 kit::IBrowserEvents& events) override;
    // The control gets the address as a NUL-terminated wide string: text with a NUL inside would
    // reach it cut short, so it is refused.
    std::optional<std::u16string> EngineHost(const kit::CDuiString& url) const override;

    // The browsers have gone: the document mode is taken back while the diagnostics still listen.
    void EndSession() { m_emulation.reset(); }

private:
    Win32WindowSystem& m_windows;
    OneShotTimers m_timers;
    std::unique_ptr<BrowserEmulation> m_emulation;
};

} // namespace win32platform
