// The container side of one hosted control: its client site, in-place site and frame in the kit
// window, and the services it offers the control (the host's interface questions, its commands,
// downloads).
#include "platform/win32/OleControlSite.h"

#include "platform/win32/ComOwnership.h"
#include "platform/win32/DownloadHook.h"
#include "platform/win32/ScriptErrorReport.h"

#include "kit/platform/Diagnostics.h"

namespace win32platform {
namespace {

// The command group in which the control asks its host about script errors and the like
// (CGID_DocHostCommandHandler), as published.
constexpr GUID kDocHostCommands = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

} // namespace

OleControlSite::OleControlSite(HWND window, kit::IBrowserEvents& events)
    : m_window(window), m_events(&events) {}

HRESULT STDMETHODCALLTYPE OleControlSite::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IOleClientSite)) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (iid == __uuidof(IOleWindow) || iid == __uuidof(IOleInPlaceSite)) {
        *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == __uuidof(IOleInPlaceUIWindow) || iid == __uuidof(IOleInPlaceFrame)) {
        *object = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == __uuidof(IOleCommandTarget)) {
        *object = static_cast<IOleCommandTarget*>(this);
    } else if (iid == __uuidof(IServiceProvider)) {
        *object = static_cast<IServiceProvider*>(this);
    } else if (iid == __uuidof(IDocHostUIHandler)) {
        *object = static_cast<IDocHostUIHandler*>(&m_docHost);
    } else if (iid == __uuidof(IDocHostShowUI)) {
        *object = static_cast<IDocHostShowUI*>(&m_docHost);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE OleControlSite::AddRef() {
    return ++m_references;
}

ULONG STDMETHODCALLTYPE OleControlSite::Release() {
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

// The control is not saved, named or contained in a document of ours.
HRESULT STDMETHODCALLTYPE OleControlSite::SaveObject() {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::GetMoniker(DWORD /*assign*/, DWORD /*which*/,
                                                     IMoniker** moniker) {
    if (moniker != nullptr) {
        *moniker = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::GetContainer(IOleContainer** container) {
    if (container != nullptr) {
        *container = nullptr;
    }
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE OleControlSite::ShowObject() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::OnShowWindow(BOOL /*show*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::RequestNewObjectLayout() {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_window;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::ContextSensitiveHelp(BOOL /*enterMode*/) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::CanInPlaceActivate() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::OnInPlaceActivate() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::OnUIActivate() {
    return S_OK;
}

// The control lives in the kit window, at the rectangle the kit gave it; the window is its frame
// and has no accelerators of its own.
HRESULT STDMETHODCALLTYPE OleControlSite::GetWindowContext(IOleInPlaceFrame** frame,
                                                           IOleInPlaceUIWindow** document,
                                                           LPRECT position, LPRECT clip,
                                                           LPOLEINPLACEFRAMEINFO info) {
    if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr ||
        info == nullptr) {
        return E_POINTER;
    }
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *document = nullptr;
    *position = m_rect;
    *clip = m_rect;
    info->fMDIApp = FALSE;
    info->hwndFrame = m_window;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::Scroll(SIZE /*extent*/) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::OnUIDeactivate(BOOL /*undoable*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::OnInPlaceDeactivate() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::DiscardUndoState() {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::DeactivateAndUndo() {
    return E_NOTIMPL;
}

// The control stays where the kit puts it; it does not size itself.
HRESULT STDMETHODCALLTYPE OleControlSite::OnPosRectChange(LPCRECT /*position*/) {
    return S_OK;
}

// The window has no toolbars or menus to share with the control.
HRESULT STDMETHODCALLTYPE OleControlSite::GetBorder(LPRECT /*border*/) {
    return INPLACE_E_NOTOOLSPACE;
}

HRESULT STDMETHODCALLTYPE OleControlSite::RequestBorderSpace(LPCBORDERWIDTHS /*widths*/) {
    return INPLACE_E_NOTOOLSPACE;
}

HRESULT STDMETHODCALLTYPE OleControlSite::SetBorderSpace(LPCBORDERWIDTHS /*widths*/) {
    return OLE_E_INVALIDRECT;
}

// The active object is asked for directly when keys are routed to it.
HRESULT STDMETHODCALLTYPE OleControlSite::SetActiveObject(IOleInPlaceActiveObject* /*activeObject*/,
                                                          LPCOLESTR /*name*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::InsertMenus(HMENU /*shared*/,
                                                      LPOLEMENUGROUPWIDTHS /*widths*/) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::SetMenu(HMENU /*shared*/, HOLEMENU /*descriptor*/,
                                                  HWND /*activeObject*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::RemoveMenus(HMENU /*shared*/) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE OleControlSite::SetStatusText(LPCOLESTR /*text*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE OleControlSite::EnableModeless(BOOL /*enable*/) {
    return S_OK;
}

// The frame has no accelerators: every key stays the control's.
HRESULT STDMETHODCALLTYPE OleControlSite::TranslateAccelerator(LPMSG /*message*/, WORD /*id*/) {
    return S_FALSE;
}

// The host offers no commands of its own to the control's menus or toolbars.
HRESULT STDMETHODCALLTYPE OleControlSite::QueryStatus(const GUID* group, ULONG /*count*/,
                                                      OLECMD* commands, OLECMDTEXT* /*text*/) {
    if (commands == nullptr) {
        return E_POINTER;
    }
    return group != nullptr && *group == kDocHostCommands ? OLECMDERR_E_NOTSUPPORTED
                                                          : OLECMDERR_E_UNKNOWNGROUP;
}

// A script error: no box in front of the player, the page's scripts go on, and the error is
// written where the launcher's diagnostics go. Answering anything but S_OK would make the control
// show its own "An error has occurred on this page" box.
HRESULT STDMETHODCALLTYPE OleControlSite::Exec(const GUID* group, DWORD command, DWORD /*options*/,
                                               VARIANT* in, VARIANT* out) {
    if (group == nullptr || *group != kDocHostCommands) {
        return OLECMDERR_E_UNKNOWNGROUP;
    }
    if (command != OLECMDID_SHOWSCRIPTERROR) {
        return OLECMDERR_E_NOTSUPPORTED;
    }
    kit::Warn(kit::kWebDiagnostics, DescribeScriptError(in));
    if (out != nullptr) {
        ::VariantClear(out);
        V_VT(out) = VT_BOOL;
        V_BOOL(out) = VARIANT_TRUE; // keep running the page's scripts
    }
    return S_OK;
}

// Downloads go to the download hook, which reports and cancels them; nothing else is offered.
HRESULT STDMETHODCALLTYPE OleControlSite::QueryService(REFGUID service, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // SID_SDownloadManager is the download manager's own interface id.
    if (service != __uuidof(IDownloadManager)) {
        return E_NOINTERFACE;
    }
    const Microsoft::WRL::ComPtr<DownloadHook> hook = AdoptComObject(new DownloadHook(*this));
    return hook->QueryInterface(iid, object);
}

} // namespace win32platform
