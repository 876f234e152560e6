/*
 * Answers the WebView2 controller calls from a few fields of its own and from a WebViewCore that
 * it shares with its View. Visibility, bounds, parent window and event lists live in the core;
 * zoom, background colour, scale settings and bounds mode are kept here. Setters and commands
 * write their log line first, so the log also shows calls that are then refused, while getters and
 * event registration log nothing. Once the core is closed, the interface methods here return
 * WebViewCore::kClosed before they look at their arguments.
 */
#include "Controller.h"

#include "StandInLog.h"

#include <cstdio>

namespace standin {
namespace {

constexpr BYTE kOpaqueAlpha = 0xff;

// %g drops trailing zeros, so 1.0 is logged as "1" and 1.25 as "1.25". It keeps six significant
// digits, which fit easily into the buffer.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Gives the four edges, not a width and height: a 100 by 50 area at 10, 20 is logged as "10 20 110
// 70".
std::string Rectangle(const RECT& bounds) {
    return std::to_string(bounds.left) + " " + std::to_string(bounds.top) + " " +
           std::to_string(bounds.right) + " " + std::to_string(bounds.bottom);
}

} // namespace

// The view is made from m_core, not from the parameter, which has been moved from by then. This
// needs m_core to be declared before m_view, since members are initialised in the order of their
// declaration.
Controller::Controller(std::shared_ptr<WebViewCore> core)
    : m_core(std::move(core)), m_view(Make<View>(m_core)) {
    m_core->SetController(this);
}

Controller::~Controller() {
    // Logs and closes only if nobody called Close, so the log tells an explicit close from a
    // dropped last reference.
    if (!m_core->Closed()) {
        LogLine("Close (the controller's last reference went)");
        m_core->Close();
    }
    // The core holds a plain pointer to this object and may live on through another shared_ptr, so
    // the pointer is cleared last, after the core has closed.
    m_core->SetController(nullptr);
}

// The member pointer selects one list in the core's ViewEvents, which lets the add_ methods share
// the closed check. It is a template because each event has its own handler interface.
template <typename Handler>
HRESULT Controller::Add(EventList ViewEvents::*list, Handler* handler,
                        EventRegistrationToken* token) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return (m_core->Events().*list).Add(handler, token);
}

// A remove_ method must name the same list as its add_ method, so that the token goes back to the
// list that issued it.
HRESULT Controller::Remove(EventList ViewEvents::*list, EventRegistrationToken token) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return (m_core->Events().*list).Remove(token);
}

HRESULT Controller::get_IsVisible(BOOL* isVisible) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // GiveOut converts the value to the type of the out parameter and returns E_POINTER for a null
    // pointer. A closed core is reported first, even if the pointer is null.
    return GiveOut(m_core->Visible(), isVisible);
}

HRESULT Controller::put_IsVisible(BOOL isVisible) {
    // BOOL is an int in which any nonzero value means true, so it is compared with FALSE: 2 counts
    // as visible.
    LogLine(std::string("put_IsVisible ") + Flag(isVisible != FALSE));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->SetVisible(isVisible != FALSE);
    return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_core->Bounds(), bounds);
}

HRESULT Controller::put_Bounds(RECT bounds) {
    LogLine("put_Bounds " + Rectangle(bounds));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->SetBounds(bounds);
    return S_OK;
}

HRESULT Controller::get_ZoomFactor(double* zoomFactor) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_zoomFactor, zoomFactor);
}

HRESULT Controller::put_ZoomFactor(double zoomFactor) {
    LogLine("put_ZoomFactor " + Number(zoomFactor));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // Written as a negation so that NaN is refused along with zero and negative values; zoomFactor
    // <= 0 would be false for NaN and let it through.
    if (!(zoomFactor > 0)) {
        return E_INVALIDARG;
    }
    m_zoomFactor = zoomFactor;
    return S_OK;
}

HRESULT Controller::add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                          EventRegistrationToken* token) {
    return Add(&ViewEvents::zoomFactorChanged, handler, token);
}
HRESULT Controller::remove_ZoomFactorChanged(EventRegistrationToken token) {
    return Remove(&ViewEvents::zoomFactorChanged, token);
}

HRESULT Controller::SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) {
    LogLine("SetBoundsAndZoomFactor " + Rectangle(bounds) + " " + Number(zoomFactor));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // Checked before anything is stored, so a bad zoom factor leaves the bounds unchanged too.
    if (!(zoomFactor > 0)) {
        return E_INVALIDARG;
    }
    m_zoomFactor = zoomFactor;
    m_core->SetBounds(bounds);
    return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    // The reason goes into the log as its number and no further; the core is only told to move the
    // focus.
    LogLine("MoveFocus " + std::to_string(reason));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->MoveFocus();
    return S_OK;
}

HRESULT Controller::add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                           EventRegistrationToken* token) {
    return Add(&ViewEvents::moveFocusRequested, handler, token);
}
HRESULT Controller::remove_MoveFocusRequested(EventRegistrationToken token) {
    return Remove(&ViewEvents::moveFocusRequested, token);
}
HRESULT Controller::add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                 EventRegistrationToken* token) {
    return Add(&ViewEvents::gotFocus, handler, token);
}
HRESULT Controller::remove_GotFocus(EventRegistrationToken token) {
    return Remove(&ViewEvents::gotFocus, token);
}
HRESULT Controller::add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                  EventRegistrationToken* token) {
    return Add(&ViewEvents::lostFocus, handler, token);
}
HRESULT Controller::remove_LostFocus(EventRegistrationToken token) {
    return Remove(&ViewEvents::lostFocus, token);
}
HRESULT
Controller::add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                      EventRegistrationToken* token) {
    return Add(&ViewEvents::acceleratorKeyPressed, handler, token);
}
HRESULT Controller::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
    return Remove(&ViewEvents::acceleratorKeyPressed, token);
}

HRESULT Controller::get_ParentWindow(HWND* parentWindow) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_core->Parent(), parentWindow);
}

HRESULT Controller::put_ParentWindow(HWND parentWindow) {
    LogLine("put_ParentWindow");
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // IsWindow also turns down the handle of a window that has been destroyed; the core then keeps
    // its previous parent.
    if (parentWindow == nullptr || !IsWindow(parentWindow)) {
        return E_INVALIDARG;
    }
    m_core->SetParent(parentWindow);
    return S_OK;
}

// Changes no state. The log line is the only trace of the call.
HRESULT Controller::NotifyParentWindowPositionChanged() {
    LogLine("NotifyParentWindowPositionChanged");
    return m_core->Closed() ? WebViewCore::kClosed : S_OK;
}

HRESULT Controller::Close() {
    LogLine("Close");
    // A second Close is logged but returns kClosed. After an explicit Close the destructor finds
    // the core closed and adds no line of its own.
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    m_core->Close();
    return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** coreWebView2) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    if (coreWebView2 == nullptr) {
        return E_POINTER;
    }
    // The copy takes a reference and Detach passes it to the caller, who must release it.
    // Detaching m_view itself would leave the controller without its view.
    ComPtr<ICoreWebView2> view = m_view;
    *coreWebView2 = view.Detach();
    return S_OK;
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_background, value);
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) {
    char text[16];
    // Alpha comes first: A 255, R 16, G 32, B 48 is logged as "ff102030". Eight digits and the
    // terminator take 9 of the 16 bytes.
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x", value.A, value.R, value.G, value.B);
    LogLine(std::string("put_DefaultBackgroundColor ") + text);
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // The real runtime takes an opaque colour or a fully transparent one, nothing between.
    if (value.A != 0 && value.A != kOpaqueAlpha) {
        // An alpha of 0x80 ends here, already logged but not stored, so the getter still returns
        // the earlier colour.
        return E_INVALIDARG;
    }
    m_background = value;
    return S_OK;
}

HRESULT Controller::get_RasterizationScale(double* scale) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_rasterizationScale, scale);
}

HRESULT Controller::put_RasterizationScale(double scale) {
    LogLine("put_RasterizationScale " + Number(scale));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // The same negated test as for the zoom factor, again to refuse NaN.
    if (!(scale > 0)) {
        return E_INVALIDARG;
    }
    m_rasterizationScale = scale;
    return S_OK;
}

HRESULT Controller::get_ShouldDetectMonitorScaleChanges(BOOL* value) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_detectScaleChanges, value);
}

HRESULT Controller::put_ShouldDetectMonitorScaleChanges(BOOL value) {
    LogLine(std::string("put_ShouldDetectMonitorScaleChanges ") + Flag(value != FALSE));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // Reduces any nonzero input to true, so the getter answers 1 even after a call with 2.
    m_detectScaleChanges = value != FALSE;
    return S_OK;
}

HRESULT Controller::add_RasterizationScaleChanged(
    ICoreWebView2RasterizationScaleChangedEventHandler* handler, EventRegistrationToken* token) {
    return Add(&ViewEvents::rasterizationScaleChanged, handler, token);
}
HRESULT Controller::remove_RasterizationScaleChanged(EventRegistrationToken token) {
    return Remove(&ViewEvents::rasterizationScaleChanged, token);
}

HRESULT Controller::get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) {
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    return GiveOut(m_boundsMode, boundsMode);
}

HRESULT Controller::put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) {
    LogLine("put_BoundsMode " + std::to_string(boundsMode));
    if (m_core->Closed()) {
        return WebViewCore::kClosed;
    }
    // The mode is only remembered for the getter; put_Bounds passes its rectangle on unchanged
    // whatever the mode.
    m_boundsMode = boundsMode;
    return S_OK;
}

} // namespace standin
