// Message boxes shown by the system's MessageBoxW.
#pragma once

#include <windows.h>

#include "kit/platform/Dialogs.h"

namespace win32platform {

class Win32Dialogs final : public kit::IDialogs {
public:
    // The kit's MB_ style and answer values are Win32's own: they pass through unchanged.
    int MessageBox(kit::HWND owner, const kit::CDuiString& text, const kit::CDuiString& caption,
                   kit::UINT type) override;
};

} // namespace win32platform
