#include "kit/control/CWebBrowserUI.h"

#include "kit/control/AttributeValues.h"
#include "kit/control/OwnPages.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Shell.h"
#include "kit/platform/WindowSystem.h"

namespace kit {
namespace {

// After each document: no scroll bars and no borders, as the hosted pages expect.
constexpr char16_t kPageStyle[] =
    u"(function(){var b=document.body;if(b){b.setAttribute('scroll','no');"
    u"b.style.overflow='hidden';b.style.border='none';b.style.borderStyle='none';}"
    u"if(document.documentElement){document.documentElement.style.overflow='hidden';}})();";

constexpr std::uint32_t kHostInfoSize = 20;

// The hosted pages show no scroll bars: the host answers so, and every engine is told so.
constexpr bool kPageScrollBars = false;

// Around the control's own pages where the window has no see-through colour.
constexpr std::uint32_t kOwnPageBackground = 0x0D1A46;

bool HasScheme(const CDuiString& url, std::u16string_view scheme) {
    return url.GetLength() > static_cast<int>(scheme.size()) &&
           url.Left(static_cast<int>(scheme.size())).CompareNoCase(scheme) == 0 &&
           url.View()[scheme.size()] == u':';
}

} // namespace

CWebBrowserUI::CWebBrowserUI() {
    m_clsid = CDuiString(kWebBrowserClsid);
}

CWebBrowserUI::~CWebBrowserUI() = default;

void CWebBrowserUI::SetWebBrowserEventHandler(CWebBrowserEventHandler* handler) {
    if (handler == nullptr || handler == m_pEventHandler) {
        return;
    }
    m_pEventHandler = handler;
}

void CWebBrowserUI::SetHomePage(const CDuiString& url) {
    m_sHomePage = url;
    if (m_browser) {
        OpenHomePage();
    }
}

void CWebBrowserUI::OpenHomePage() {
    if (!m_bAutoNavi || m_sHomePage.IsEmpty() || m_homeOpened) {
        return;
    }
    m_homeOpened = true;
    m_browser->Navigate(CDuiString(u"about:blank"));
    if (LoadsWhereApproved(m_sHomePage)) {
        m_browser->Navigate(m_sHomePage);
    }
}

void CWebBrowserUI::Navigate2(const CDuiString& url) {
    if (m_browser && LoadsWhereApproved(url)) {
        m_browser->Navigate(url);
    }
}

// An address the launcher gives the view itself goes only where the policies read it to go.
bool CWebBrowserUI::LoadsWhereApproved(const CDuiString& url) const {
    if (const auto disagreement = EngineDisagreement(url)) {
        Warn(kWebDiagnostics, "the browser control " + GetName().ToUtf8() +
                                  " does not load an address: " + *disagreement);
        return false;
    }
    return true;
}

void CWebBrowserUI::Refresh2(int level) {
    if (m_browser) {
        m_browser->Refresh(RefreshLevelOf(level));
    }
}

HRESULT CWebBrowserUI::AnswerHostInfo(DocHostUiInfo* info) {
    if (info == nullptr) {
        return E_INVALIDARG;
    }
    info->cbSize = kHostInfoSize;
    info->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    if (!kPageScrollBars) {
        info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    }
    info->dwDoubleClick = 0;
    return S_OK;
}

void CWebBrowserUI::SetPos(const RECT& rc) {
    // A browser made during this call was already given its place.
    const bool existed = m_browser != nullptr;
    CActiveXUI::SetPos(rc);
    if (existed) {
        PlaceBrowser();
    }
}

void CWebBrowserUI::PlaceBrowser() {
    if (!m_browser) {
        return;
    }
    if (m_fullscreen && m_pManager != nullptr) {
        const SIZE client = m_pManager->GetClientSize();
        m_browser->SetPos({0, 0, client.cx, client.cy});
    } else {
        m_browser->SetPos(m_rcItem);
    }
}

// The web view goes while its window exists (see the teardown order in BrowserHost.h); nothing it
// could still report reaches the control afterwards.
void CWebBrowserUI::OnWindowDestroying() {
    m_browser.reset();
}

void CWebBrowserUI::SetVisible(bool visible) {
    CActiveXUI::SetVisible(visible);
    if (m_browser) {
        m_browser->SetVisible(visible);
    }
}

bool CWebBrowserUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"autonavi") {
        SetAutoNavigation(ParseBool(value));
        return true;
    }
    if (name == u"homepage") {
        SetHomePage(CDuiString(value));
        return true;
    }
    return CActiveXUI::SetAttribute(name, value);
}

void CWebBrowserUI::DoCreateControl() {
    IBrowserHost* host = GetBrowserHost();
    if (host == nullptr || m_pManager == nullptr) {
        return;
    }
    m_browser = host->CreateBrowser(m_pManager->GetPaintWindow(), m_clsid, *this);
    if (!m_browser) {
        return;
    }
    m_browser->SetScrollBars(kPageScrollBars);
    m_browser->OfferFullscreen(m_fullscreenAllowed);
    m_browser->SetPos(m_rcItem);
    m_browser->SetVisible(IsVisible());
    OpenHomePage();
}

// What the web view reports, translated once into the handler's operations.

bool CWebBrowserUI::OnNavigationRequested(const CDuiString& url, bool mainFrame, bool userGesture) {
    const bool data = HasScheme(url, u"data");
    if (data && mainFrame && m_ownPageLoading) {
        m_ownPageLoading = false;
        return true;
    }
    if (m_pEventHandler != nullptr) {
        BrowserFrame frame{mainFrame};
        CDuiString address = url;
        int flags = 0;
        CDuiString target;
        std::vector<std::uint8_t> postData;
        CDuiString headers;
        VARIANT_BOOL cancel = VARIANT_FALSE;
        m_pEventHandler->BeforeNavigate2(&frame, address, flags, target, postData, headers, cancel);
        if (IsCancelled(cancel)) {
            return false;
        }
    }
    switch (DecideNavigation(url.View(), mainFrame, userGesture, m_hostFilter)) {
    case NavigationVerdict::Allow:
        break;
    case NavigationVerdict::OpenOutside:
        if (GetShell() != nullptr) {
            GetShell()->Open(url);
        }
        return false;
    case NavigationVerdict::Refuse:
        return false;
    }
    if (mainFrame && (HasScheme(url, u"http") || HasScheme(url, u"https"))) {
        m_lastAddress = url;
    }
    return true;
}

// A navigation completes when its document is in place, not when everything it loads has come.
void CWebBrowserUI::OnCommitted(const CDuiString& url) {
    if (!HasScheme(url, u"data")) {
        // A document of the site's: its dialogs count afresh, and no retry is due any more.
        m_dialogs.OnNewDocument();
        if (m_failedLoadsInARow > 0 && m_browser) {
            m_failedLoadsInARow = 0;
            m_browser->NavigateLater({}, {});
        }
    }
    if (m_pEventHandler != nullptr) {
        BrowserFrame frame{true};
        CDuiString address = url;
        m_pEventHandler->NavigateComplete2(&frame, address, GetName().GetData());
    }
}

// The view approved the document by the address it reported. Where the engine's own address has
// another host (a name that the view's toolkit took for an IPv4 address), the document is judged
// as a navigation to where the engine really is: what would have been refused there is not shown,
// and a click that would have left for the user's browser leaves now.
bool CWebBrowserUI::OnEngineAddressRead(const CDuiString& reportedUrl, const CDuiString& engineUrl,
                                        bool userGesture) {
    const auto reported = ParseWebAddress(reportedUrl.View());
    const auto engine = ParseWebAddress(engineUrl.View());
    if (reported && engine && reported->scheme == engine->scheme &&
        reported->host == engine->host) {
        return true;
    }
    const NavigationVerdict verdict =
        DecideNavigation(engineUrl.View(), true, userGesture, m_hostFilter);
    if (verdict == NavigationVerdict::Allow) {
        return true;
    }
    Warn(kWebDiagnostics, "the browser control " + GetName().ToUtf8() + " shows nothing of \"" +
                              engineUrl.ToUtf8() + "\": the engine is there, not at \"" +
                              reportedUrl.ToUtf8() + "\" as reported");
    if (verdict == NavigationVerdict::OpenOutside && GetShell() != nullptr) {
        GetShell()->Open(engineUrl);
    }
    return false;
}

void CWebBrowserUI::OnLoaded(const CDuiString& url) {
    // A reload keeps the address: its document counts afresh once it has loaded.
    if (!HasScheme(url, u"data")) {
        m_dialogs.OnNewDocument();
    }
    if (m_browser) {
        m_browser->RunScript(CDuiString(kPageStyle));
    }
}

// The handler hears of it first; then the control's own page says what happened, over a failed
// connection trying again by itself, further apart each time. Certificate errors are never
// bypassed: the page only offers to try again.
void CWebBrowserUI::OnLoadFailed(const CDuiString& url, int errorCode, LoadFailureKind kind) {
    if (kind != LoadFailureKind::Aborted && !HasScheme(url, u"data")) {
        Warn(kWebDiagnostics, "could not load " + url.ToUtf8() + ": the engine's error " +
                                  std::to_string(errorCode));
    }
    if (m_pEventHandler != nullptr) {
        BrowserFrame frame{true};
        CDuiString address = url;
        CDuiString target;
        int status = errorCode;
        VARIANT_BOOL cancel = VARIANT_FALSE;
        m_pEventHandler->NavigateError(&frame, address, target, status, cancel);
        if (IsCancelled(cancel)) {
            return;
        }
    }
    if (!m_browser || !ShowsFailurePage(kind) || HasScheme(url, u"data")) {
        return;
    }
    ++m_failedLoadsInARow;
    if (const IOwnPages* pages = GetOwnPages(); pages != nullptr) {
        m_ownPageLoading = true;
        m_browser->LoadHtml(
            pages->LoadFailurePage(url, kind, m_seeThroughColour.value_or(kOwnPageBackground)));
    }
    if (kind == LoadFailureKind::Network) {
        m_browser->NavigateLater(url, RetryDelay(m_failedLoadsInARow));
    }
}

// The page never gets a window of ours: what it opens from a click goes to the user's own
// browser, a few a minute.
bool CWebBrowserUI::OnNewWindowRequested(const CDuiString& url, const CDuiString& fromUrl,
                                         bool userGesture) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    if (m_pEventHandler != nullptr) {
        m_pEventHandler->NewWindow3(nullptr, cancel, 0, fromUrl, url);
    }
    if (IsCancelled(cancel)) {
        return false;
    }
    switch (m_popups.OnNewWindow(url.View(), userGesture, PopupLimiter::Clock::now())) {
    case PopupVerdict::OpenOutside:
        if (GetShell() != nullptr) {
            GetShell()->Open(url);
        }
        return false;
    case PopupVerdict::WaitForAddress:
        return true;
    case PopupVerdict::Refuse:
        return false;
    }
    return false;
}

void CWebBrowserUI::OnNewWindowAddressed(const CDuiString& url, const CDuiString& /*fromUrl*/) {
    if (PopupLimiter::OnBlankWindowAddressed(url.View()) == PopupVerdict::OpenOutside &&
        GetShell() != nullptr) {
        GetShell()->Open(url);
    }
}

// A page that is not on the screen asks nothing; one that keeps asking is stopped. The title
// names the page's host, so that the player knows who asks.
std::optional<CDuiString> CWebBrowserUI::OnDialogRequested(PageDialog /*dialog*/) {
    const HWND window = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    IWindowSystem* system = GetWindowSystem();
    const bool shown = IsVisible() && window != nullptr && system != nullptr &&
                       system->IsVisible(window) && !system->IsIconic(window);
    if (!m_dialogs.OnDialog(shown, DialogLimiter::Clock::now())) {
        return std::nullopt;
    }
    const auto address = ParseWebAddress(m_lastAddress.View());
    CDuiString title(address && !address->host.empty() ? address->host : u"网页");
    title += u" 上的网页显示";
    return title;
}

// Fullscreen comes as a request of its own, which takes the window along.
bool CWebBrowserUI::OnPermissionRequested(PagePermission permission,
                                          const CDuiString& requestingUrl, bool userGesture) {
    return permission != PagePermission::Fullscreen &&
           DecidePermission(permission, requestingUrl.View(), userGesture, m_fullscreenAllowed,
                            m_hostFilter);
}

bool CWebBrowserUI::MayPlaySoundUnasked(const CDuiString& url) {
    return PlaysSoundUnasked(url.View(), m_hostFilter);
}

bool CWebBrowserUI::OnFullscreenRequested(bool on, const CDuiString& requestingUrl,
                                          bool userGesture) {
    if (on && !DecidePermission(PagePermission::Fullscreen, requestingUrl.View(), userGesture,
                                m_fullscreenAllowed, m_hostFilter)) {
        return false;
    }
    SetFullscreen(on);
    return true;
}

void CWebBrowserUI::SetFullscreenAllowed(bool allowed) {
    m_fullscreenAllowed = allowed;
    if (m_browser) {
        m_browser->OfferFullscreen(allowed);
    }
}

void CWebBrowserUI::SetFullscreen(bool on) {
    if (m_fullscreen == on) {
        return;
    }
    m_fullscreen = on;
    const HWND window = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    if (IWindowSystem* system = GetWindowSystem(); system != nullptr && window != nullptr) {
        system->SetFullscreen(window, on);
    }
    PlaceBrowser();
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, CDuiString(kFullscreenChanged));
    }
}

// The window does not wait for the page: a minimised page may answer only once it is shown.
void CWebBrowserUI::LeaveFullscreen() {
    if (!m_fullscreen) {
        return;
    }
    if (m_browser) {
        m_browser->ExitFullscreen();
    }
    SetFullscreen(false);
}

// The page comes back by itself, unless it keeps going down: then the user gets a page to try
// again from.
void CWebBrowserUI::OnPageProcessGone() {
    if (!m_browser) {
        return;
    }
    if (m_recovery.OnPageProcessGone(PageRecovery::Clock::now()) == PageRecovery::Action::Reload) {
        m_browser->Refresh(RefreshLevel::Normal);
        return;
    }
    if (const IOwnPages* pages = GetOwnPages(); pages != nullptr) {
        m_ownPageLoading = true;
        m_browser->LoadHtml(pages->RetryPage(m_lastAddress));
    }
}

// The handler has no operation for it: the window hears of it as a notification of the control,
// and decides (the play window asks the exit question, the login page's frame refuses).
void CWebBrowserUI::OnCloseRequested() {
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, CDuiString(kCloseRequested));
    }
}

// The handler has no title operation: the window hears of it as a notification of the control.
void CWebBrowserUI::OnTitleChanged(const CDuiString& title) {
    if (title == m_sTitle) {
        return;
    }
    m_sTitle = title;
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, CDuiString(kTitleChanged));
    }
}

void CWebBrowserUI::OnHistoryChanged(HistoryStep step, bool possible) {
    if (m_pEventHandler != nullptr) {
        m_pEventHandler->CommandStateChange(step == HistoryStep::Back ? CSC_NAVIGATEBACK
                                                                      : CSC_NAVIGATEFORWARD,
                                            possible ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

// Escape takes the page out of fullscreen, as in browsers; the page does not see it.
bool CWebBrowserUI::OnKey(const BrowserKey& key) {
    if (m_fullscreen && key.key == kKeyEscape) {
        LeaveFullscreen();
        return true;
    }
    return m_pEventHandler != nullptr &&
           m_pEventHandler->TranslateAccelerator(&key, nullptr, 0) == S_OK;
}

// S_OK from the handler means the host shows no menu of its own and none of the view's.
bool CWebBrowserUI::OnContextMenu(POINT pt) {
    return m_pEventHandler == nullptr ||
           m_pEventHandler->ShowContextMenu(0, &pt, nullptr, nullptr) != S_OK;
}

// The host hears of it; the control itself keeps nothing.
void CWebBrowserUI::OnDownloadRequested(const BrowserDownload& download) {
    if (m_pEventHandler != nullptr) {
        m_pEventHandler->Download(&download, {}, {}, 0);
    }
}

} // namespace kit
