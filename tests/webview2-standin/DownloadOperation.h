// The download a DownloadStarting event carries: its address and where it would be saved. The
// stand-in saves nothing, so the download stays in progress until the client cancels it.
#pragma once

#include "ComObject.h"
#include "EventList.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <string>

namespace standin {

// Holds the address, target path and cancel flag of one download, and answers the client's getters
// from them or from constants. The path can change after construction: when a client sets one on
// the DownloadStarting arguments, they pass it on through SetResultFilePath, so both objects
// report the same target. Cancel is the only client call on this object that changes what the
// getters return.
class DownloadOperation final
    : public ComObject<ICoreWebView2DownloadOperation, ICoreWebView2DownloadOperation> {
public:
    DownloadOperation(std::wstring uri, std::wstring resultFilePath)
        : m_uri(std::move(uri)), m_resultFilePath(std::move(resultFilePath)) {}
    // Not part of the COM interface: DownloadStartingArgs::put_ResultFilePath calls it, and later
    // get_ResultFilePath calls return the new path.
    void SetResultFilePath(std::wstring path) { m_resultFilePath = std::move(path); }

    HRESULT STDMETHODCALLTYPE
    add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* handler,
                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                               EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return CopyOut(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* value) override {
        return CopyOut(L"", value);
    }
    // The general type for arbitrary binary data, given whatever the address looks like.
    HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* value) override {
        return CopyOut(L"application/octet-stream", value);
    }
    HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* value) override;
    HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* value) override;
    HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* value) override {
        return CopyOut(L"", value);
    }
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
        return CopyOut(m_resultFilePath, path);
    }
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) override;
    HRESULT STDMETHODCALLTYPE
    get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) override;
    HRESULT STDMETHODCALLTYPE Cancel() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Resume() override;
    HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* canResume) override;

private:
    std::wstring m_uri;
    std::wstring m_resultFilePath;
    // Goes from false to true once and is never reset, so a cancelled download cannot return to in
    // progress.
    bool m_cancelled = false;
    // Each event has a list of its own, so a token must go back to the remove method that matches
    // the add method it came from.
    EventList m_bytesReceivedChanged{"BytesReceivedChanged"};
    EventList m_estimatedEndTimeChanged{"EstimatedEndTimeChanged"};
    EventList m_stateChanged{"StateChanged"};
};

} // namespace standin
