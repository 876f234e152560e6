// Web views for the kit's browser control, on Qt WebEngine.
#pragma once

#include "kit/platform/BrowserHost.h"

#include <memory>

class QWebEngineProfile;

namespace qtplatform {

class QtBrowser;
class QtWebPage;
class QtWindowSystem;

class QtBrowserHost final : public kit::IBrowserHost {
public:
    explicit QtBrowserHost(QtWindowSystem& windows);
    ~QtBrowserHost() override;

    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND window, const kit::CDuiString& clsid,
                                                 kit::IBrowserEvents& events) override;
    std::optional<std::u16string> EngineHost(const kit::CDuiString& url) const override;
    QtWindowSystem& Windows() { return m_windows; }

    // The run's one profile; the first call starts the web engine.
    QWebEngineProfile* Profile();
    bool EngineStarted() const { return m_profile != nullptr; }

    // Once a page has loaded and the engine has had a moment, one spare page starts its process
    // on a blank document; the next browser made takes it, so that a window opened later (the
    // game's) asks for its address at once instead of after a new process has come up. Once a
    // run: a page is taken at most once.
    void KeepSparePage();
    // The spare page for browser, or null when there is none (yet).
    QtWebPage* TakeSparePage(QtBrowser& browser);

private:
    QtWindowSystem& m_windows;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QtWebPage> m_sparePage; // goes before the profile
    bool m_spareAsked = false;
};

} // namespace qtplatform
