// What WebView2 reports, in the kit's browser vocabulary.
#pragma once

#include "platform/win32/webview2/WebView2Interfaces.h"

#include "kit/control/ContentPolicy.h"
#include "kit/platform/BrowserHost.h"

#include <optional>

namespace win32platform {

kit::LoadFailureKind LoadFailureKindOf(COREWEBVIEW2_WEB_ERROR_STATUS status);

// The kit's permission for the runtime's; nothing for autoplay, which is the sound rule's to
// answer, and for kinds this client does not know, which are refused.
std::optional<kit::PagePermission> PagePermissionOf(COREWEBVIEW2_PERMISSION_KIND kind);

std::optional<kit::PageDialog> PageDialogOf(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind);

// Whether the failure took the page with it: its own renderer, or the whole browser. A frame's
// renderer, or a helper process, leaves the page showing.
bool TakesThePage(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

} // namespace win32platform
