/*
 * Owns child controls and passes manager, position, hit tests, visits and painting down to them.
 * Child order matters throughout: it pairs each child with its layout rectangle, and later
 * children lie on top.
 */
#include "kit/control/CContainerUI.h"

#include "kit/render/RenderContext.h"

namespace kit {

bool CContainerUI::Add(std::unique_ptr<CControlUI> control) {
    if (!control) {
        return false;
    }
    // The child learns its manager and parent before it joins the list; a null manager is replaced
    // later through SetManager.
    control->SetManager(m_pManager, this);
    m_items.push_back(std::move(control));
    NeedParentUpdate();
    return true;
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(index)].get();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    CControlUI::SetManager(manager, parent);
    for (auto& item : m_items) {
        item->SetManager(manager, this);
    }
}

void CContainerUI::LayOutChildren(const RECT& box, std::span<const LayoutItem> items,
                                  std::span<RECT> out) {
    LayOutContainer(box, items, out);
}

void CContainerUI::SetPos(const RECT& rc) {
    CControlUI::SetPos(rc);
    std::vector<LayoutItem> items;
    items.reserve(m_items.size());
    for (const auto& item : m_items) {
        items.push_back(item->GetLayoutItem());
    }
    // Items and rectangles share the index of their child, so hidden children keep their slot in
    // both.
    std::vector<RECT> rects(m_items.size());
    LayOutChildren(m_rcItem, items, rects);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // A hidden child is not moved and keeps its previous rectangle.
        if (!items[i].visible) {
            continue;
        }
        // A floating child ignores the slot from LayOutChildren and is placed against the
        // container's own box.
        m_items[i]->SetPos(items[i].floating ? FloatingRect(m_rcItem, items[i]) : rects[i]);
    }
}

CControlUI* CContainerUI::FindControlAt(POINT pt) {
    if (!m_bVisible || !PtInRect(m_rcItem, pt)) {
        return nullptr;
    }
    // Later children are painted over earlier ones, so they are asked first.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (CControlUI* found = (*it)->FindControlAt(pt)) {
            return found;
        }
    }
    // With the mouse disabled the container itself is passed through, but its children can still
    // be found.
    return m_bMouseEnabled ? this : nullptr;
}

void CContainerUI::ForEach(const std::function<void(CControlUI&)>& visit) {
    visit(*this);
    for (auto& item : m_items) {
        item->ForEach(visit);
    }
}

void CContainerUI::DoPaint(RenderContext& context, const RECT& rcPaint) {
    // Each level narrows the clip before handing it on, so a nested child receives no area outside
    // any of its containers.
    const RECT clip = IntersectRect(rcPaint, m_rcItem);
    if (IsRectEmpty(clip)) {
        return;
    }
    CControlUI::DoPaint(context, clip);
    for (auto& item : m_items) {
        if (item->IsVisible()) {
            item->DoPaint(context, clip);
        }
    }
}

} // namespace kit
