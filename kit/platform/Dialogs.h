// Message boxes, as the platform shows them.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/string/CDuiString.h"

namespace kit {

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Shows a modal message box; answers IDOK, IDYES or IDNO.
    virtual int MessageBox(HWND owner, const CDuiString& text, const CDuiString& caption,
                           UINT type) = 0;
};

// The platform installs its dialogs at start-up; tests install a recording one.
void SetDialogs(IDialogs* dialogs);
IDialogs* GetDialogs();

// Without installed dialogs the message goes to standard error and the answer is IDOK.
int MessageBoxW(HWND owner, const CDuiString& text, const CDuiString& caption, UINT type);

} // namespace kit
