// Children placed left to right.
#pragma once

#include "kit/control/CContainerUI.h"

namespace kit {

// Replaces only the flow step of CContainerUI: LayOutHorizontal writes the rectangles into out,
// and floating children are left to the container's SetPos.
class CHorizontalLayoutUI : public CContainerUI {
public:
    CDuiString GetClass() const override { return CDuiString(u"HorizontalLayoutUI"); }

protected:
    void LayOutChildren(const RECT& box, std::span<const LayoutItem> items,
                        std::span<RECT> out) override {
        LayOutHorizontal(box, items, out);
    }
};

} // namespace kit
