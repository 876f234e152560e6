// Web views for the kit's browser control on Windows: WebView2 where its runtime is found (or
// where the publisher requires it), else the system's WebBrowser control, hosted through OLE in
// the control's window.
#pragma once

#include "platform/win32/BrowserEmulation.h"
#include "platform/win32/OleApartment.h"
#include "platform/win32/OneShotTimers.h"
#include "platform/win32/webview2/WebView2Environment.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/EngineChoice.h"

#include <memory>

namespace win32platform {

class Win32WindowSystem;

// Outlives the browsers it makes: their delayed navigations run on its timers. OLE is started in
// the apartment given before the first browser (without one, the caller has started it).
class Win32BrowserHost final : public kit::IBrowserHost {
public:
    explicit Win32BrowserHost(Win32WindowSystem& windows, OleApartment* apartment = nullptr)
        : m_windows(windows), m_apartment(apartment) {}

    // Only the web browser's class (by its class id or program ids) is made, by the run's engine,
    // chosen at the first browser; the first WebBrowser control sets its document mode for this
    // executable (BrowserEmulation).
    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND window, const kit::CDuiString& clsid,
                                                 kit::IBrowserEvents& events) override;
    // The control gets the address as a NUL-terminated wide string: text with a NUL inside would
    // reach it cut short, so it is refused.
    std::optional<std::u16string> EngineHost(const kit::CDuiString& url) const override;

    // The browsers have gone: the engine's environment goes, and the document mode is taken back,
    // while the diagnostics still listen and COM is still there.
    void EndSession();

private:
    kit::BrowserEngine Engine(HWND owner);
    std::unique_ptr<kit::IBrowser> MakeControl(HWND window, const std::string& className,
                                               kit::IBrowserEvents& events);

    Win32WindowSystem& m_windows;
    OleApartment* m_apartment;
    OneShotTimers m_timers;
    std::unique_ptr<BrowserEmulation> m_emulation;
    std::optional<kit::BrowserEngine> m_engine;
    std::unique_ptr<WebView2Environment> m_environment;
    // A profile that keeps nothing after the run, removed at its end; empty for a kept one.
    std::wstring m_passingProfile;
};

} // namespace win32platform
