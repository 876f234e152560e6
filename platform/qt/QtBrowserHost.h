// Web views for the kit's browser control, on Qt WebEngine.
#pragma once

#include "kit/platform/BrowserHost.h"

#include <memory>

class QWebEngineProfile;

namespace qtplatform {

class QtWindowSystem;

class QtBrowserHost final : public kit::IBrowserHost {
public:
    explicit QtBrowserHost(QtWindowSystem& windows);
    ~QtBrowserHost() override;

    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND window, const kit::CDuiString& clsid,
                                                 kit::IBrowserEvents& events) override;
    QtWindowSystem& Windows() { return m_windows; }

    // The run's one profile; the first call starts the web engine.
    QWebEngineProfile* Profile();
    bool EngineStarted() const { return m_profile != nullptr; }

private:
    QtWindowSystem& m_windows;
    std::unique_ptr<QWebEngineProfile> m_profile;
};

} // namespace qtplatform
