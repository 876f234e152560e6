// The browser control: a platform web view over the control's rectangle, with a home page and
// one event handler that code registers.
#pragma once

#include "kit/control/CActiveXUI.h"
#include "kit/platform/BrowserHost.h"

#include <memory>

namespace kit {

class CWebBrowserEventHandler;

class CWebBrowserUI : public CActiveXUI {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    CDuiString GetClass() const override { return CDuiString(u"WebBrowserUI"); }

    void SetHomePage(const CDuiString& url) { m_sHomePage = url; }
    const CDuiString& GetHomePage() const { return m_sHomePage; }
    bool IsAutoNavigation() const { return m_bAutoNavi; }
    void SetAutoNavigation(bool autoNavigate) { m_bAutoNavi = autoNavigate; }

    // A null handler and the current one are ignored; the control does not own the handler.
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler);
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_pEventHandler; }

    void Navigate2(const CDuiString& url);
    void Refresh2(int level);
    // The hosted web view, or null when it was not (or could not be) created.
    IBrowser* GetBrowser() const { return m_browser.get(); }

    void SetPos(const RECT& rc) override;
    void SetVisible(bool visible) override;
    bool SetAttribute(std::u16string_view name, std::u16string_view value) override;

protected:
    void DoCreateControl() override;

private:
    CDuiString m_sHomePage;
    bool m_bAutoNavi = false;
    CWebBrowserEventHandler* m_pEventHandler = nullptr;
    std::unique_ptr<IBrowser> m_browser;
};

} // namespace kit
