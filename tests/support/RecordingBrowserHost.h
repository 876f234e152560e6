// A browser host whose browsers only record what they are told.
#pragma once

#include "kit/control/CWebBrowserUI.h"
#include "kit/platform/BrowserHost.h"

#include <memory>
#include <string>
#include <vector>

class RecordingBrowserHost final : public kit::IBrowserHost {
public:
    struct Log {
        std::vector<std::string> calls;
        kit::CDuiString title; // what every browser's page is called
    };

    class Browser final : public kit::IBrowser {
    public:
        explicit Browser(Log& log) : m_log(log) {}
        void Navigate(const kit::CDuiString& url) override {
            m_log.calls.push_back("navigate " + url.ToUtf8());
        }
        void SetPos(const kit::RECT& rc) override {
            m_log.calls.push_back("pos " + std::to_string(rc.left) + "," + std::to_string(rc.top) +
                                  "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom));
        }
        void SetVisible(bool visible) override { m_log.calls.push_back(visible ? "show" : "hide"); }
        void Refresh(int level) override {
            m_log.calls.push_back("refresh " + std::to_string(level));
        }
        kit::CDuiString GetTitle() const override { return m_log.title; }

    private:
        Log& m_log;
    };

    RecordingBrowserHost() { kit::SetBrowserHost(this); }
    ~RecordingBrowserHost() override { kit::SetBrowserHost(nullptr); }
    RecordingBrowserHost(const RecordingBrowserHost&) = delete;
    RecordingBrowserHost& operator=(const RecordingBrowserHost&) = delete;

    std::unique_ptr<kit::IBrowser> CreateBrowser(kit::HWND, const kit::CDuiString& clsid,
                                                 kit::CWebBrowserUI&) override {
        ++attempts;
        log.calls.push_back("create " + clsid.ToUtf8());
        if (refuse) {
            return nullptr;
        }
        return std::make_unique<Browser>(log);
    }

    Log log;
    int attempts = 0;
    bool refuse = false;
};
