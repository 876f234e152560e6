// Message boxes shown with Qt widgets.
#pragma once

#include "kit/platform/Dialogs.h"

namespace qtplatform {

class QtDialogs final : public kit::IDialogs {
public:
    int MessageBox(kit::HWND owner, const kit::CDuiString& text, const kit::CDuiString& caption,
                   kit::UINT type) override;
};

} // namespace qtplatform
