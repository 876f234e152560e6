// The controller a client gets for a parent window (ICoreWebView2Controller up to 3): the view's
// window, size, visibility and focus. Its last release closes the view, as the real one does.
#pragma once

#include "ComObject.h"
#include "View.h"
#include "WebViewCore.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>

namespace standin {

// Joins one shared WebViewCore to the View a client drives through COM. Size, visibility, focus
// and parent window concern the view, while zoom, rasterization scale, bounds mode and background
// colour each have a field of their own here, with a starting value. The event methods come in add
// and remove pairs, and two private helpers pick the wanted list by a pointer to a member of
// ViewEvents, so the lists are not fields of this class. Environment makes a controller only after
// the core was created successfully.
class Controller final : public ComObject<ICoreWebView2Controller3, ICoreWebView2Controller,
                                          ICoreWebView2Controller2, ICoreWebView2Controller3> {
public:
    explicit Controller(std::shared_ptr<WebViewCore> core);
    // Runs when the reference count reaches zero, which may be inside the client's own Release
    // call.
    ~Controller() override;

    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) override;
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) override;
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) override;
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) override;
    HRESULT STDMETHODCALLTYPE
    add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                          EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    HRESULT STDMETHODCALLTYPE
    add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                              EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override;
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override;
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    // A client may call this and still hold its reference, so the destructor can later run on a
    // view that is already closed.
    HRESULT STDMETHODCALLTYPE Close() override;
    // By COM's rule the pointer given out carries a reference that the caller must release.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override;

    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override;
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override;

    HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override;
    HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override;
    HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override;
    HRESULT STDMETHODCALLTYPE
    add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler* handler,
                                  EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_RasterizationScaleChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* boundsMode) override;
    HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE boundsMode) override;

private:
    // The handler type is a template parameter because each event has its own handler interface,
    // while the list is chosen at run time. The definition must be visible in the source file that
    // instantiates it.
    template <typename Handler>
    HRESULT Add(EventList ViewEvents::*list, Handler* handler, EventRegistrationToken* token);
    // Needs no template: a token alone names the registration, whatever the handler's type. The
    // list must be the one the token came from.
    HRESULT Remove(EventList ViewEvents::*list, EventRegistrationToken token);

    // Shared ownership: the core stays alive at least as long as this controller, even after the
    // creating task has let go of it.
    std::shared_ptr<WebViewCore> m_core;
    ComPtr<View> m_view;
    double m_zoomFactor = 1.0;
    double m_rasterizationScale = 1.0;
    bool m_detectScaleChanges = true;
    // Raw pixels means that bounds are physical pixels, not multiplied by the rasterization scale.
    COREWEBVIEW2_BOUNDS_MODE m_boundsMode = COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS;
    // The fields run alpha, red, green, blue, so this is opaque white.
    COREWEBVIEW2_COLOR m_background{0xff, 0xff, 0xff, 0xff};
};

} // namespace standin
