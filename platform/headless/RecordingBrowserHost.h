// Web views of the headless platform: a browser host whose browsers record what they are told and
// play the page's part, reporting navigations and loads through the control's events as a real
// web view does.
#pragma once

#include "kit/control/CWebBrowserUI.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/BrowserHost.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace headless {

class RecordingBrowserHost final : public kit::IBrowserHost {
public:
    struct Log {
        // One line per call; off for long runs that only need the page's part.
        bool recording = true;
        std::vector<std::string> calls;
        std::vector<std::string> scripts;
        std::vector<std::string> pages; // pages of the control's own (LoadHtml)
        kit::CDuiString title;          // what every browser's page is called
        bool scrollBars = true;
        void Add(std::string call) {
            if (recording) {
                calls.push_back(std::move(call));
            }
        }
    };

    class Browser final : public kit::IBrowser {
    public:
        Browser(Log& log, kit::IBrowserEvents& events) : m_log(log), m_events(events) {}
        void Navigate(const kit::CDuiString& url) override {
            m_log.Add("navigate " + url.ToUtf8());
        }
        void LoadHtml(const kit::CDuiString& html) override {
            m_log.Add("html");
            m_log.pages.push_back(html.ToUtf8());
        }
        void SetPos(const kit::RECT& rc) override {
            m_log.Add("pos " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                      std::to_string(rc.right) + "," + std::to_string(rc.bottom));
        }
        void SetVisible(bool visible) override { m_log.Add(visible ? "show" : "hide"); }
        // Logged by the browser control's level numbers.
        void Refresh(kit::RefreshLevel level) override {
            m_log.Add(level == kit::RefreshLevel::BypassCache
                          ? "refresh " + std::to_string(kit::kRefreshCompletely)
                          : std::string("refresh 0"));
        }
        void SetScrollBars(bool shown) override { m_log.scrollBars = shown; }
        void RunScript(const kit::CDuiString& script) override {
            if (m_log.recording) {
                m_log.scripts.push_back(script.ToUtf8());
            }
        }
        kit::CDuiString GetTitle() const override { return m_log.title; }
        void NavigateLater(const kit::CDuiString& url, std::chrono::milliseconds delay) override {
            m_log.Add("later " + url.ToUtf8() + " " + std::to_string(delay.count()));
        }
        void ExitFullscreen() override { m_log.Add("exit fullscreen"); }
        void OfferFullscreen(bool offered) override {
            m_log.Add(offered ? "offer fullscreen" : "no fullscreen");
        }

        // The page's part. A navigation as the engine asks about it; true when it may go on.
        bool RequestNavigation(std::u16string_view url, bool mainFrame = true,
                               bool userGesture = false) {
            return m_events.OnNavigationRequested(kit::CDuiString(url), mainFrame, userGesture);
        }
        // The main frame asks to go to url and, unless refused, loads it: its document is in
        // place, then everything it needs has come.
        bool Load(std::u16string_view url) {
            if (!RequestNavigation(url)) {
                return false;
            }
            m_events.OnCommitted(kit::CDuiString(url));
            m_events.OnLoaded(kit::CDuiString(url));
            return true;
        }
        // The engine's own address of the document reported at reportedUrl, read once it is in
        // place; true when it may stay.
        bool ReadEngineAddress(std::u16string_view reportedUrl, std::u16string_view engineUrl,
                               bool userGesture = false) {
            return m_events.OnEngineAddressRead(kit::CDuiString(reportedUrl),
                                                kit::CDuiString(engineUrl), userGesture);
        }
        // The page sets its title.
        void SetTitle(std::u16string_view title) {
            m_log.title = kit::CDuiString(title);
            m_events.OnTitleChanged(m_log.title);
        }
        kit::IBrowserEvents& Events() { return m_events; }

    private:
        Log& m_log;
        kit::IBrowserEvents& m_events;
    };

    // Installs itself as the kit's browser host; the previous one comes back on destruction.
    RecordingBrowserHost() : m_previous(kit::GetBrowserHost()) { kit::SetBrowserHost(this); }
    ~RecordingBrowserHost() override { kit::SetBrowserHost(m_previous); }
    RecordingBrowserHost(const RecordingBrowserHost&) = delete;
    RecordingBrowserHost& operator=(const RecordingBrowserHost&) = delete;

    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND, const kit::CDuiString& clsid,
                                                 kit::IBrowserEvents& events) override {
        ++attempts;
        log.Add("create " + clsid.ToUtf8());
        if (refuse) {
            return nullptr;
        }
        return std::make_unique<Browser>(log, events);
    }

    std::optional<std::u16string> EngineHost(const kit::CDuiString& url) const override {
        return engineHost ? engineHost(url) : IBrowserHost::EngineHost(url);
    }

    Log log;
    int attempts = 0;
    bool refuse = false;
    // How the engine reads an address given to it; unset: as the policies read it.
    std::function<std::optional<std::u16string>(const kit::CDuiString&)> engineHost;

private:
    kit::IBrowserHost* m_previous;
};

// The recording browser of the window's browser control; throws when it has none, since a test
// that plays the page's part needs one.
inline RecordingBrowserHost::Browser& RecordedBrowser(const kit::CPaintManagerUI& manager,
                                                      std::u16string_view control = u"WebBrowser") {
    auto* browser = dynamic_cast<kit::CWebBrowserUI*>(manager.FindControl(control));
    auto* recorded = browser == nullptr
                         ? nullptr
                         : dynamic_cast<RecordingBrowserHost::Browser*>(browser->GetBrowser());
    if (recorded == nullptr) {
        throw std::logic_error("the window's browser control has no recording browser");
    }
    return *recorded;
}

} // namespace headless
