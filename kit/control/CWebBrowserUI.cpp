#include "kit/control/CWebBrowserUI.h"

#include "kit/control/AttributeValues.h"
#include "kit/core/CPaintManagerUI.h"

namespace kit {

// The class of the system's web browser object, which this control hosts unless told otherwise.
constexpr char16_t kWebBrowserClsid[] = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";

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

void CWebBrowserUI::Navigate2(const CDuiString& url) {
    if (m_browser) {
        m_browser->Navigate(url);
    }
}

void CWebBrowserUI::Refresh2(int level) {
    if (m_browser) {
        m_browser->Refresh(level);
    }
}

void CWebBrowserUI::SetPos(const RECT& rc) {
    // A browser made during this call was already given its place.
    const bool existed = m_browser != nullptr;
    CActiveXUI::SetPos(rc);
    if (existed) {
        m_browser->SetPos(m_rcItem);
    }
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
    m_browser->SetPos(m_rcItem);
    m_browser->SetVisible(IsVisible());
    if (m_bAutoNavi && !m_sHomePage.IsEmpty()) {
        m_browser->Navigate(CDuiString(u"about:blank"));
        m_browser->Navigate(m_sHomePage);
    }
}

} // namespace kit
