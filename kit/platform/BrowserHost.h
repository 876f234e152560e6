// Web views, as the platform makes them for the kit's browser control, and what they report.
#pragma once

#include "kit/control/ContentPolicy.h"
#include "kit/core/WinDefs.h"
#include "kit/platform/BrowserInput.h"
#include "kit/string/CDuiString.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace kit {

// What a download asks for.
struct BrowserDownload {
    CDuiString url;
    CDuiString suggestedName;
    CDuiString mimeType;
};

enum class HistoryStep { Back, Forward };

// Dialogs a page's script raises.
enum class PageDialog { Alert, Confirm, Prompt, LeavePage };

// What a web view reports about its page, as it happens. The view only reports and obeys: the
// control that receives these decides what follows (its event handler, its own policies).
class IBrowserEvents {
public:
    // The page, or one of its frames, is about to go to url (redirects included); userGesture
    // when a click or key of the user started it. False keeps it where it is.
    virtual bool OnNavigationRequested(const CDuiString& url, bool mainFrame, bool userGesture) = 0;
    // The main frame's new document is in place: from now on it shows url, while what the
    // document needs (pictures, scripts) may still be on its way.
    virtual void OnCommitted(const CDuiString& url) = 0;
    // The engine's own text of the address of the main frame's document that OnCommitted
    // reported as reportedUrl, where the view can read it only once the document is in place (its
    // toolkit hands over addresses re-read by rules of its own); userGesture when a click or key
    // of the user started the navigation that brought it. False: the document is not to stay, and
    // the view leaves it for a blank page.
    virtual bool OnEngineAddressRead(const CDuiString& reportedUrl, const CDuiString& engineUrl,
                                     bool userGesture) = 0;
    // The main frame's document has loaded, with everything it needs.
    virtual void OnLoaded(const CDuiString& url) = 0;
    // The main frame could not load url; the engine's error code says why, kind what it means.
    virtual void OnLoadFailed(const CDuiString& url, int errorCode, LoadFailureKind kind) = 0;
    // The page at fromUrl asks for a new window on url. The view never shows one itself. True
    // asks it to keep the window hidden and report its first real address (a blank window given
    // its address afterwards) through OnNewWindowAddressed.
    virtual bool OnNewWindowRequested(const CDuiString& url, const CDuiString& fromUrl,
                                      bool userGesture) = 0;
    virtual void OnNewWindowAddressed(const CDuiString& url, const CDuiString& fromUrl) = 0;
    // The page raises a dialog: its title when it is shown, nothing to answer it as dismissed
    // without showing it.
    virtual std::optional<CDuiString> OnDialogRequested(PageDialog dialog) = 0;
    // The page at requestingUrl asks for a permission; userGesture when a click or key of the
    // user just came before. False denies it.
    virtual bool OnPermissionRequested(PagePermission permission, const CDuiString& requestingUrl,
                                       bool userGesture) = 0;
    // The main frame is about to show url: whether its sound may start before the user's first
    // click or key.
    virtual bool MayPlaySoundUnasked(const CDuiString& url) = 0;
    // The page at requestingUrl asks to take the whole screen (on), or leaves it. False refuses;
    // leaving is never refused.
    virtual bool OnFullscreenRequested(bool on, const CDuiString& requestingUrl,
                                       bool userGesture) = 0;
    // The page's script asks to close the view's window (window.close()). The view neither
    // closes nor asks anything itself: it keeps its page, whatever follows.
    virtual void OnCloseRequested() = 0;
    // The page's process ended abnormally (crashed or killed); the view shows nothing until told.
    virtual void OnPageProcessGone() = 0;
    // The main frame's title changed; empty when the document has none.
    virtual void OnTitleChanged(const CDuiString& title) = 0;
    // Going back or forward became possible or impossible.
    virtual void OnHistoryChanged(HistoryStep step, bool possible) = 0;
    // A key on its way to the page, in the kit's codes; true when the host took it and the page
    // never sees it. Escape in fullscreen is one the control takes.
    virtual bool OnKey(const BrowserKey& key) = 0;
    // The user asks for a menu at pt (in the view); true shows the view's standard menu.
    virtual bool OnContextMenu(POINT pt) = 0;
    // The page starts a download; the view cancels it whatever happens here.
    virtual void OnDownloadRequested(const BrowserDownload& download) = 0;

protected:
    ~IBrowserEvents() = default;
};

// One web view laid over a control's rectangle in its window.
class IBrowser {
public:
    virtual ~IBrowser() = default;
    virtual void Navigate(const CDuiString& url) = 0;
    // Shows a page of the control's own; its navigation is reported like any other.
    virtual void LoadHtml(const CDuiString& html) = 0;
    // Follows the control's rectangle, in the window's client coordinates.
    virtual void SetPos(const RECT& rc) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Refresh(RefreshLevel level) = 0;
    virtual void SetScrollBars(bool shown) = 0;
    // Runs a script in the main frame's current document.
    virtual void RunScript(const CDuiString& script) = 0;
    // Navigates to url after delay, unless told something else first; an empty url only drops
    // what was waiting.
    virtual void NavigateLater(const CDuiString& url, std::chrono::milliseconds delay) = 0;
    virtual CDuiString GetTitle() const = 0;
    // The page leaves fullscreen, as on the Escape key; nothing when it is not in fullscreen.
    virtual void ExitFullscreen() = 0;
    // Whether the page may ask for fullscreen at all. Where it may not, its pages see fullscreen
    // as unavailable and their requests fail at once.
    virtual void OfferFullscreen(bool offered) = 0;
};

// The order in which a run's web engine goes, the same on every platform:
// 1. A window's WM_DESTROY, while the window still exists: its browser controls let their web
//    views go (CWebBrowserUI::OnWindowDestroying). A view stops reporting first, then leaves its
//    page and goes; an engine hosted in the window (an OLE control) is deactivated, unhooked,
//    closed and released there, in that order.
// 2. The windows a window owns are destroyed before it (IWindowSystem::DestroyOwnedWindows, or
//    the platform's own rule where it has one), so the login page goes before the login window.
// 3. Once the message loop has ended: pages that outlived their views (one that was showing a
//    dialog as its window went) go, then the browser host with the engine's profile, whose
//    cookies and storage are written then.
// 4. Then the window system and the platform's other services; on Windows COM and OLE last.
class IBrowserHost {
public:
    virtual ~IBrowserHost() = default;
    // A web view for the control in its window, reporting to events, or null when none can be
    // made for that class.
    virtual std::unique_ptr<IBrowser> CreateBrowser(HWND window, const CDuiString& clsid,
                                                    IBrowserEvents& events) = 0;
    // The host the engine reads in url once the text is converted to the engine's own form, as
    // ParseWebAddress gives hosts (ASCII form, no trailing dot); nothing when the engine refuses
    // the text. By default the portable reading, which follows the engines' rules.
    virtual std::optional<std::u16string> EngineHost(const CDuiString& url) const;
};

// For a web address the launcher loads itself (a home page, the hand-over, a link entry): what
// keeps the engine from loading it at the host the policies approved, or nothing when it loads
// there. Other addresses are the navigation policy's to judge.
std::optional<std::string> EngineDisagreement(const CDuiString& url);

// The class of the system's web browser object, which the browser control hosts unless its layout
// names another.
inline constexpr char16_t kWebBrowserClsid[] = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";
// Whether a layout's class names the web browser: its class id or one of its program ids.
bool IsWebBrowserClass(const CDuiString& clsid);

// The platform installs its host at start-up; without one, browser controls stay empty.
void SetBrowserHost(IBrowserHost* host);
IBrowserHost* GetBrowserHost();

// Names the profile (cookies, cache) that the browsers of this process share; set once, before
// the first browser is made. Copies of one client that run at once keep their own profiles, told
// apart by slot (1 and up); slot 0 is a profile that keeps nothing after the process.
void SetBrowserProfileName(const CDuiString& name);
const CDuiString& GetBrowserProfileName();
void SetBrowserProfileSlot(int slot);
int GetBrowserProfileSlot();

} // namespace kit
