// The stand-in's windows: the view's child window (class StandInWebView), whose messages go to its
// WebViewCore, and the stray top-level window a page opens when nobody handles it (StandInPopup).
#pragma once

#include <windows.h>

#include <string>

namespace standin {

class WebViewCore;

// A hidden child of parent whose messages go to core; null with the error logged on failure.
HWND CreateViewWindow(HWND parent, const RECT& bounds, WebViewCore* core);

// A shown top-level window of its own, titled and painted with the address.
void ShowPopup(const std::wstring& address);

} // namespace standin
