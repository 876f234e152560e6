// Web views, as the platform makes them for the kit's browser control.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/string/CDuiString.h"

#include <memory>

namespace kit {

class CWebBrowserUI;

// One web view laid over a control's rectangle in its window.
class IBrowser {
public:
    virtual ~IBrowser() = default;
    virtual void Navigate(const CDuiString& url) = 0;
    // Follows the control's rectangle, in the window's client coordinates.
    virtual void SetPos(const RECT& rc) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Reloads; level 3 bypasses the cache.
    virtual void Refresh(int level) = 0;
    virtual CDuiString GetTitle() const = 0;
};

class IBrowserHost {
public:
    virtual ~IBrowserHost() = default;
    // A web view for the control in its window, or null when none can be made for that class.
    virtual std::unique_ptr<IBrowser> CreateBrowser(HWND window, const CDuiString& clsid,
                                                    CWebBrowserUI& control) = 0;
};

// The platform installs its host at start-up; without one, browser controls stay empty.
void SetBrowserHost(IBrowserHost* host);
IBrowserHost* GetBrowserHost();

// Names the profile (cookies, cache) that the browsers of this process share; set once, before
// the first browser is made.
void SetBrowserProfileName(const CDuiString& name);
const CDuiString& GetBrowserProfileName();

} // namespace kit
