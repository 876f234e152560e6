// Web views for the kit's browser control, on Qt WebEngine.
#pragma once

#include "kit/platform/BrowserHost.h"

#include <memory>

class QWebEngineProfile;

namespace qtplatform {

class QtBrowserHost final : public kit::IBrowserHost {
public:
    QtBrowserHost();
    ~QtBrowserHost() override;

    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND window, const kit::CDuiString& clsid,
                                                 kit::CWebBrowserUI& control) override;

    // The run's one profile; the first call starts the web engine.
    QWebEngineProfile* Profile();
    bool EngineStarted() const { return m_profile != nullptr; }

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
};

} // namespace qtplatform
