// The Win32 platform for a launcher process: COM and OLE on the main thread, and the backend's
// window system, dialogs, pictures, shell, notification area, web browsers and the executable.
#include <windows.h>

#include "kit/platform/Platform.h"

#include "kit/platform/Diagnostics.h"
#include "kit/platform/InstalledServices.h"
#include "kit/string/CDuiString.h"
#include "platform/win32/OleApartment.h"
#include "platform/win32/Win32BrowserHost.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32NotificationArea.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32WindowSystem.h"

#include <string>

namespace {

std::wstring WindowClassName(std::string_view clientName) {
    const kit::CDuiString name =
        kit::CDuiString::FromUtf8(clientName.empty() ? "microclient" : clientName);
    return win32platform::WideCopy(name.View());
}

class Win32Session final : public kit::PlatformSession {
public:
    explicit Win32Session(std::string_view clientName)
        : m_windows(GetModuleHandleW(nullptr), WindowClassName(clientName)) {}
    // Every window has gone, and its browser with it, before OLE and COM end (m_apartment goes
    // last); the note says when, for whoever reads the order of the end.
    ~Win32Session() override {
        m_browsers.EndSession();
        kit::Note(kit::kWebDiagnostics, "the session ends: OLE and COM end after this");
    }
    Win32Session(const Win32Session&) = delete;
    Win32Session& operator=(const Win32Session&) = delete;

    // The session's end (log-off, shut-down) reaches the windows as WM_QUERYENDSESSION and
    // WM_ENDSESSION; there is no terminal signal to turn into a quit.
    void SetTerminationHandler(std::function<void()> handler) override {
        m_onTermination = std::move(handler);
    }

private:
    // First in, last out: everything below may hold COM objects. Started by the first service
    // that needs it.
    win32platform::OleApartment m_apartment;
    win32platform::Win32Diagnostics m_diagnostics;
    win32platform::Win32Dialogs m_dialogs;
    win32platform::Win32PictureDecoder m_decoder{&m_apartment};
    win32platform::Win32WindowSystem m_windows;
    win32platform::Win32Shell m_shell{&m_apartment};
    win32platform::Win32BrowserHost m_browsers{m_windows, &m_apartment};
    win32platform::Win32NotificationArea m_notificationArea;
    win32platform::Win32Module m_module;
    // Installed after the services it names, taken out before they go.
    kit::InstalledServices m_installed{{&m_diagnostics, &m_dialogs, &m_decoder, &m_windows,
                                        &m_shell, &m_browsers, &m_notificationArea, &m_module}};
    std::function<void()> m_onTermination;
};

} // namespace

namespace kit {

std::unique_ptr<PlatformSession> StartPlatform(std::string_view clientName) {
    return std::make_unique<Win32Session>(clientName);
}

} // namespace kit
