// A control that holds child controls; every non-floating child fills the whole box.
#pragma once

#include "kit/control/CControlUI.h"

#include <memory>
#include <vector>

namespace kit {

class CContainerUI : public CControlUI {
public:
    CDuiString GetClass() const override { return CDuiString(u"ContainerUI"); }
    bool IsContainer() const override { return true; }

    // The container owns its children.
    bool Add(std::unique_ptr<CControlUI> control);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CControlUI* GetItemAt(int index) const;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;
    void SetPos(const RECT& rc) override;
    CControlUI* FindControlAt(POINT pt) override;
    void ForEach(const std::function<void(CControlUI&)>& visit) override;
    void DoPaint(RenderContext& context, const RECT& rcPaint) override;

protected:
    // Places the children that flow; floating children are placed afterwards by SetPos.
    virtual void LayOutChildren(const RECT& box, std::span<const LayoutItem> items,
                                std::span<RECT> out);

    std::vector<std::unique_ptr<CControlUI>> m_items;
};

} // namespace kit
