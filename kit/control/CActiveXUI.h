// A control that hosts a platform object of a given class, created once: right after its window's
// first frame is on the screen, once the control has been positioned, unless told to create it at
// once.
#pragma once

#include "kit/control/CControlUI.h"

#include <memory>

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
    void CreateAfterFirstFrame();
    void CreateOnce();
    bool m_bCreateTried = false;
    bool m_bCreateAsked = false;
    // Expires with the control: a creation asked for may come after the control has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kit
