/*
 * Adds text colours, a font index and alignment to the base control, and draws the text in the
 * PaintText step of CControlUI::DoPaint. The setters only invalidate, since none of these values
 * enters the layout.
 */
#include "kit/control/CLabelUI.h"

#include "kit/control/AttributeValues.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/render/RenderContext.h"

namespace kit {

void CLabelUI::SetTextColor(std::uint32_t colour) {
    m_dwTextColor = colour;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(std::uint32_t colour) {
    m_dwDisabledTextColor = colour;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

bool CLabelUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"textcolor") {
        SetTextColor(ParseColour(value));
    } else if (name == u"disabledtextcolor") {
        SetDisabledTextColor(ParseColour(value));
    } else if (name == u"font") {
        SetFont(ParseInt(value));
    } else if (name == u"align") {
        // Alignment words may stand anywhere in the value.
        if (value.find(u"left") != std::u16string_view::npos) {
            // Each match clears the other two flags, and the checks run in order, so the last
            // match wins: "left right" ends as right. Vertical flags are kept.
            m_uTextStyle = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
        }
        if (value.find(u"center") != std::u16string_view::npos) {
            m_uTextStyle = (m_uTextStyle & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER;
        }
        if (value.find(u"right") != std::u16string_view::npos) {
            m_uTextStyle = (m_uTextStyle & ~(DT_LEFT | DT_CENTER)) | DT_RIGHT;
        }
        Invalidate();
    } else {
        return CControlUI::SetAttribute(name, value);
    }
    return true;
}

void CLabelUI::PaintText(RenderContext& context) {
    if (m_sText.IsEmpty()) {
        return;
    }
    std::uint32_t colour = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    // The enabled state picks the colour before the fallback, so a disabled label without its own
    // disabled colour gets the window's disabled default, not its normal text colour.
    if (colour == 0 && m_pManager != nullptr) {
        colour =
            IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
    }
    context.DrawText(m_rcItem, m_sText, colour, m_iFont,
                     m_uTextStyle | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace kit
