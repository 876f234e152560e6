// The control's questions about the page's interface, answered through the kit's browser events.
#include "platform/win32/DocHostHandler.h"

#include "platform/win32/ComValues.h"
#include "platform/win32/OleControlSite.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Keys.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"

namespace win32platform {

PageMessage ReadPageMessage(DWORD type) {
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {kit::PageDialog::Alert, IDOK};
    case MB_OKCANCEL:
        return {kit::PageDialog::Confirm, IDCANCEL};
    case MB_YESNO:
        return {kit::PageDialog::Confirm, IDNO};
    case MB_ABORTRETRYIGNORE:
        return {kit::PageDialog::Confirm, IDABORT};
    default: // Yes/No/Cancel, Retry/Cancel, Cancel/Try again/Continue
        return {kit::PageDialog::Confirm, IDCANCEL};
    }
}

HRESULT STDMETHODCALLTYPE DocHostHandler::QueryInterface(REFIID iid, void** object) {
    return m_site.QueryInterface(iid, object);
}

ULONG STDMETHODCALLTYPE DocHostHandler::AddRef() {
    return m_site.AddRef();
}

ULONG STDMETHODCALLTYPE DocHostHandler::Release() {
    return m_site.Release();
}

// The point comes in screen coordinates; the kit wants it in the view, in its own units. S_OK
// tells the control that the host has dealt with the menu, so it shows none.
HRESULT STDMETHODCALLTYPE DocHostHandler::ShowContextMenu(DWORD /*id*/, POINT* point,
                                                          IUnknown* /*commandTarget*/,
                                                          IDispatch* /*object*/) {
    kit::IBrowserEvents* events = m_site.Events();
    if (events == nullptr || point == nullptr) {
        return S_OK;
    }
    POINT inWindow = *point;
    ::ScreenToClient(m_site.Window(), &inWindow);
    const RECT& view = m_site.Rect();
    const double scale = WindowScale(m_site.Window());
    const kit::POINT inView{ToUnits(inWindow.x - view.left, scale),
                            ToUnits(inWindow.y - view.top, scale)};
    return events->OnContextMenu(inView) ? S_FALSE : S_OK;
}

// The view draws no frame around the page, and scroll bars only when it was told to show them.
// The page is laid out at the screen's DPI, as the skin around it is (the executable's manifest
// declares it DPI aware), and its controls in the system's visual style.
HRESULT STDMETHODCALLTYPE DocHostHandler::GetHostInfo(DOCHOSTUIINFO* info) {
    if (info == nullptr) {
        return E_INVALIDARG;
    }
    info->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DPI_AWARE | DOCHOSTUIFLAG_THEME;
    if (!m_site.ScrollBars()) {
        info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    }
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

// S_FALSE: the host shows no interface of its own; the control shows its own.
HRESULT STDMETHODCALLTYPE DocHostHandler::ShowUI(DWORD /*id*/,
                                                 IOleInPlaceActiveObject* /*activeObject*/,
                                                 IOleCommandTarget* /*commandTarget*/,
                                                 IOleInPlaceFrame* /*frame*/,
                                                 IOleInPlaceUIWindow* /*document*/) {
    return S_FALSE;
}

// The host has no interface of its own to hide, update, disable or lay out around the page.
HRESULT STDMETHODCALLTYPE DocHostHandler::HideUI() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::UpdateUI() {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::EnableModeless(BOOL /*enable*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::OnDocWindowActivate(BOOL /*activate*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::OnFrameWindowActivate(BOOL /*activate*/) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::ResizeBorder(LPCRECT /*border*/,
                                                       IOleInPlaceUIWindow* /*window*/,
                                                       BOOL /*frameWindow*/) {
    return S_OK;
}

// Keys on their way to the page; S_OK when the host took one, S_FALSE leaves it to the page. The
// text a key makes is known only once it has been translated, after this question.
HRESULT STDMETHODCALLTYPE DocHostHandler::TranslateAccelerator(LPMSG message,
                                                               const GUID* /*commandGroup*/,
                                                               DWORD /*commandId*/) {
    kit::IBrowserEvents* events = m_site.Events();
    if (events == nullptr || message == nullptr ||
        (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) {
        return S_FALSE;
    }
    // The kit's key codes are the system's virtual keys.
    const kit::BrowserKey key{static_cast<int>(message->wParam), HeldModifiers(), {}};
    return events->OnKey(key) ? S_OK : S_FALSE;
}

// The control keeps its own settings, the page its own drop handling, the script no external
// object, the addresses and the dragged data as they are.
HRESULT STDMETHODCALLTYPE DocHostHandler::GetOptionKeyPath(LPOLESTR* key, DWORD /*reserved*/) {
    if (key != nullptr) {
        *key = nullptr;
    }
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::GetDropTarget(IDropTarget* /*target*/,
                                                        IDropTarget** replacement) {
    if (replacement != nullptr) {
        *replacement = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::GetExternal(IDispatch** external) {
    if (external != nullptr) {
        *external = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::TranslateUrl(DWORD /*translate*/, LPWSTR /*url*/,
                                                       LPWSTR* translated) {
    if (translated != nullptr) {
        *translated = nullptr;
    }
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::FilterDataObject(IDataObject* /*object*/,
                                                           IDataObject** replacement) {
    if (replacement != nullptr) {
        *replacement = nullptr;
    }
    return S_FALSE;
}

// The page's message boxes: alert, confirm, and whatever other box the control raises for the
// page. The kit decides whether the player sees one (and under which title); one it refuses is
// answered as dismissed. None is left to the control, so that none escapes the kit's limits.
HRESULT STDMETHODCALLTYPE DocHostHandler::ShowMessage(HWND /*window*/, LPOLESTR text,
                                                      LPOLESTR /*caption*/, DWORD type,
                                                      LPOLESTR /*helpFile*/, DWORD /*helpContext*/,
                                                      LRESULT* result) {
    const PageMessage message = ReadPageMessage(type);
    kit::IBrowserEvents* events = m_site.Events();
    const std::optional<kit::CDuiString> title =
        events != nullptr ? events->OnDialogRequested(message.dialog) : std::nullopt;
    LRESULT answer = message.dismissed;
    if (title) {
        answer = ::MessageBoxW(m_site.Window(), text != nullptr ? text : L"", ToWide(*title), type);
        if (answer == 0) {
            const DWORD error = ::GetLastError();
            kit::Warn(kit::kWebDiagnostics, "MessageBoxW failed for the page's dialog \"" +
                                                title->ToUtf8() + "\": error " +
                                                std::to_string(error));
            answer = message.dismissed;
        }
    }
    if (result != nullptr) {
        *result = answer;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DocHostHandler::ShowHelp(HWND /*window*/, LPOLESTR /*helpFile*/,
                                                   UINT /*command*/, DWORD /*data*/,
                                                   POINT /*point*/, IDispatch* /*object*/) {
    return E_NOTIMPL;
}

} // namespace win32platform
