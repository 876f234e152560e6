// The control's DWebBrowserEvents2, taken apart into typed calls for whoever listens.
#include "platform/win32/WebBrowserEventSink.h"

#include "platform/win32/ComValues.h"

namespace win32platform {
namespace {

// The events' arguments in the order they are declared; DISPPARAMS holds them last first.
class Arguments {
public:
    explicit Arguments(const DISPPARAMS& params) : m_params(params) {}

    bool Has(UINT count) const { return m_params.rgvarg != nullptr && m_params.cArgs >= count; }
    const VARIANT* At(UINT index) const { return &m_params.rgvarg[m_params.cArgs - 1 - index]; }

    IDispatch* Dispatch(UINT index) const {
        const VARIANT* value = At(index);
        if (V_VT(value) == VT_DISPATCH) {
            return V_DISPATCH(value);
        }
        if (V_VT(value) == (VT_BYREF | VT_DISPATCH) && V_DISPATCHREF(value) != nullptr) {
            return *V_DISPATCHREF(value);
        }
        return nullptr;
    }
    kit::CDuiString Text(UINT index) const { return VariantText(At(index)); }
    long Number(UINT index) const {
        long number = 0;
        VariantNumber(At(index), number);
        return number;
    }
    // The flag the listener's answer goes to, or null when the control gave none.
    VARIANT_BOOL* Flag(UINT index) const {
        const VARIANT* value = At(index);
        return V_VT(value) == (VT_BYREF | VT_BOOL) ? V_BOOLREF(value) : nullptr;
    }

private:
    const DISPPARAMS& m_params;
};

void SetFlag(VARIANT_BOOL* flag, bool set) {
    if (flag != nullptr && set) {
        *flag = VARIANT_TRUE;
    }
}

// Each event's arguments in declared order; the last name counts them.
enum BeforeNavigate2Argument : UINT {
    kNavigatingFrame,
    kNavigatingUrl,
    kNavigatingFlags,
    kNavigatingTargetFrame,
    kNavigatingPostData,
    kNavigatingHeaders,
    kNavigatingCancel,
    kBeforeNavigate2Arguments
};
enum NavigateComplete2Argument : UINT { kCompleteFrame, kCompleteUrl, kCompleteArguments };
enum NavigateErrorArgument : UINT {
    kErrorFrame,
    kErrorUrl,
    kErrorTargetFrame,
    kErrorStatusCode,
    kErrorCancel,
    kNavigateErrorArguments
};
enum NewWindow3Argument : UINT {
    kNewWindowDispatch,
    kNewWindowCancel,
    kNewWindowFlags,
    kNewWindowFromUrl,
    kNewWindowUrl,
    kNewWindow3Arguments
};
enum TitleChangeArgument : UINT { kTitleText, kTitleChangeArguments };
enum WindowClosingArgument : UINT { kClosingChildWindow, kClosingCancel, kWindowClosingArguments };
enum CommandStateChangeArgument : UINT { kCommand, kCommandEnabled, kCommandStateChangeArguments };

} // namespace

HRESULT STDMETHODCALLTYPE WebBrowserEventSink::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
        iid == __uuidof(DWebBrowserEvents2)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE WebBrowserEventSink::AddRef() {
    return ++m_references;
}

ULONG STDMETHODCALLTYPE WebBrowserEventSink::Release() {
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

// The control calls the events by their dispatch ids; the sink has no type information or names.
HRESULT STDMETHODCALLTYPE WebBrowserEventSink::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE WebBrowserEventSink::GetTypeInfo(UINT /*index*/, LCID /*locale*/,
                                                           ITypeInfo** info) {
    if (info != nullptr) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE WebBrowserEventSink::GetIDsOfNames(REFIID /*iid*/, LPOLESTR* /*names*/,
                                                             UINT /*count*/, LCID /*locale*/,
                                                             DISPID* /*ids*/) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE WebBrowserEventSink::Invoke(DISPID id, REFIID /*iid*/, LCID /*locale*/,
                                                      WORD /*flags*/, DISPPARAMS* params,
                                                      VARIANT* /*result*/, EXCEPINFO* /*exception*/,
                                                      UINT* /*argumentError*/) {
    if (params == nullptr) {
        return E_INVALIDARG;
    }
    // The listener may let the browser go while it handles an event; the sink stays till the end.
    AddRef();
    Dispatch(id, *params);
    Release();
    return S_OK;
}

// An event with fewer arguments than it declares is dropped.
void WebBrowserEventSink::Dispatch(DISPID id, const DISPPARAMS& params) {
    const Arguments arguments(params);
    switch (id) {
    case DISPID_BEFORENAVIGATE2:
        if (m_listener != nullptr && arguments.Has(kBeforeNavigate2Arguments)) {
            VARIANT_BOOL* cancel = arguments.Flag(kNavigatingCancel);
            SetFlag(cancel, m_listener->OnBeforeNavigate(arguments.Dispatch(kNavigatingFrame),
                                                         arguments.Text(kNavigatingUrl)));
        }
        break;
    case DISPID_NAVIGATECOMPLETE2:
        if (m_listener != nullptr && arguments.Has(kCompleteArguments)) {
            m_listener->OnNavigateComplete(arguments.Dispatch(kCompleteFrame),
                                           arguments.Text(kCompleteUrl));
        }
        break;
    case DISPID_DOCUMENTCOMPLETE: // the same arguments as NavigateComplete2
        if (m_listener != nullptr && arguments.Has(kCompleteArguments)) {
            m_listener->OnDocumentComplete(arguments.Dispatch(kCompleteFrame),
                                           arguments.Text(kCompleteUrl));
        }
        break;
    case DISPID_NAVIGATEERROR:
        if (m_listener != nullptr && arguments.Has(kNavigateErrorArguments)) {
            VARIANT_BOOL* cancel = arguments.Flag(kErrorCancel);
            SetFlag(cancel, m_listener->OnNavigateError(arguments.Dispatch(kErrorFrame),
                                                        arguments.Text(kErrorUrl),
                                                        arguments.Number(kErrorStatusCode)));
        }
        break;
    case DISPID_NEWWINDOW3:
        if (arguments.Has(kNewWindow3Arguments)) {
            // Cancelled first: the listener may let the browser go before it returns.
            SetFlag(arguments.Flag(kNewWindowCancel), true);
            if (m_listener != nullptr) {
                m_listener->OnNewWindow(arguments.Text(kNewWindowUrl),
                                        arguments.Text(kNewWindowFromUrl),
                                        static_cast<DWORD>(arguments.Number(kNewWindowFlags)));
            }
        }
        break;
    case DISPID_WINDOWCLOSING:
        if (arguments.Has(kWindowClosingArguments)) {
            SetFlag(arguments.Flag(kClosingCancel), true); // first, as for a new window
            if (m_listener != nullptr) {
                m_listener->OnWindowClosing(arguments.Number(kClosingChildWindow) != 0);
            }
        }
        break;
    case DISPID_TITLECHANGE:
        if (m_listener != nullptr && arguments.Has(kTitleChangeArguments)) {
            m_listener->OnTitleChange(arguments.Text(kTitleText));
        }
        break;
    case DISPID_COMMANDSTATECHANGE:
        if (m_listener != nullptr && arguments.Has(kCommandStateChangeArguments)) {
            m_listener->OnCommandStateChange(arguments.Number(kCommand),
                                             arguments.Number(kCommandEnabled) != 0);
        }
        break;
    default:
        break;
    }
}

} // namespace win32platform
