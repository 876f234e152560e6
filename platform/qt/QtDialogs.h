// Message boxes shown with Qt widgets.
#pragma once

#include "kit/platform/Dialogs.h"

#include <memory>

class QMessageBox;

namespace qtplatform {

// The box MessageBox shows, not yet shown.
std::unique_ptr<QMessageBox> MakeMessageBox(const kit::CDuiString& text,
                                            const kit::CDuiString& caption, kit::UINT type);

class QtDialogs final : public kit::IDialogs {
public:
    int MessageBox(kit::HWND owner, const kit::CDuiString& text, const kit::CDuiString& caption,
                   kit::UINT type) override;
};

} // namespace qtplatform
