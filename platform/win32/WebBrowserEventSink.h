// The control's DWebBrowserEvents2, taken apart into typed calls for whoever listens.
#pragma once

#include "platform/win32/OleHeaders.h"

#include "kit/string/CDuiString.h"

namespace win32platform {

// What the sink passes on. frame is the event's document: the control's own dispatch for its main
// frame, a frame's otherwise (or null when the control names none).
class IWebBrowserEventListener {
public:
    // True cancels the navigation.
    virtual bool OnBeforeNavigate(IDispatch* frame, const kit::CDuiString& url) = 0;
    virtual void OnNavigateComplete(IDispatch* frame, const kit::CDuiString& url) = 0;
    virtual void OnDocumentComplete(IDispatch* frame, const kit::CDuiString& url) = 0;
    // True keeps the control from showing an error page of its own.
    virtual bool OnNavigateError(IDispatch* frame, const kit::CDuiString& url, long statusCode) = 0;
    // The control never opens the window: the sink cancels it whatever the listener does.
    virtual void OnNewWindow(const kit::CDuiString& url, const kit::CDuiString& fromUrl,
                             DWORD flags) = 0;
    virtual void OnTitleChange(const kit::CDuiString& title) = 0;
    // The page's script asks to close the control's window (window.close()), or a frame's when
    // childWindow. The control never closes: the sink cancels it whatever the listener does, so
    // that it neither asks its own question nor leaves a blank control behind.
    virtual void OnWindowClosing(bool childWindow) = 0;
    virtual void OnCommandStateChange(long command, bool enabled) = 0;

protected:
    ~IWebBrowserEventListener() = default;
};

// Made with a count of one, which its maker takes over. The control may keep it past its
// listener: Detach before the listener goes, and later events are dropped.
class WebBrowserEventSink final : public IDispatch {
public:
    explicit WebBrowserEventSink(IWebBrowserEventListener& listener) : m_listener(&listener) {}
    WebBrowserEventSink(const WebBrowserEventSink&) = delete;
    WebBrowserEventSink& operator=(const WebBrowserEventSink&) = delete;

    void Detach() { m_listener = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

private:
    ~WebBrowserEventSink() = default;
    void Dispatch(DISPID id, const DISPPARAMS& params);

    ULONG m_references = 1;
    IWebBrowserEventListener* m_listener;
};

} // namespace win32platform
