// One line of text in a colour, aligned within the control.
#pragma once

#include "kit/control/CControlUI.h"

namespace kit {

class CLabelUI : public CControlUI {
public:
    CDuiString GetClass() const override { return CDuiString(u"LabelUI"); }

    void SetTextColor(std::uint32_t colour);
    std::uint32_t GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(std::uint32_t colour);
    std::uint32_t GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetFont(int index);
    int GetFont() const { return m_iFont; }
    UINT GetTextStyle() const { return m_uTextStyle; }

    bool SetAttribute(std::u16string_view name, std::u16string_view value) override;

protected:
    void PaintText(RenderContext& context) override;

    std::uint32_t m_dwTextColor = 0;         // 0: the window's default
    std::uint32_t m_dwDisabledTextColor = 0; // 0: the window's default
    int m_iFont = -1;                        // -1: the window's default font
    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
};

} // namespace kit
