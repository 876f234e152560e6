// A keyed window's shape from its WebView2 page's own pixels. A window's colour key does not reach
// the engine's composed picture, so the pixels the page shows in the key colour are cut out of the
// window with a region instead: from the view's captured picture, taken again as the page changes.
#pragma once

#include "platform/win32/OneShotTimers.h"
#include "platform/win32/webview2/WebView2Interfaces.h"

#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace win32platform {

class WebView2PageShape {
public:
    // Shapes window, whose key colour is key (0xRRGGBB), from view placed at deviceOrigin (the
    // view's top-left corner in the window, device pixels).
    WebView2PageShape(HWND window, std::uint32_t key, OneShotTimers& timers);
    ~WebView2PageShape();
    WebView2PageShape(const WebView2PageShape&) = delete;
    WebView2PageShape& operator=(const WebView2PageShape&) = delete;

    void SetView(Microsoft::WRL::ComPtr<ICoreWebView2> view) { m_view = std::move(view); }
    void SetOrigin(POINT deviceOrigin) { m_origin = deviceOrigin; }

    // The page changed (a new document, a new size): its shape is taken again now and a few
    // times while it settles.
    void PageChanged();
    // The view goes: the window keeps the shape it has.
    void Stop();

private:
    void Capture();
    void Apply(const std::uint8_t* png, std::size_t size);

    HWND m_window;
    std::uint32_t m_key;
    OneShotTimers& m_timers;
    Microsoft::WRL::ComPtr<ICoreWebView2> m_view;
    POINT m_origin{0, 0};
    bool m_capturing = false;
    bool m_again = false;
    std::vector<OneShotTimers::Id> m_settleTimers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace win32platform
