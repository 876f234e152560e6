#include "kit/platform/Dialogs.h"

#include "kit/platform/Diagnostics.h"

namespace kit {
namespace {

IDialogs* g_dialogs = nullptr;

} // namespace

void SetDialogs(IDialogs* dialogs) {
    g_dialogs = dialogs;
}

IDialogs* GetDialogs() {
    return g_dialogs;
}

int MessageBoxW(HWND owner, const CDuiString& text, const CDuiString& caption, UINT type) {
    if (g_dialogs != nullptr) {
        return g_dialogs->MessageBox(owner, text, caption, type);
    }
    Warn(kLauncherDiagnostics, caption.ToUtf8() + ": " + text.ToUtf8());
    return IDOK;
}

} // namespace kit
