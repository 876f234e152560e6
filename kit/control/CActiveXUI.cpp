#include "kit/control/CActiveXUI.h"

#include "kit/control/AttributeValues.h"
#include "kit/core/CPaintManagerUI.h"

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
        CreateOnce();
    }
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
