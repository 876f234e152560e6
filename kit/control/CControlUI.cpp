/*
 * Holds a control's place, size rules and look, and reports changes to the window's manager.
 * Setters that affect placement ask for a new layout pass, while those that affect only the look
 * invalidate the control's rectangle. GetLayoutItem packs the size rules for a layout, and SetPos
 * takes the resulting rectangle, which hit testing, painting and invalidation then use.
 * SetAttribute goes through the same setters, so values from text get the same checks and updates.
 */
#include "kit/control/CControlUI.h"

#include "kit/control/AttributeValues.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/render/RenderContext.h"

namespace kit {

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    m_pManager = manager;
    m_pParent = parent;
}

void CControlUI::SetPos(const RECT& rc) {
    m_rcItem = rc;
    // An inverted rectangle collapses to an empty one at its left or top edge: left 50 and right
    // 30 become 50 and 50, so the width is never negative.
    if (m_rcItem.right < m_rcItem.left) {
        m_rcItem.right = m_rcItem.left;
    }
    if (m_rcItem.bottom < m_rcItem.top) {
        m_rcItem.bottom = m_rcItem.top;
    }
}

void CControlUI::SetFixedXY(SIZE xy) {
    m_cXY = xy;
    NeedParentUpdate();
}

// Negative sizes are ignored: the previous value stays.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0) {
        return;
    }
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) {
        return;
    }
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
    if (cx >= 0) {
        m_cxyMin.cx = cx;
        NeedParentUpdate();
    }
}

void CControlUI::SetMaxWidth(int cx) {
    if (cx >= 0) {
        m_cxyMax.cx = cx;
        NeedParentUpdate();
    }
}

void CControlUI::SetMinHeight(int cy) {
    if (cy >= 0) {
        m_cxyMin.cy = cy;
        NeedParentUpdate();
    }
}

void CControlUI::SetMaxHeight(int cy) {
    if (cy >= 0) {
        m_cxyMax.cy = cy;
        NeedParentUpdate();
    }
}

void CControlUI::SetFloat(bool floating) {
    m_bFloat = floating;
    NeedParentUpdate();
}

LayoutItem CControlUI::GetLayoutItem() const {
    // A snapshot by value: later setter calls don't reach it, which is why they request a new
    // layout pass.
    LayoutItem item;
    item.visible = m_bVisible;
    item.floating = m_bFloat;
    item.fixed = m_cxyFixed;
    item.minimum = m_cxyMin;
    item.maximum = m_cxyMax;
    item.offset = {m_cXY.cx, m_cXY.cy};
    return item;
}

void CControlUI::SetVisible(bool visible) {
    // An unchanged state returns early, which spares the window a needless layout pass.
    if (m_bVisible == visible) {
        return;
    }
    m_bVisible = visible;
    NeedParentUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
    m_bEnabled = enabled;
    // A repaint is enough, because the enabled state is not part of the LayoutItem and cannot move
    // anything.
    Invalidate();
}

void CControlUI::SetText(const CDuiString& text) {
    m_sText = text;
    Invalidate();
}

void CControlUI::SetBkImage(const CDuiString& description) {
    m_sBkImage = description;
    Invalidate();
}

bool CControlUI::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (name == u"name") {
        SetName(CDuiString(value));
    } else if (name == u"pos") {
        const RECT r = ParseRectValue(value);
        // Each axis takes its near edge unless that is negative, then its far edge. Left 10 and
        // right 110 give x 10 and width 100; left -110 and right -10 give x -10 and width 100. A
        // right edge below the left gives a negative width, which SetFixedWidth ignores.
        SetFixedXY({r.left >= 0 ? r.left : r.right, r.top >= 0 ? r.top : r.bottom});
        SetFixedWidth(r.right - r.left);
        SetFixedHeight(r.bottom - r.top);
    } else if (name == u"float") {
        SetFloat(ParseBool(value));
    } else if (name == u"width") {
        SetFixedWidth(ParseInt(value));
    } else if (name == u"height") {
        SetFixedHeight(ParseInt(value));
    } else if (name == u"minwidth") {
        SetMinWidth(ParseInt(value));
    } else if (name == u"minheight") {
        SetMinHeight(ParseInt(value));
    } else if (name == u"maxwidth") {
        SetMaxWidth(ParseInt(value));
    } else if (name == u"maxheight") {
        SetMaxHeight(ParseInt(value));
    } else if (name == u"visible") {
        SetVisible(ParseBool(value));
    } else if (name == u"enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == u"mouse") {
        SetMouseEnabled(ParseBool(value));
    } else if (name == u"text") {
        SetText(CDuiString(value));
    } else if (name == u"bkimage") {
        SetBkImage(CDuiString(value));
    } else {
        return false;
    }
    return true;
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
    // The enabled state is not tested, so a disabled control is still found.
    if (!m_bVisible || !m_bMouseEnabled || !PtInRect(m_rcItem, pt)) {
        return nullptr;
    }
    return this;
}

void CControlUI::ForEach(const std::function<void(CControlUI&)>& visit) {
    visit(*this);
}

void CControlUI::DoEvent(TEventUI& /*event*/) {}

void CControlUI::DoPaint(RenderContext& context, const RECT& rcPaint) {
    const RECT clip = IntersectRect(rcPaint, m_rcItem);
    if (IsRectEmpty(clip)) {
        return;
    }
    // The clip limits what is drawn, while the painters still work from the full m_rcItem, so a
    // partial repaint keeps the picture's geometry. Later steps draw over earlier ones.
    context.PushClip(clip);
    PaintBkImage(context);
    PaintStatusImage(context);
    PaintText(context);
    context.PopClip();
}

void CControlUI::PaintBkImage(RenderContext& context) {
    if (!m_sBkImage.IsEmpty()) {
        context.DrawImage(m_rcItem, m_sBkImage);
    }
}

void CControlUI::PaintStatusImage(RenderContext& /*context*/) {}

void CControlUI::PaintText(RenderContext& /*context*/) {}

void CControlUI::NeedParentUpdate() {
    // Without a manager the setters only store their values, so a control can be configured before
    // it joins a window.
    if (m_pManager != nullptr) {
        m_pManager->NeedUpdate();
    }
}

void CControlUI::Invalidate() {
    if (m_pManager != nullptr) {
        m_pManager->Invalidate(m_rcItem);
    }
}

} // namespace kit
