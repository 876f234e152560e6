// The arguments the stand-in's events carry: what happened, and the fields a handler may set,
// which the stand-in reads back once the handlers are done.
#pragma once

#include "ComObject.h"
#include "Deferral.h"
#include "DownloadOperation.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>
#include <string>

namespace standin {

// One instance goes to each handler of a navigation's starting event in turn, so a later handler
// can read and change the Cancel value an earlier one left. There is no deferral on this type:
// ActFrame reads Cancelled() as soon as Raise returns, so a handler must decide before it returns.
class NavigationStartingArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs,
                                                      ICoreWebView2NavigationStartingEventArgs> {
public:
    NavigationStartingArgs(std::wstring uri, bool user, bool redirect, UINT64 id)
        : m_uri(std::move(uri)), m_user(user), m_redirect(redirect), m_id(id) {}
    bool Cancelled() const { return m_cancel; }

    // By the WebView2 convention the caller owns the returned string and frees it with
    // CoTaskMemFree.
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return CopyOut(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE
    get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override;
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

private:
    std::wstring m_uri;
    bool m_user;
    bool m_redirect;
    // ActFrame gives the same number to the NavigationCompletedArgs that follows, which lets a
    // client match a completion to its start.
    UINT64 m_id;
    // Starts false, so a navigation with no handler, or with none that objects, goes ahead.
    bool m_cancel = false;
};

// The outcome is fixed at construction and there are no setters, since the navigation is already
// over. ActFrame builds it either as success with status UNKNOWN or, for a cancelled frame, as
// failure with OPERATION_CANCELED.
class NavigationCompletedArgs final : public ComObject<ICoreWebView2NavigationCompletedEventArgs,
                                                       ICoreWebView2NavigationCompletedEventArgs> {
public:
    NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
        : m_success(success), m_status(status), m_id(id) {}

    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override;
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

private:
    bool m_success;
    COREWEBVIEW2_WEB_ERROR_STATUS m_status;
    UINT64 m_id;
};

// Carries nothing but the navigation's number. No field stands behind get_IsErrorPage, so a test
// that needs error pages told apart would need one added here and passed in by the raiser.
class ContentLoadingArgs final
    : public ComObject<ICoreWebView2ContentLoadingEventArgs, ICoreWebView2ContentLoadingEventArgs> {
public:
    explicit ContentLoadingArgs(UINT64 id) : m_id(id) {}
    HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

private:
    UINT64 m_id;
};

// Keeps no fields, so the raiser has nothing to pass in and one instance can't be told from
// another.
class SourceChangedArgs final
    : public ComObject<ICoreWebView2SourceChangedEventArgs, ICoreWebView2SourceChangedEventArgs> {
public:
    HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override;
};

// Carries the client's answer to a page that asks for a new window. The answer lies in two fields,
// and ActOpen's follow-up looks at the window first: a window set by the client wins, else Handled
// suppresses the popup, and with neither set a popup is shown.
class NewWindowRequestedArgs final : public ComObject<ICoreWebView2NewWindowRequestedEventArgs,
                                                      ICoreWebView2NewWindowRequestedEventArgs> {
public:
    // The decision must be the same object on which the raiser later calls HandlersDone, otherwise
    // a deferral taken through these arguments would not hold back the raiser's follow-up.
    NewWindowRequestedArgs(std::wstring uri, bool user, std::shared_ptr<PendingDecision> decision)
        : m_uri(std::move(uri)), m_user(user), m_decision(std::move(decision)) {}
    bool Handled() const { return m_handled; }
    // The pointer is borrowed from m_newWindow, with no reference added. A caller that goes on to
    // use the view takes its own ComPtr, as ActOpen does before it calls Navigate.
    ICoreWebView2* NewWindow() const { return m_newWindow.Get(); }

    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return CopyOut(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) override;
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
    HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) override;

private:
    std::wstring m_uri;
    bool m_user;
    std::shared_ptr<PendingDecision> m_decision;
    bool m_handled = false;
    // A counted reference, because the follow-up may read it after the handler that set it has
    // returned and let go of its own.
    ComPtr<ICoreWebView2> m_newWindow;
};

// Used by ActDialog when the default script dialogs are turned off, so that the client answers in
// place of a message box. The answer is the accepted flag plus the result text, both read in the
// follow-up, which a deferral can put off until the client's own dialog is closed.
class ScriptDialogOpeningArgs final : public ComObject<ICoreWebView2ScriptDialogOpeningEventArgs,
                                                       ICoreWebView2ScriptDialogOpeningEventArgs> {
public:
    ScriptDialogOpeningArgs(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind,
                            std::wstring message, std::wstring defaultText,
                            std::shared_ptr<PendingDecision> decision)
        : m_uri(std::move(uri)), m_kind(kind), m_message(std::move(message)),
          m_defaultText(std::move(defaultText)), m_decision(std::move(decision)) {}
    bool Accepted() const { return m_accepted; }
    // Refers to the member itself, so the result must not outlive these arguments. ActDialog's
    // follow-up captures the arguments for that reason.
    const std::wstring& ResultText() const { return m_resultText; }

    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return CopyOut(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* message) override {
        return CopyOut(m_message, message);
    }
    HRESULT STDMETHODCALLTYPE Accept() override;
    HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* text) override {
        return CopyOut(m_defaultText, text);
    }
    HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* text) override {
        return CopyOut(m_resultText, text);
    }
    HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR text) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

private:
    std::wstring m_uri;
    COREWEBVIEW2_SCRIPT_DIALOG_KIND m_kind;
    std::wstring m_message;
    std::wstring m_defaultText;
    std::shared_ptr<PendingDecision> m_decision;
    // Starts false, so a dialog that no handler accepts counts as dismissed.
    bool m_accepted = false;
    // Starts empty and not as a copy of m_defaultText: the constructor leaves the two unrelated.
    std::wstring m_resultText;
};

// The client's answer is a single state, read by ActPermission's follow-up once the decision is
// settled. The address given is that of the page that asks, not of the thing asked for.
class PermissionRequestedArgs final : public ComObject<ICoreWebView2PermissionRequestedEventArgs,
                                                       ICoreWebView2PermissionRequestedEventArgs> {
public:
    PermissionRequestedArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind, bool user,
                            std::shared_ptr<PendingDecision> decision)
        : m_uri(std::move(uri)), m_kind(kind), m_user(user), m_decision(std::move(decision)) {}
    COREWEBVIEW2_PERMISSION_STATE State() const { return m_state; }

    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return CopyOut(m_uri, uri); }
    HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* state) override;
    HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

private:
    std::wstring m_uri;
    COREWEBVIEW2_PERMISSION_KIND m_kind;
    bool m_user;
    std::shared_ptr<PendingDecision> m_decision;
    // DEFAULT means that no handler chose, and it is logged as "default", apart from an explicit
    // allow or deny.
    COREWEBVIEW2_PERMISSION_STATE m_state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
};

// Reports which process failed and offers the client nothing to set. Crash raises it with
// RENDER_PROCESS_EXITED.
class ProcessFailedArgs final
    : public ComObject<ICoreWebView2ProcessFailedEventArgs, ICoreWebView2ProcessFailedEventArgs> {
public:
    explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : m_kind(kind) {}
    HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;

private:
    COREWEBVIEW2_PROCESS_FAILED_KIND m_kind;
};

// Carries the download's operation object and the path proposed for its file. ActDownload's
// follow-up reads back the cancel flag alone; the path and the handled flag can be set by handlers
// but don't reach its log line.
class DownloadStartingArgs final : public ComObject<ICoreWebView2DownloadStartingEventArgs,
                                                    ICoreWebView2DownloadStartingEventArgs> {
public:
    // Members are built in the order they are declared, not the order written here. m_operation
    // reads the member m_resultFilePath, because the parameter has been moved from by then, so
    // m_resultFilePath must stay declared above m_operation.
    DownloadStartingArgs(const std::wstring& uri, std::wstring resultFilePath,
                         std::shared_ptr<PendingDecision> decision)
        : m_resultFilePath(std::move(resultFilePath)), m_decision(std::move(decision)),
          m_operation(Make<DownloadOperation>(uri, m_resultFilePath)) {}
    bool Cancelled() const { return m_cancel; }

    HRESULT STDMETHODCALLTYPE
    get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override;
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
        return CopyOut(m_resultFilePath, path);
    }
    HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;

private:
    std::wstring m_resultFilePath;
    std::shared_ptr<PendingDecision> m_decision;
    // Held by its concrete type, since the constructor makes it here; the getter hands it out as
    // the interface.
    ComPtr<DownloadOperation> m_operation;
    bool m_cancel = false;
    bool m_handled = false;
};

// Offers a key to the client before the browser uses it. There is no deferral: RaiseKey reads
// Handled() right after Raise and decides at once whether F5 or Ctrl+R reloads the page.
class AcceleratorKeyPressedArgs final
    : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs,
                       ICoreWebView2AcceleratorKeyPressedEventArgs> {
public:
    AcceleratorKeyPressedArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, LPARAM lParam)
        : m_kind(kind), m_virtualKey(virtualKey), m_lParam(lParam) {}
    bool Handled() const { return m_handled; }

    HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* virtualKey) override;
    HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lParam) override;
    HRESULT STDMETHODCALLTYPE
    get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;

private:
    COREWEBVIEW2_KEY_EVENT_KIND m_kind;
    UINT m_virtualKey;
    // Laid out as a key message's lParam, with the repeat count in the low 16 bits and the scan
    // code from bit 16. LPARAM is 64 bits wide in a 64-bit build while the getter returns an INT,
    // but these fields all lie in the low 32 bits.
    LPARAM m_lParam;
    bool m_handled = false;
};

} // namespace standin
