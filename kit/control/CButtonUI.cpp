/*
 * Tracks the pointer as a set of state bits, picks the picture from them and sends a click when a
 * press that began on the button is released over it. DoEvent changes the bits and asks for a
 * repaint only if they differ afterwards; PaintStatusImage reads them.
 */
#include "kit/control/CButtonUI.h"

#include "kit/core/CPaintManagerUI.h"
#include "kit/render/RenderContext.h"

namespace kit {

void CButtonUI::SetNormalImage(const CDuiString& description) {
    m_sNormalImage = description;
    Invalidate();
}

void CButtonUI::SetHotImage(const CDuiString& description) {
    m_sHotImage = description;
    Invalidate();
}

void CButtonUI::SetPushedImage(const CDuiString& description) {
    m_sPushedImage = description;
    Invalidate();
}

// A hidden or disabled button refuses and sends nothing. Without a manager the result is still
// true, though nobody is notified.
bool CButtonUI::Activate() {
    if (!IsVisible() || !IsEnabled()) {
        return false;
    }
    if (m_pManager != nullptr) {
        m_pManager->SendNotify(this, CDuiString(u"click"));
    }
    return true;
}

bool CButtonUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"normalimage") {
        SetNormalImage(CDuiString(value));
    } else if (name == u"hotimage") {
        SetHotImage(CDuiString(value));
    } else if (name == u"pushedimage") {
        SetPushedImage(CDuiString(value));
    } else {
        return CLabelUI::SetAttribute(name, value);
    }
    return true;
}

void CButtonUI::DoEvent(TEventUI& event) {
    const UINT before = m_uButtonState;
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
        }
        break;
    case UIEVENT_MOUSELEAVE:
        // Cleared even when disabled, so a button disabled under the pointer does not stay hot.
        m_uButtonState &= ~UISTATE_HOT;
        break;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled() && PtInRect(m_rcItem, event.ptMouse)) {
            // CAPTURED remembers that the press began here; moves and the release are ignored
            // without it.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        }
        break;
    case UIEVENT_MOUSEMOVE:
        // While the press lasts the button looks pushed only with the pointer over it.
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            if (PtInRect(m_rcItem, event.ptMouse)) {
                m_uButtonState |= UISTATE_PUSHED;
            } else {
                m_uButtonState &= ~UISTATE_PUSHED;
            }
        }
        break;
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            if (PtInRect(m_rcItem, event.ptMouse)) {
                // The repaint is requested before Activate, and no member is touched after it,
                // because the click may lead to changes in the button itself. A release outside
                // only ends the press.
                if (m_uButtonState != before) {
                    Invalidate();
                }
                Activate();
                return;
            }
        }
        break;
    case UIEVENT_SETCURSOR:
        break;
    }
    if (m_uButtonState != before) {
        Invalidate();
    }
}

void CButtonUI::PaintStatusImage(RenderContext& context) {
    const CDuiString* wanted = &m_sNormalImage;
    // A pushed button without a pushed picture falls back to the normal one, even while it is also
    // hot.
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sPushedImage.IsEmpty()) {
        wanted = &m_sPushedImage;
    } else if ((m_uButtonState & UISTATE_PUSHED) == 0 && (m_uButtonState & UISTATE_HOT) != 0 &&
               !m_sHotImage.IsEmpty()) {
        wanted = &m_sHotImage;
    }
    if (!wanted->IsEmpty()) {
        context.DrawImage(m_rcItem, *wanted);
    }
}

} // namespace kit
