// Children stacked top to bottom.
#pragma once

#include "kit/control/CContainerUI.h"

namespace kit {

// Differs from its base only in the flow step, where LayOutVertical fills out from the box and the
// items' size rules.
class CVerticalLayoutUI : public CContainerUI {
public:
    CDuiString GetClass() const override { return CDuiString(u"VerticalLayoutUI"); }

protected:
    void LayOutChildren(const RECT& box, std::span<const LayoutItem> items,
                        std::span<RECT> out) override {
        LayOutVertical(box, items, out);
    }
};

} // namespace kit
