#include "login/CMicroClientLogin.h"

#include "app/BuildSettings.h"
#include "app/ClientConfig.h"
#include "app/WebLink.h"
#include "login/CMircroClientWebFrame.h"

#include <array>
#include <new>

using kit::CDuiString;

namespace {

CMicroClientLogin* g_loginWindow = nullptr;

using RectField = kit::RECT ClientConfig::*;

struct HotSpot {
    const char16_t* name;
    RectField rect;
};

// Placed in this order, each from its configuration rectangle.
constexpr std::array<HotSpot, 6> kHotSpots{{
    {u"minbtn", &ClientConfig::miniRect},
    {u"closebtn", &ClientConfig::closeRect},
    {u"gwbtn", &ClientConfig::gwRect},
    {u"czbtn", &ClientConfig::czRect},
    {u"ltbtn", &ClientConfig::ltRect},
    {u"kfbtn", &ClientConfig::kfRect},
}};

} // namespace

CMicroClientLogin* GetLoginWindow() {
    if (g_loginWindow == nullptr) {
        g_loginWindow = new (std::nothrow) CMicroClientLogin();
    }
    return g_loginWindow;
}

CMicroClientLogin::~CMicroClientLogin() {
    // A later call must not hand out the object that is gone.
    if (g_loginWindow == this) {
        g_loginWindow = nullptr;
    }
}

bool PlaceControl(kit::CControlUI* control, int x, int y, int width, int height) {
    if (control == nullptr) {
        return false;
    }
    if (!control->IsFloat()) {
        control->SetFloat(true);
    }
    control->SetFixedXY({x, y});
    control->SetFixedWidth(width);
    control->SetFixedHeight(height);
    return true;
}

void CMicroClientLogin::InitWindow() {
    const ClientConfig& config = *GetClientConfig();
    SetIcon(kIconResourceId);
    ResizeClient(config.loginFrameSize.cx, config.loginFrameSize.cy);
    // The whole window is the drag band: its bottom edge lies below every row. Buttons stay
    // buttons.
    m_PaintManager.SetCaptionRect({0, 0, 0, config.loginFrameSize.cx});

    m_pWebFrame = new CMircroClientWebFrame();
    m_pWebFrame->UpdatePosition(config.loginWebRect);
    // Owned by this window.
    if (m_pWebFrame->Create(m_hWnd, CDuiString(u"ZorvaWindow"), kLoginWindowStyle, 0, 0, 0, 0, 0) ==
        nullptr) {
        m_pWebFrame = nullptr; // the object went with its window
    } else {
        m_pWebFrame->ShowWindow(true, true);
    }

    for (const HotSpot& spot : kHotSpots) {
        const kit::RECT& r = config.*spot.rect;
        PlaceControl(m_PaintManager.FindControl(spot.name), r.left, r.top, r.right - r.left,
                     r.bottom - r.top);
    }
}

void CMicroClientLogin::OnClick(kit::TNotifyUI& msg) {
    const CDuiString& name = msg.pSender->GetName();
    if (name == u"minbtn") {
        SendMessage(kit::WM_SYSCOMMAND, kit::SC_MINIMIZE, 0);
    } else if (name == u"closebtn") {
        Close(1);
    } else if (name == u"gwbtn") {
        OpenWebLink(CDuiString(SiteHomeUrl()));
    } else if (name == u"czbtn") {
        OpenWebLink(CDuiString(SitePayUrl()));
    } else if (name == u"ltbtn") {
        OpenWebLink(CDuiString(SiteHomeUrl()));
    } else if (name == u"kfbtn") {
        OpenWebLink(CDuiString(SiteHomeUrl()));
    }
}

kit::LRESULT CMicroClientLogin::ResponseDefaultKeyEvent(kit::WPARAM /*wParam*/) {
    return 0;
}

kit::LRESULT CMicroClientLogin::HandleMessage(kit::UINT uMsg, kit::WPARAM wParam,
                                              kit::LPARAM lParam) {
    // The web frame follows every move, resize, minimise, restore, hide and show of this window,
    // whoever asks for it.
    if (uMsg == kit::WM_SHOWWINDOW) {
        m_bShown = wParam != 0;
    } else if (uMsg == kit::WM_SIZE) {
        m_bMinimized = wParam == kit::SIZE_MINIMIZED;
    }
    if (uMsg == kit::WM_SHOWWINDOW || uMsg == kit::WM_SIZE || uMsg == kit::WM_MOVE) {
        FollowWithWebFrame();
    }
    // Typing goes to the login page: an account field the page focuses takes keys at once.
    if (uMsg == kit::WM_ACTIVATE && kit::LOWORD(wParam) != kit::WA_INACTIVE &&
        m_pWebFrame != nullptr && kit::GetWindowSystem()->IsVisible(m_pWebFrame->GetHWND())) {
        kit::GetWindowSystem()->SetFocus(m_pWebFrame->GetHWND());
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CMicroClientLogin::FollowWithWebFrame() {
    if (m_pWebFrame == nullptr || m_pWebFrame->GetHWND() == nullptr) {
        return;
    }
    if (m_bShown && !m_bMinimized) {
        m_pWebFrame->UpdatePosition(kit::GetWindowSystem()->GetWindowRect(m_hWnd));
    } else if (kit::GetWindowSystem()->IsVisible(m_pWebFrame->GetHWND())) {
        m_pWebFrame->ShowWindow(false, false);
    }
}

void CMicroClientLogin::OnFinalMessage(kit::HWND /*hWnd*/) {
    delete this;
}

kit::LRESULT CMicroClientLogin::OnDestroy(kit::UINT /*uMsg*/, kit::WPARAM /*wParam*/,
                                          kit::LPARAM /*lParam*/, kit::BOOL& bHandled) {
    kit::PostQuitMessage(0);
    bHandled = kit::FALSE;
    return 0;
}
