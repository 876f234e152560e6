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

private:
    QWebEngineProfile* Profile();
    std::unique_ptr<QWebEngineProfile> m_profile;
};

} // namespace qtplatform
