// A clickable control with one picture per state: normal, hot (pointer over it), pushed.
#pragma once

#include "kit/control/CLabelUI.h"

namespace kit {

class CButtonUI : public CLabelUI {
public:
    CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
    CDuiString GetClass() const override { return CDuiString(u"ButtonUI"); }

    const CDuiString& GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(const CDuiString& description);
    const CDuiString& GetHotImage() const { return m_sHotImage; }
    void SetHotImage(const CDuiString& description);
    const CDuiString& GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(const CDuiString& description);

    UINT GetButtonState() const { return m_uButtonState; }
    // Sends the click notification, as a release over the button does.
    bool Activate();

    bool SetAttribute(std::u16string_view name, std::u16string_view value) override;
    void DoEvent(TEventUI& event) override;
    Cursor GetCursor() const override { return Cursor::Hand; }

protected:
    void PaintStatusImage(RenderContext& context) override;

    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
};

} // namespace kit
