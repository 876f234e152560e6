// A control that hosts a platform object of a given class, created once, at first positioning
// unless told to create it at once.
#pragma once

#include "kit/control/CControlUI.h"

namespace kit {

class CActiveXUI : public CControlUI {
public:
    CDuiString GetClass() const override { return CDuiString(u"ActiveXUI"); }

    const CDuiString& GetClsid() const { return m_clsid; }
    void SetClsid(const CDuiString& clsid) { m_clsid = clsid; }
    bool IsDelayCreate() const { return m_bDelayCreate; }
    void SetDelayCreate(bool delay) { m_bDelayCreate = delay; }
    bool IsCreateTried() const { return m_bCreateTried; }

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void SetPos(const RECT& rc) override;
    bool SetAttribute(std::u16string_view name, std::u16string_view value) override;

protected:
    // Makes the hosted object; called at most once.
    virtual void DoCreateControl() {}

    CDuiString m_clsid;
    bool m_bDelayCreate = true;

private:
    void CreateOnce();
    bool m_bCreateTried = false;
};

} // namespace kit
