// The browser event interface: what a hosted browser reports and asks, with default answers.
// A window that hosts a browser derives from it and registers itself with its CWebBrowserUI.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/platform/BrowserHost.h"
#include "kit/string/CDuiString.h"

#include <cstdint>
#include <vector>

namespace kit {

using HRESULT = std::int32_t;
using VARIANT_BOOL = std::int16_t;

#ifndef S_OK
enum : HRESULT {
    S_OK = 0,
    S_FALSE = 1,
    E_NOTIMPL = static_cast<HRESULT>(0x80004001),
    E_INVALIDARG = static_cast<HRESULT>(0x80070057),
};
#endif
#ifndef VARIANT_FALSE
enum : VARIANT_BOOL {
    VARIANT_FALSE = 0,
    VARIANT_TRUE = -1,
};
#endif

// Whether a cancel flag that a handler wrote cancels: any value but VARIANT_FALSE, as the system's
// control reads it. Much Win32 code writes TRUE (1) rather than VARIANT_TRUE (-1).
constexpr bool IsCancelled(VARIANT_BOOL cancel) {
    return cancel != VARIANT_FALSE;
}

// CommandStateChange commands.
enum : long {
    CSC_NAVIGATEFORWARD = 1,
    CSC_NAVIGATEBACK = 2,
};

// Host information flags.
enum : std::uint32_t {
    DOCHOSTUIFLAG_NO3DBORDER = 0x4,
    DOCHOSTUIFLAG_SCROLL_NO = 0x8,
};

// Which document a navigation or question concerns.
struct BrowserFrame {
    bool topLevel = true;
};

struct DocHostUiInfo {
    std::uint32_t cbSize = 20;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwDoubleClick = 0;
};

// The web engine has no counterpart for ProgressChange, GetHostInfo, ShowUI, HideUI, UpdateUI,
// EnableModeless, OnDocWindowActivate, OnFrameWindowActivate, ResizeBorder, GetOptionKeyPath,
// GetDropTarget, GetExternal, TranslateUrl and FilterDataObject: they exist and are never called.
class CWebBrowserEventHandler {
public:
    CWebBrowserEventHandler() = default;
    ~CWebBrowserEventHandler() = default;

    // 0. A document (or a frame of it) is about to navigate; redirects included. Setting cancel
    //    to VARIANT_TRUE (or any other non-zero value) keeps the browser where it is.
    virtual void BeforeNavigate2(BrowserFrame* /*pDisp*/, CDuiString& /*url*/, int& /*flags*/,
                                 CDuiString& /*targetFrameName*/,
                                 std::vector<std::uint8_t>& /*postData*/, CDuiString& /*headers*/,
                                 VARIANT_BOOL& /*cancel*/) {}
    // 1. A navigation failed.
    virtual void NavigateError(BrowserFrame* /*pDisp*/, CDuiString& /*url*/,
                               CDuiString& /*targetFrameName*/, int& /*statusCode*/,
                               VARIANT_BOOL& /*cancel*/) {}
    // 2. A navigation completed; the name is the control's.
    virtual void NavigateComplete2(BrowserFrame* /*pDisp*/, CDuiString& /*url*/,
                                   const char16_t* /*controlName*/) {}
    // 3. Never called: the control forwards no progress.
    virtual void ProgressChange(long /*progress*/, long /*progressMax*/) {}
    // 4. A page wants a new window for url.
    virtual void NewWindow3(BrowserFrame** /*ppDisp*/, VARIANT_BOOL& /*cancel*/,
                            std::uint32_t /*flags*/, const CDuiString& /*urlContext*/,
                            const CDuiString& /*url*/) {}
    // 5. Back or forward became possible or impossible.
    virtual void CommandStateChange(long /*command*/, VARIANT_BOOL /*enable*/) {}

    // 6-20: the browser's questions to its host. S_OK for ShowContextMenu means no menu.
    virtual HRESULT ShowContextMenu(std::uint32_t /*id*/, POINT* /*pt*/, void* /*commandTarget*/,
                                    BrowserFrame* /*object*/) {
        return S_OK;
    }
    virtual HRESULT GetHostInfo(DocHostUiInfo* info) {
        if (info != nullptr) {
            info->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
        }
        return S_OK;
    }
    virtual HRESULT ShowUI(std::uint32_t /*id*/, void* /*activeObject*/, void* /*commandTarget*/,
                           void* /*frame*/, void* /*document*/) {
        return S_FALSE;
    }
    virtual HRESULT HideUI() { return S_OK; }
    virtual HRESULT UpdateUI() { return S_OK; }
    virtual HRESULT EnableModeless(bool /*enable*/) { return S_OK; }
    virtual HRESULT OnDocWindowActivate(bool /*activate*/) { return S_OK; }
    virtual HRESULT OnFrameWindowActivate(bool /*activate*/) { return S_OK; }
    virtual HRESULT ResizeBorder(const RECT* /*border*/, void* /*window*/, bool /*frameWindow*/) {
        return S_OK;
    }
    // S_FALSE leaves the key to the page.
    virtual HRESULT TranslateAccelerator(const BrowserKey* /*key*/, const void* /*group*/,
                                         std::uint32_t /*id*/) {
        return S_FALSE;
    }
    virtual HRESULT GetOptionKeyPath(CDuiString* /*key*/, std::uint32_t /*reserved*/) {
        return S_OK;
    }
    virtual HRESULT GetDropTarget(void* /*target*/, void** /*replacement*/) { return E_NOTIMPL; }
    // Scripts get no external object.
    virtual HRESULT GetExternal(void** /*external*/) { return E_NOTIMPL; }
    virtual HRESULT TranslateUrl(std::uint32_t /*flags*/, const CDuiString& /*in*/,
                                 CDuiString* /*out*/) {
        return S_OK;
    }
    virtual HRESULT FilterDataObject(void* /*object*/, void** /*replacement*/) { return S_OK; }
    // 21. A download; the host keeps nothing of it.
    virtual HRESULT Download(const BrowserDownload* /*download*/, const CDuiString& /*headers*/,
                             const CDuiString& /*redirect*/, std::uint32_t /*codePage*/) {
        return S_OK;
    }
};

} // namespace kit
