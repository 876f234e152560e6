#include "kit/platform/Dialogs.h"

#include <cstdio>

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
    std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return IDOK;
}

} // namespace kit
