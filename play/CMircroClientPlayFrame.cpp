#include "play/CMircroClientPlayFrame.h"

#include "app/LinkTrailer.h"
#include "app/WebLink.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/PictureDecoder.h"
#include "login/CMicroClientLogin.h"

using kit::CDuiString;

namespace {

constexpr int kRestoredClientWidth = 1286;
constexpr int kRestoredClientHeight = 768;

} // namespace

CMircroClientPlayFrame::~CMircroClientPlayFrame() = default;

void CMircroClientPlayFrame::InitWindow() {
    // No sizing frame: the layout's own caption band and size box stand in for it.
    m_dwStyle &= ~kit::WS_THICKFRAME;

    m_pBrowser = dynamic_cast<kit::CWebBrowserUI*>(m_PaintManager.FindControl(u"WebBrowser"));
    if (m_pBrowser != nullptr) {
        m_pBrowser->SetHomePage(m_sGameUrl);
        if (!m_pBrowser->IsVisible()) {
            m_pBrowser->SetVisible(true);
        }
        m_pBrowser->SetWebBrowserEventHandler(this);
    }
    m_pMaxButton = m_PaintManager.FindControl(u"maxbtn");
    m_pRestoreButton = m_PaintManager.FindControl(u"restorebtn");
    ResizeClient(kRestoredClientWidth, kRestoredClientHeight);
    SetIcon(kIconResourceId);
    // The tray icon joins here.
    MakeLogo();
}

// The application icon, registered as "Logo.png", is the title band's logo.
void CMircroClientPlayFrame::MakeLogo() {
    const kit::ResourceModule* module = kit::CPaintManagerUI::GetInstance();
    kit::IPictureDecoder* decoder = kit::GetPictureDecoder();
    if (module == nullptr || decoder == nullptr) {
        return;
    }
    const auto icon = module->Find(kit::RT_ICON, static_cast<int>(kIconResourceId));
    if (!icon) {
        return;
    }
    auto picture = decoder->Decode(*icon);
    if (!picture ||
        m_PaintManager.AddImage(CDuiString(u"Logo.png"), std::move(*picture)) == nullptr) {
        return;
    }
    if (kit::CControlUI* logo = m_PaintManager.FindControl(u"logo")) {
        logo->SetBkImage(CDuiString(u"Logo.png"));
    }
}

void CMircroClientPlayFrame::OnClick(kit::TNotifyUI& msg) {
    const CDuiString& name = msg.pSender->GetName();
    kit::IWindowSystem* system = kit::GetWindowSystem();
    if (name == u"restorebtn") {
        msg.pSender->SetVisible(false);
        if (m_pMaxButton != nullptr) {
            m_pMaxButton->SetVisible(true);
        }
        system->ShowWindow(m_hWnd, kit::SW_RESTORE);
    } else if (name == u"maxbtn") {
        msg.pSender->SetVisible(false);
        if (m_pRestoreButton != nullptr) {
            m_pRestoreButton->SetVisible(true);
        }
        system->ShowWindow(m_hWnd, kit::SW_SHOWMAXIMIZED);
    } else if (name == u"kefubtn") {
        OpenCustomerService();
    } else if (name == u"minbtn") {
        system->ShowWindow(m_hWnd, kit::SW_MINIMIZE);
    } else if (name == u"closebtn") {
        ConfirmExit();
    } else if (name == u"refreshbtn") {
        if (m_pBrowser != nullptr) {
            m_pBrowser->Refresh2(3);
        }
    }
}

void CMircroClientPlayFrame::OpenCustomerService() {
    if (const auto service = GetLinkTrailerEntry(1)) {
        OpenWebLink(*service);
    }
}

kit::LRESULT CMircroClientPlayFrame::ResponseDefaultKeyEvent(kit::WPARAM /*wParam*/) {
    return 0;
}

void CMircroClientPlayFrame::ConfirmExit() {
    const int answer =
        kit::MessageBoxW(m_hWnd, CDuiString(u"正在游戏是否退出？"), CDuiString(u"提示"),
                         kit::MB_YESNO | kit::MB_ICONINFORMATION);
    if (answer == kit::IDYES) {
        if (CMicroClientLogin* login = GetLoginWindow()) {
            login->Close(1);
        }
    }
}

void CMircroClientPlayFrame::NavigateComplete2(kit::BrowserFrame* /*pDisp*/, CDuiString& /*url*/,
                                               const char16_t* /*controlName*/) {
    if (m_pBrowser == nullptr || m_pBrowser->GetBrowser() == nullptr) {
        return;
    }
    const CDuiString title = m_pBrowser->GetBrowser()->GetTitle();
    if (title.IsEmpty()) {
        return;
    }
    if (kit::CControlUI* label = m_PaintManager.FindControl(u"titelLabel")) {
        label->SetText(title);
    }
}

kit::LRESULT CMircroClientPlayFrame::HandleMessage(kit::UINT uMsg, kit::WPARAM wParam,
                                                   kit::LPARAM lParam) {
    // Every request to close the game window asks first.
    if (uMsg == kit::WM_CLOSE) {
        ConfirmExit();
        return 1;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMircroClientPlayFrame::OnFinalMessage(kit::HWND /*hWnd*/) {
    delete this;
}
