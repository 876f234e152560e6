#include "login/CMircroClientWebFrame.h"

#include "app/BuildSettings.h"
#include "app/ClientConfig.h"
#include "app/LinkTrailer.h"
#include "app/PublisherHosts.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Module.h"
#include "login/CMicroClientLogin.h"
#include "play/CMircroClientPlayFrame.h"

using kit::CDuiString;

namespace {

// Pure green is see-through and click-through: the login page lets the painted window show there.
constexpr std::uint32_t kTransparentKey = 0x00FF00;
// The kit takes the caption off when it creates the window.
constexpr kit::UINT kPlayWindowStyle = kit::WS_VISIBLE | kit::WS_OVERLAPPEDWINDOW;

} // namespace

CMircroClientWebFrame::~CMircroClientWebFrame() {
    if (m_pPlayFrame != nullptr) {
        kit::DestroyWindow(m_pPlayFrame->GetHWND());
    }
}

kit::LRESULT CMircroClientWebFrame::OnCreate(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                                             kit::BOOL& bHandled) {
    const kit::LRESULT result = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
    if (m_hWnd == nullptr) {
        return result;
    }
    kit::GetWindowSystem()->SetColorKey(m_hWnd, kTransparentKey);
    return 0;
}

void CMircroClientWebFrame::InitWindow() {
    auto* browser = dynamic_cast<kit::CWebBrowserUI*>(m_PaintManager.FindControl(u"WebBrowser"));
    if (browser == nullptr) {
        return;
    }
    // The login page is the trailer's first entry; without one the browser stays empty and
    // unwatched.
    const auto loginPage = GetLinkTrailerEntry(0);
    if (!loginPage) {
        kit::Warn(kit::kLinksDiagnostics,
                  "the link trailer of " + kit::GetModuleFileName().ToUtf8() +
                      " gives no login entry (\"<login page>|<service page>\"): the login page "
                      "stays empty");
        return;
    }
    browser->SetHostFilter(
        [](std::u16string_view host) { return GetPublisherHosts().Contains(host); });
    browser->SetSeeThroughColour(kTransparentKey);
    browser->SetHomePage(*loginPage);
    browser->SetWebBrowserEventHandler(this);
    if (!browser->IsVisible()) {
        browser->SetVisible(true);
    }
}

void CMircroClientWebFrame::UpdatePosition(kit::RECT rc) {
    int x = rc.left;
    int y = rc.top;
    if (!m_bPlaced) {
        m_bPlaced = true;
        m_nOffsetX = rc.left;
        m_nOffsetY = rc.top;
        m_nWidth = rc.right - rc.left;
        m_nHeight = rc.bottom - rc.top;
    } else {
        x = rc.left + m_nOffsetX;
        y = rc.top + m_nOffsetY;
    }
    if (m_hWnd != nullptr) {
        kit::GetWindowSystem()->SetWindowPos(m_hWnd, x, y, m_nWidth, m_nHeight, true, true);
    }
}

void CMircroClientWebFrame::BeforeNavigate2(kit::BrowserFrame* pDisp, CDuiString& url,
                                            int& /*flags*/, CDuiString& /*targetFrameName*/,
                                            std::vector<std::uint8_t>& /*postData*/,
                                            CDuiString& /*headers*/, kit::VARIANT_BOOL& cancel) {
    if (url.Find(GetClientConfig()->playGamekeyWord.View(), 0) < 0) {
        return;
    }
    cancel = kit::VARIANT_TRUE;
    // Only the login page itself hands over, not a frame inside it, and only to a web address of
    // the publisher's: anything else with the keyword is cancelled and goes nowhere.
    if (pDisp == nullptr || !pDisp->topLevel) {
        return;
    }
    std::string whyNot;
    const std::optional<CDuiString> game = GameAddress(url, GetPublisherHosts(), &whyNot);
    if (!game) {
        kit::Warn(kit::kWebDiagnostics,
                  "the login page's keyword address hands nothing over: " + whyNot);
        return;
    }
    // The play window loads the address itself: the engine must read the host approved here.
    if (const auto disagreement = kit::EngineDisagreement(*game)) {
        kit::Warn(kit::kWebDiagnostics,
                  "the login page's keyword address hands nothing over: " + *disagreement);
        return;
    }
    const CDuiString& address = *game;
    if (m_pPlayFrame == nullptr) {
        m_pPlayFrame = new CMircroClientPlayFrame();
        m_pPlayFrame->SetGameUrl(address);
        m_pPlayFrame->SetExitAction([] {
            if (CMicroClientLogin* login = GetLoginWindow()) {
                login->Close(1);
            }
        });
        // The game's name where the build gives one.
        const CDuiString caption(*ClientTitle() != u'\0' ? ClientTitle() : u"Quillmere");
        if (m_pPlayFrame->Create(nullptr, caption, kPlayWindowStyle, 0, 0, 0, 0, 0) == nullptr) {
            m_pPlayFrame = nullptr; // the object went with its window
            return;
        }
        m_pPlayFrame->CenterWindow();
    }
    if (CMicroClientLogin* login = GetLoginWindow()) {
        login->ShowWindow(false, true);
    }
    ShowWindow(false, true);
    m_pPlayFrame->SendMessage(kit::WM_SYSCOMMAND, kit::SC_MAXIMIZE, 0);
}

kit::LRESULT CMircroClientWebFrame::HandleMessage(kit::UINT uMsg, kit::WPARAM wParam,
                                                  kit::LPARAM lParam) {
    // The frame goes only with the login window, so that no pointer to it goes stale: its own
    // close requests (Esc, the system close command) are refused. The system's close (Alt+F4
    // with the page in front) is the player's close of the launcher, as on the artwork.
    if (uMsg == kit::WM_CLOSE) {
        return 0;
    }
    if (uMsg == kit::WM_SYSCOMMAND && (wParam & kit::SC_COMMANDMASK) == kit::SC_CLOSE) {
        if (CMicroClientLogin* login = GetLoginWindow(); login->GetHWND() != nullptr) {
            kit::GetWindowSystem()->PostMessage(login->GetHWND(), kit::WM_SYSCOMMAND, kit::SC_CLOSE,
                                                0);
        }
        return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMircroClientWebFrame::OnFinalMessage(kit::HWND /*hWnd*/) {
    delete this;
}
