#include "kit/control/CActiveXUI.h"

#include "kit/control/AttributeValues.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/WindowSystem.h"

namespace kit {

void CActiveXUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    CControlUI::SetManager(manager, parent);
    if (!m_bDelayCreate && manager != nullptr && manager->GetPaintWindow() != nullptr) {
        CreateOnce();
    }
}

void CActiveXUI::SetPos(const RECT& rc) {
    CControlUI::SetPos(rc);
    if (m_pManager != nullptr) {
        CreateAfterFirstFrame();
    }
}

// A hosted object (a web engine) may take long to start, and the window's first frame does not
// need it: the window shows first. A control without a window has no frame to wait for.
void CActiveXUI::CreateAfterFirstFrame() {
    if (m_bCreateTried || m_bCreateAsked) {
        return;
    }
    const HWND window = m_pManager->GetPaintWindow();
    IWindowSystem* system = GetWindowSystem();
    if (window == nullptr || system == nullptr) {
        CreateOnce();
        return;
    }
    m_bCreateAsked = true;
    system->AfterFirstFrame(window, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired()) {
            CreateOnce();
        }
    });
}

void CActiveXUI::CreateOnce() {
    if (m_bCreateTried) {
        return;
    }
    m_bCreateTried = true;
    DoCreateControl();
}

bool CActiveXUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"clsid") {
        SetClsid(CDuiString(value));
    } else if (name == u"delaycreate") {
        SetDelayCreate(ParseBool(value));
    } else {
        return CControlUI::SetAttribute(name, value);
    }
    return true;
}

} // namespace kit
