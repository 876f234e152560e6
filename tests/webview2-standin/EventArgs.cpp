/*
 * Carries data to event handlers and their answers back. Getters copy out stored fields or fixed
 * values; setters log the call and record the answer in the object, without acting on it. Where an
 * answer may come later, GetDeferral passes the request to the event's PendingDecision, which
 * posts the action once the handlers have returned and every deferral is completed. Features that
 * are not played log the call, clear the output pointer and return E_NOTIMPL.
 */
#include "EventArgs.h"

#include "StandInLog.h"

namespace standin {

HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
    return GiveOut(m_user, value);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) {
    return GiveOut(m_redirect, value);
}
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) {
    LogLine("get_RequestHeaders not implemented");
    if (headers != nullptr) {
        *headers = nullptr;
    }
    return E_NOTIMPL;
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) {
    return GiveOut(m_cancel, cancel);
}
// Only records the wish, and the last call wins: a later handler can set it back to false.
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
    LogLine(std::string("put_Cancel ") + Flag(cancel != FALSE));
    // BOOL is an int, so any nonzero value counts as true: 2 is stored as true.
    m_cancel = cancel != FALSE;
    return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* id) {
    return GiveOut(m_id, id);
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* success) {
    return GiveOut(m_success, success);
}
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) {
    return GiveOut(m_status, status);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* id) {
    return GiveOut(m_id, id);
}

HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* value) {
    return GiveOut(false, value);
}
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* id) {
    return GiveOut(m_id, id);
}

HRESULT SourceChangedArgs::get_IsNewDocument(BOOL* value) {
    return GiveOut(true, value);
}

// Null is accepted and replaces a window set earlier.
HRESULT NewWindowRequestedArgs::put_NewWindow(ICoreWebView2* newWindow) {
    LogLine(std::string("put_NewWindow ") + Flag(newWindow != nullptr));
    m_newWindow = newWindow;
    return S_OK;
}
// The temporary ComPtr takes a reference of its own and Detach hands that one to the caller, who
// must release it. The arguments keep theirs. When no window was set, the result is S_OK with a
// null pointer.
HRESULT NewWindowRequestedArgs::get_NewWindow(ICoreWebView2** newWindow) {
    if (newWindow == nullptr) {
        return E_POINTER;
    }
    *newWindow = ComPtr<ICoreWebView2>(m_newWindow).Detach();
    return S_OK;
}
HRESULT NewWindowRequestedArgs::put_Handled(BOOL handled) {
    LogLine(std::string("put_Handled ") + Flag(handled != FALSE));
    m_handled = handled != FALSE;
    return S_OK;
}
HRESULT NewWindowRequestedArgs::get_Handled(BOOL* handled) {
    return GiveOut(m_handled, handled);
}
HRESULT NewWindowRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return GiveOut(m_user, value);
}
// Each successful call raises the count of outstanding deferrals. With two taken, the count goes
// from 2 to 1 to 0 as they are completed, and the action is posted at 0, provided the handlers
// have returned. Once the decision is made, the call fails with ERROR_INVALID_STATE and a null
// pointer.
HRESULT NewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    return m_decision->NewDeferral(deferral);
}
HRESULT NewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** features) {
    LogLine("get_WindowFeatures not implemented");
    if (features != nullptr) {
        *features = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT ScriptDialogOpeningArgs::get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) {
    return GiveOut(m_kind, kind);
}
// There is no call that takes this back: once one handler accepts, the dialog stays accepted.
HRESULT ScriptDialogOpeningArgs::Accept() {
    LogLine("Accept");
    m_accepted = true;
    return S_OK;
}
// Stored apart from Accept, so the two may be called in either order. Null is stored as an empty
// text.
HRESULT ScriptDialogOpeningArgs::put_ResultText(LPCWSTR text) {
    m_resultText = text != nullptr ? text : L"";
    LogLine("put_ResultText " + Utf8(m_resultText));
    return S_OK;
}
HRESULT ScriptDialogOpeningArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    return m_decision->NewDeferral(deferral);
}

HRESULT PermissionRequestedArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) {
    return GiveOut(m_kind, kind);
}
HRESULT PermissionRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return GiveOut(m_user, value);
}
HRESULT PermissionRequestedArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* state) {
    return GiveOut(m_state, state);
}
HRESULT PermissionRequestedArgs::put_State(COREWEBVIEW2_PERMISSION_STATE state) {
    // The enum runs from default (0) through allow (1) to deny (2), but a caller can cast any
    // number to it. A value such as 3 is refused and the earlier state stays.
    if (state < COREWEBVIEW2_PERMISSION_STATE_DEFAULT ||
        state > COREWEBVIEW2_PERMISSION_STATE_DENY) {
        LogLine("put_State " + std::to_string(state) + " refused");
        return E_INVALIDARG;
    }
    LogLine("put_State " + std::to_string(state));
    m_state = state;
    return S_OK;
}
HRESULT PermissionRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    return m_decision->NewDeferral(deferral);
}

HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
    return GiveOut(m_kind, kind);
}

// Hands out the same operation on each call, with a new reference the caller must release, so a
// Cancel made through one pointer shows through the others.
HRESULT DownloadStartingArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** operation) {
    if (operation == nullptr) {
        return E_POINTER;
    }
    *operation = ComPtr<ICoreWebView2DownloadOperation>(m_operation).Detach();
    return S_OK;
}
HRESULT DownloadStartingArgs::get_Cancel(BOOL* cancel) {
    return GiveOut(m_cancel, cancel);
}
HRESULT DownloadStartingArgs::put_Cancel(BOOL cancel) {
    LogLine(std::string("put_Cancel ") + Flag(cancel != FALSE));
    m_cancel = cancel != FALSE;
    return S_OK;
}
HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR path) {
    m_resultFilePath = path != nullptr ? path : L"";
    // The operation keeps its own copy of the path, so it must be updated as well, or its
    // get_ResultFilePath would still return the old one.
    m_operation->SetResultFilePath(m_resultFilePath);
    LogLine("put_ResultFilePath " + Utf8(m_resultFilePath));
    return S_OK;
}
HRESULT DownloadStartingArgs::get_Handled(BOOL* handled) {
    return GiveOut(m_handled, handled);
}
HRESULT DownloadStartingArgs::put_Handled(BOOL handled) {
    LogLine(std::string("put_Handled ") + Flag(handled != FALSE));
    m_handled = handled != FALSE;
    return S_OK;
}
HRESULT DownloadStartingArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    return m_decision->NewDeferral(deferral);
}

HRESULT AcceleratorKeyPressedArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) {
    return GiveOut(m_kind, kind);
}
HRESULT AcceleratorKeyPressedArgs::get_VirtualKey(UINT* virtualKey) {
    return GiveOut(m_virtualKey, virtualKey);
}
// The packed value itself; get_PhysicalKeyStatus takes its fields from the same number.
HRESULT AcceleratorKeyPressedArgs::get_KeyEventLParam(INT* lParam) {
    return GiveOut(m_lParam, lParam);
}
// Unpacks the stored lParam into separate fields. For 0xC14B0001 the low word gives a repeat count
// of 1, bits 16 to 23 give scan code 0x4B, and bits 24, 30 and 31 are set: an extended key that
// was down and is now released. Bit 29 is clear, so the menu key is not down.
HRESULT AcceleratorKeyPressedArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) {
    if (status == nullptr) {
        return E_POINTER;
    }
    // The fields of a key message's lParam, as the system lays them out.
    constexpr LPARAM kRepeatMask = 0xffff;
    constexpr int kScanCodeShift = 16;
    constexpr LPARAM kScanCodeMask = 0xff;
    constexpr LPARAM kExtendedBit = LPARAM(1) << 24;
    constexpr LPARAM kMenuDownBit = LPARAM(1) << 29;
    constexpr LPARAM kWasDownBit = LPARAM(1) << 30;
    // The one is widened to LPARAM before the shift; shifting a plain int this far would reach its
    // sign bit.
    constexpr LPARAM kReleasedBit = LPARAM(1) << 31;
    status->RepeatCount = static_cast<UINT32>(m_lParam & kRepeatMask);
    // The mask comes after the shift and removes the flag bits above the scan code, along with any
    // copies of the sign bit that the shift brings in for a released key.
    status->ScanCode = static_cast<UINT32>((m_lParam >> kScanCodeShift) & kScanCodeMask);
    status->IsExtendedKey = (m_lParam & kExtendedBit) != 0;
    status->IsMenuKeyDown = (m_lParam & kMenuDownBit) != 0;
    status->WasKeyDown = (m_lParam & kWasDownBit) != 0;
    status->IsKeyReleased = (m_lParam & kReleasedBit) != 0;
    return S_OK;
}
HRESULT AcceleratorKeyPressedArgs::get_Handled(BOOL* handled) {
    return GiveOut(m_handled, handled);
}
// The answer stays in the arguments, where get_Handled shows it to any handler called later with
// the same object.
HRESULT AcceleratorKeyPressedArgs::put_Handled(BOOL handled) {
    LogLine(std::string("put_Handled ") + Flag(handled != FALSE));
    m_handled = handled != FALSE;
    return S_OK;
}

} // namespace standin
