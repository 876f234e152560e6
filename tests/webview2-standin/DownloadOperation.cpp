/*
 * Answers a client's questions about a download that transfers nothing. A single flag, set by
 * Cancel, decides both the state and the interrupt reason, so the two agree. The byte counts are
 * constant, and the event methods pass straight through to one list per event.
 */
#include "DownloadOperation.h"

#include "StandInLog.h"

namespace standin {

HRESULT
DownloadOperation::add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* handler,
                                            EventRegistrationToken* token) {
    return m_bytesReceivedChanged.Add(handler, token);
}
HRESULT DownloadOperation::remove_BytesReceivedChanged(EventRegistrationToken token) {
    return m_bytesReceivedChanged.Remove(token);
}
HRESULT DownloadOperation::add_EstimatedEndTimeChanged(
    ICoreWebView2EstimatedEndTimeChangedEventHandler* handler, EventRegistrationToken* token) {
    return m_estimatedEndTimeChanged.Add(handler, token);
}
HRESULT DownloadOperation::remove_EstimatedEndTimeChanged(EventRegistrationToken token) {
    return m_estimatedEndTimeChanged.Remove(token);
}
HRESULT DownloadOperation::add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                            EventRegistrationToken* token) {
    return m_stateChanged.Add(handler, token);
}
HRESULT DownloadOperation::remove_StateChanged(EventRegistrationToken token) {
    return m_stateChanged.Remove(token);
}

HRESULT DownloadOperation::get_TotalBytesToReceive(INT64* value) {
    return GiveOut(0, value);
}

HRESULT DownloadOperation::get_BytesReceived(INT64* value) {
    return GiveOut(0, value);
}

// Only two states are reported: in progress before Cancel, interrupted after it. Completed is
// never given.
HRESULT DownloadOperation::get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) {
    return GiveOut(m_cancelled ? COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED
                               : COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS,
                   state);
}

// Follows the same flag as get_State: an interrupted download gives USER_CANCELED, one in progress
// gives NONE.
HRESULT DownloadOperation::get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) {
    return GiveOut(m_cancelled ? COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED
                               : COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE,
                   reason);
}

// Succeeds on repeated calls too: a second one logs again and leaves the flag as it was.
HRESULT DownloadOperation::Cancel() {
    LogLine("download Cancel " + Utf8(m_uri));
    m_cancelled = true;
    return S_OK;
}

HRESULT DownloadOperation::Pause() {
    LogLine("download Pause not implemented");
    return E_NOTIMPL;
}

HRESULT DownloadOperation::Resume() {
    LogLine("download Resume not implemented");
    return E_NOTIMPL;
}

// Agrees with Resume, which returns E_NOTIMPL: a client that asks first learns not to call it.
HRESULT DownloadOperation::get_CanResume(BOOL* canResume) {
    return GiveOut(false, canResume);
}

} // namespace standin
