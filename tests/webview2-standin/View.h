// The view a controller gives (ICoreWebView2 up to _4): every call logged and forwarded to the
// WebViewCore; after Close every call fails with ERROR_INVALID_STATE.
#pragma once

#include "ComObject.h"
#include "WebViewCore.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>

namespace standin {

// ICoreWebView2_4 derives from _3, _2 and ICoreWebView2 in turn, so one vtable serves all four,
// and the methods of each need an override here with exactly the signature in
// WebView2Interfaces.h. The view keeps little itself: the page, the history, the window and the
// event lists live in the core, so a change made there through the controller shows in what this
// object answers.
class View final : public ComObject<ICoreWebView2_4, ICoreWebView2, ICoreWebView2_2,
                                    ICoreWebView2_3, ICoreWebView2_4> {
public:
    // The view takes a share in the core, while the core knows its view only by the raw pointer
    // given to SetView. Neither therefore keeps the other alive in a cycle.
    explicit View(std::shared_ptr<WebViewCore> core);
    // The core's pointer to the view carries no reference, so it has to be cleared as the view
    // goes; an event raised afterwards would otherwise have a dangling sender.
    ~View() override;

    // ICoreWebView2
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
    // The core's Source() is a reference into its current page, which the next load changes. A COM
    // string result has to be a separate CoTaskMemAlloc copy, which the caller frees. Until a
    // first page loads the address is about:blank.
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
    // The core takes a navigation as a NavigationRequest. Its defaults mean no user gesture, no
    // redirect and HistoryMove::Push, so uri is the one field that must be filled in for a plain
    // load.
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    // A page given whole travels in NavigationRequest::html. The core tells such a page by the
    // optional having a value, not by the text in it, and paints it white unless the page sets a
    // colour.
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) override;
    HRESULT STDMETHODCALLTYPE
    add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                 EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                                 EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
    // Frame events share their handler interface with the main NavigationStarting event, so the
    // compiler cannot notice if this pair is wired to the wrong list. Both methods of the pair
    // must name frameNavigationStarting.
    HRESULT STDMETHODCALLTYPE
    add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                 EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_FrameNavigationCompleted(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
    // The script's id reaches the client only through the handler, as text, and the client gives
    // the same text back to RemoveScriptToExecuteOnDocumentCreated.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR javaScript,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
    // The core's ExecuteScript takes only the text and returns nothing, so whatever the handler is
    // told has to come from this method.
    HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
    // The core is given the stream and the handler but not the format, so the format matters no
    // further than this method. The picture is made in a later task, after the call has returned.
    HRESULT STDMETHODCALLTYPE
    CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format, IStream* stream,
                   ICoreWebView2CapturePreviewCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE Reload() override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR message) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR message) override;
    HRESULT STDMETHODCALLTYPE
    add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
        LPCWSTR methodName, LPCWSTR parametersAsJson,
        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override;
    // True when the history index is above 0. With three entries and the index at 2, going back is
    // possible and going forward is not, since 2 + 1 is not less than 3.
    HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) override;
    HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) override;
    HRESULT STDMETHODCALLTYPE GoBack() override;
    HRESULT STDMETHODCALLTYPE GoForward() override;
    HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
        LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE
    add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override;
    // The title follows the same ownership rule as get_Source: the caller gets a copy of its own
    // to free.
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
    HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) override;
    HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
    HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
        ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
        EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override;
    // Reads a flag that the core holds, which a script containing exitFullscreen turns off again.
    HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) override;
    HRESULT STDMETHODCALLTYPE
    add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override;
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override;
    HRESULT STDMETHODCALLTYPE
    add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;

    // ICoreWebView2_2
    HRESULT STDMETHODCALLTYPE
    add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler* handler,
                                    EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_WebResourceResponseReceived(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) override;
    HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
        ICoreWebView2DOMContentLoadedEventHandler* handler, EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager** manager) override;
    // The core's Environment() returns a bare pointer with no reference added, whereas a COM out
    // parameter must carry one for the caller to release.
    HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;

    // ICoreWebView2_3
    HRESULT STDMETHODCALLTYPE TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE Resume() override;
    HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* isSuspended) override;
    HRESULT STDMETHODCALLTYPE
    SetVirtualHostNameToFolderMapping(LPCWSTR hostName, LPCWSTR folderPath,
                                      COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) override;
    HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) override;

    // ICoreWebView2_4
    HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                                               EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override;
    // A further event needs three things kept in step: a list in ViewEvents, its entry in
    // ViewEvents::Clear, and an add and remove pair here.
    HRESULT STDMETHODCALLTYPE add_DownloadStarting(
        ICoreWebView2DownloadStartingEventHandler* handler, EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override;

private:
    // The interface methods are pure virtual, so even one without behaviour needs an override, or
    // View could not be instantiated. This gives such overrides a common result to return.
    HRESULT NotImplemented(const char* method);
    // The member pointer picks the list inside the core's ViewEvents. Every list has the same
    // type, so nothing checks that it suits Handler: the interface must be the one that the core
    // names when it calls Raise on that list.
    template <typename Handler>
    HRESULT Add(EventList ViewEvents::*list, Handler* handler, EventRegistrationToken* token);
    // No template is needed, since a token does not depend on the handler's type. A token means
    // something only to the event that issued it, so list must be the one used in the matching
    // add.
    HRESULT Remove(EventList ViewEvents::*list, EventRegistrationToken token);

    // Keeps the core's memory valid for a client that holds the view past Close. The pointer stays
    // set then, so Closed() is what tells whether the core can still be used.
    std::shared_ptr<WebViewCore> m_core;
    // Settings3 derives from ICoreWebView2Settings, so this pointer can be handed out as the base
    // interface. The core holds the setting values apart from it, in a shared SettingValues.
    ComPtr<ICoreWebView2Settings3> m_settings;
    // Counted per view from 1, so numbers from two views can coincide.
    int m_nextScriptId = 1;
};

} // namespace standin
