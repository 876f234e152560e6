/*
 * Runs the game window: it wires the browser control to the publisher's hosts and the game's
 * address, keeps the title band and the tray icon, and turns clicks, browser notices and window
 * messages into actions. The close button, the tray command, a page's close request and WM_CLOSE
 * all end in ConfirmExit, and only a Yes there runs the exit action. The address is read once, in
 * InitWindow, so it must be set before the window is created. The object deletes itself with its
 * window's final message.
 */
#include "play/CMircroClientPlayFrame.h"

#include "app/ClientConfig.h"
#include "app/LinkTrailer.h"
#include "app/PublisherHosts.h"
#include "app/WebLink.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/PictureDecoder.h"
#include "kit/window/Menus.h"

using kit::CDuiString;

namespace {

// The client area's size for when the window is not maximised.
constexpr int kRestoredClientWidth = 1286;
constexpr int kRestoredClientHeight = 768;

} // namespace

CMircroClientPlayFrame::~CMircroClientPlayFrame() {
    // Done while m_smallIcon, which the tray icon's record points to, still exists. The tray
    // icon's own destructor calls Remove again, which then finds an empty record.
    m_trayIcon.Remove();
}

void CMircroClientPlayFrame::InitWindow() {
    // No sizing frame: the layout's own caption band and size box stand in for it.
    m_dwStyle &= ~kit::WS_THICKFRAME;

    // Null when the skin has no such control or it is of another type; the window then works
    // without a page, which is why each later use of m_pBrowser tests it.
    m_pBrowser = dynamic_cast<kit::CWebBrowserUI*>(m_PaintManager.FindControl(u"WebBrowser"));
    if (m_pBrowser != nullptr) {
        // The hosts are fetched anew at each question, so the filter holds no copy of the list.
        m_pBrowser->SetHostFilter(
            [](std::u16string_view host) { return GetPublisherHosts().Contains(host); });
        m_pBrowser->SetFullscreenAllowed(true);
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
    // Has to come before the tray icon and MakeLogo, as both use the picture it loads.
    LoadSmallIcon();
    m_trayIcon.Add(m_hWnd, &m_smallIcon, GetClientConfig()->clientName.GetData());
    if (const auto menu =
            kit::LoadMenuW(kit::CPaintManagerUI::GetInstance(), kTrayMenuResourceId)) {
        m_trayIcon.OfferMenu(*menu);
    }
    MakeLogo();
}

void CMircroClientPlayFrame::LoadSmallIcon() {
    const kit::ResourceModule* module = kit::CPaintManagerUI::GetInstance();
    if (module == nullptr) {
        return;
    }
    // Without the resource the encoded picture stays empty, and MakeLogo then leaves the skin's
    // logo alone.
    if (const auto icon = module->Find(kit::RT_ICON, static_cast<int>(kIconResourceId))) {
        m_smallIcon.encoded = *icon;
    }
}

// The application icon, registered as "Logo.png", is the title band's logo.
void CMircroClientPlayFrame::MakeLogo() {
    kit::IPictureDecoder* decoder = kit::GetPictureDecoder();
    if (m_smallIcon.encoded.empty() || decoder == nullptr) {
        return;
    }
    auto picture = decoder->Decode(m_smallIcon.encoded);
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
        // The two buttons take turns: the clicked one hides itself and shows its counterpart, if
        // the skin has one, before the window changes.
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
    // Without such an entry the click does nothing.
    if (const auto service = GetLinkTrailerEntry(1)) {
        OpenWebLink(*service);
    }
}

kit::LRESULT CMircroClientPlayFrame::ResponseDefaultKeyEvent(kit::WPARAM /*wParam*/) {
    // Gives 0 for every key, without asking the base class.
    return 0;
}

void CMircroClientPlayFrame::ConfirmExit() {
    const int answer =
        kit::MessageBoxW(m_hWnd, CDuiString(u"正在游戏是否退出？"), CDuiString(u"提示"),
                         kit::MB_YESNO | kit::MB_ICONINFORMATION);
    // No, or a missing exit action, leaves the game running.
    if (answer == kit::IDYES && m_exitAction) {
        m_exitAction();
    }
}

void CMircroClientPlayFrame::NavigateComplete2(kit::BrowserFrame* /*pDisp*/, CDuiString& /*url*/,
                                               const char16_t* /*controlName*/) {
    if (m_pBrowser == nullptr || m_pBrowser->GetBrowser() == nullptr) {
        return;
    }
    // The title comes from the browser and not from the arguments, so a page without one leaves
    // the band unchanged.
    ShowTitle(m_pBrowser->GetBrowser()->GetTitle());
}

void CMircroClientPlayFrame::Notify(kit::TNotifyUI& msg) {
    // The page's title as soon as it has one, and each later one.
    if (msg.sType == kit::CWebBrowserUI::kTitleChanged && msg.pSender == m_pBrowser) {
        ShowTitle(m_pBrowser->GetTitle());
        return;
    }
    // A game's window.close() is one more way of closing the window: it asks first.
    if (msg.sType == kit::CWebBrowserUI::kCloseRequested && msg.pSender == m_pBrowser) {
        ConfirmExit();
        return;
    }
    // Out of fullscreen the window is maximised: its band offers to restore it.
    if (msg.sType == kit::CWebBrowserUI::kFullscreenChanged && msg.pSender == m_pBrowser &&
        !m_pBrowser->IsFullscreen()) {
        // The maximise button is hidden only where a restore button can take its place, so the
        // band is not left without either.
        if (m_pRestoreButton != nullptr) {
            m_pRestoreButton->SetVisible(true);
            if (m_pMaxButton != nullptr) {
                m_pMaxButton->SetVisible(false);
            }
        }
        return;
    }
    // Entering fullscreen also ends up here, since the test above takes only the leaving.
    WindowImplBase::Notify(msg);
}

// An empty title keeps the band as it is.
void CMircroClientPlayFrame::ShowTitle(const CDuiString& title) {
    if (title.IsEmpty()) {
        return;
    }
    if (kit::CControlUI* label = m_PaintManager.FindControl(u"titelLabel")) {
        label->SetText(title);
    }
}

void CMircroClientPlayFrame::ShowIfHidden() {
    kit::IWindowSystem* system = kit::GetWindowSystem();
    if (!system->IsVisible(m_hWnd)) {
        system->ShowWindow(m_hWnd, kit::SW_SHOW);
    }
}

void CMircroClientPlayFrame::ShowTrayMenu() {
    // Read anew at every right click, so nothing is held between clicks.
    const auto menu = kit::LoadMenuW(kit::CPaintManagerUI::GetInstance(), kTrayMenuResourceId);
    kit::POINT cursor{};
    // Without the menu resource or a cursor position no menu opens.
    if (!menu || !kit::GetCursorPos(&cursor)) {
        return;
    }
    // The chosen item comes back to this window as WM_COMMAND, handled in HandleMessage.
    kit::TrackPopupMenu(*menu, kit::TPM_RIGHTBUTTON, cursor.x, cursor.y, m_hWnd);
}

kit::LRESULT CMircroClientPlayFrame::HandleMessage(kit::UINT uMsg, kit::WPARAM wParam,
                                                   kit::LPARAM lParam) {
    // The tray icon's mouse messages are answered here and never reach the kit.
    if (uMsg == WM_TRAYICON) {
        // A double click arrives after a single one has already shown the window; ShowIfHidden
        // then finds it visible and does nothing.
        switch (static_cast<kit::UINT>(lParam)) {
        case kit::WM_LBUTTONDOWN:
        case kit::WM_LBUTTONDBLCLK:
            ShowIfHidden();
            break;
        case kit::WM_RBUTTONDOWN:
            ShowTrayMenu();
            break;
        default:
            break;
        }
        return 1;
    }
    if (uMsg == kit::WM_COMMAND) {
        // The command is in the low word; the high word tells its source. So 0x00019C46 gives
        // 0x9C46, which is 40006, kShowGameCommand. The message still goes on to the base class
        // afterwards.
        const kit::UINT command = kit::LOWORD(wParam);
        if (command == kShowGameCommand) {
            ShowIfHidden();
        } else if (command == kExitGameCommand) {
            ConfirmExit();
        }
    }
    // A game minimised in fullscreen comes back maximised, with its band.
    if (uMsg == kit::WM_SIZE && wParam == kit::SIZE_MINIMIZED && m_pBrowser != nullptr) {
        m_pBrowser->LeaveFullscreen();
    }
    // Every request to close the game window asks first.
    if (uMsg == kit::WM_CLOSE) {
        // Returning here keeps the message from the base class, so WM_CLOSE alone does not destroy
        // the window, even after a Yes; that is up to the exit action.
        ConfirmExit();
        return 1;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMircroClientPlayFrame::OnFinalMessage(kit::HWND /*hWnd*/) {
    // The window must therefore be made with new, and no pointer to it may be used after this.
    delete this;
}
