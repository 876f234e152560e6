// The browser control: a platform web view over the control's rectangle, with a home page and
// one event handler that code registers. What the view reports arrives here and is translated
// once into the handler's operations; the control's own policies (host information, page style,
// new windows, a page process that goes away) are decided here too.
#pragma once

#include "kit/control/CActiveXUI.h"
#include "kit/control/CWebBrowserEventHandler.h"
#include "kit/control/ContentPolicy.h"
#include "kit/control/PageRecovery.h"
#include "kit/platform/BrowserHost.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kit {

class CWebBrowserUI : public CActiveXUI, private IBrowserEvents {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    CDuiString GetClass() const override { return CDuiString(u"WebBrowserUI"); }

    // With automatic navigation the view opens the home page once: when it is made, or when the
    // page is given later, as a window whose first layout pass (its initial size) comes before
    // its own set-up does.
    void SetHomePage(const CDuiString& url);
    const CDuiString& GetHomePage() const { return m_sHomePage; }
    bool IsAutoNavigation() const { return m_bAutoNavi; }
    void SetAutoNavigation(bool autoNavigate) { m_bAutoNavi = autoNavigate; }

    // A null handler and the current one are ignored; the control does not own the handler.
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* handler);
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const { return m_pEventHandler; }

    void Navigate2(const CDuiString& url);
    void Refresh2(int level);
    // The main frame's title as the page last set it; empty while it has none. Each change is
    // sent to the window's notifiers as kTitleChanged.
    const CDuiString& GetTitle() const { return m_sTitle; }
    static constexpr char16_t kTitleChanged[] = u"titlechanged";
    // The hosts the main frame may go to; without a filter, every web host.
    void SetHostFilter(HostFilter filter) { m_hostFilter = std::move(filter); }
    // Whether the page may take the whole screen (its window along with it); the login
    // window's page never does. Off by default.
    void SetFullscreenAllowed(bool allowed);
    // While the page is in fullscreen, it covers its whole window, which covers the screen. Each
    // change is sent to the window's notifiers as kFullscreenChanged.
    bool IsFullscreen() const { return m_fullscreen; }
    static constexpr char16_t kFullscreenChanged[] = u"fullscreenchanged";
    // The page's script asked to close its window: sent to the window's notifiers as
    // kCloseRequested. A window that does not answer it refuses it; the page stays as it was.
    static constexpr char16_t kCloseRequested[] = u"closerequested";
    // Takes the page out of fullscreen, as the Escape key does, and the window with it.
    void LeaveFullscreen();
    // The window's see-through colour (0xRRGGBB), which the control's own pages show around what
    // they say, so that what lies under the page stays reachable.
    void SetSeeThroughColour(std::uint32_t rgb) { m_seeThroughColour = rgb; }

    // The hosted web view, or null when it was not (or could not be) created.
    IBrowser* GetBrowser() const { return m_browser.get(); }

    // The control's answer to the browser's host-information question.
    static HRESULT AnswerHostInfo(DocHostUiInfo* info);

    void SetPos(const RECT& rc) override;
    void SetVisible(bool visible) override;
    void OnWindowDestroying() override;
    bool SetAttribute(std::u16string_view name, std::u16string_view value) override;

protected:
    void DoCreateControl() override;

private:
    bool LoadsWhereApproved(const CDuiString& url) const;
    void OpenHomePage();
    bool OnNavigationRequested(const CDuiString& url, bool mainFrame, bool userGesture) override;
    void OnCommitted(const CDuiString& url) override;
    bool OnEngineAddressRead(const CDuiString& reportedUrl, const CDuiString& engineUrl,
                             bool userGesture) override;
    void OnLoaded(const CDuiString& url) override;
    void OnLoadFailed(const CDuiString& url, int errorCode, LoadFailureKind kind) override;
    bool OnNewWindowRequested(const CDuiString& url, const CDuiString& fromUrl,
                              bool userGesture) override;
    void OnNewWindowAddressed(const CDuiString& url, const CDuiString& fromUrl) override;
    std::optional<CDuiString> OnDialogRequested(PageDialog dialog) override;
    bool OnPermissionRequested(PagePermission permission, const CDuiString& requestingUrl,
                               bool userGesture) override;
    bool MayPlaySoundUnasked(const CDuiString& url) override;
    bool OnFullscreenRequested(bool on, const CDuiString& requestingUrl, bool userGesture) override;
    void SetFullscreen(bool on);
    // The browser over the control's rectangle, or over the whole window in fullscreen.
    void PlaceBrowser();
    void OnCloseRequested() override;
    void OnPageProcessGone() override;
    void OnTitleChanged(const CDuiString& title) override;
    void OnHistoryChanged(HistoryStep step, bool possible) override;
    bool OnKey(const BrowserKey& key) override;
    bool OnContextMenu(POINT pt) override;
    void OnDownloadRequested(const BrowserDownload& download) override;

    CDuiString m_sHomePage;
    bool m_bAutoNavi = false;
    bool m_homeOpened = false;
    CWebBrowserEventHandler* m_pEventHandler = nullptr;
    std::unique_ptr<IBrowser> m_browser;

    CDuiString m_sTitle;
    PageRecovery m_recovery;
    // The last address of the site's the main frame went to: the one the retry page offers.
    CDuiString m_lastAddress;
    // Set while the control's own page is on its way, which the handler is not asked about.
    bool m_ownPageLoading = false;

    HostFilter m_hostFilter;
    std::optional<std::uint32_t> m_seeThroughColour;
    PopupLimiter m_popups;
    DialogLimiter m_dialogs;
    int m_failedLoadsInARow = 0;
    bool m_fullscreenAllowed = false;
    bool m_fullscreen = false;
};

} // namespace kit
