/*
 * Turns the page's captured picture into a region that cuts the window to shape. PageChanged
 * captures at once and again after each settle delay. Capture has the view write a PNG into a
 * memory stream, and the completion callback hands the bytes to Apply, which decodes them,
 * computes the shape and sets the region. Without a view from SetView, PageChanged and Capture do
 * nothing. Timers and callbacks hold a weak reference to m_alive, so they leave the object alone
 * once it is gone.
 */
#include "platform/win32/webview2/WebView2PageShape.h"

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "platform/win32/webview2/ComCallback.h"

#include "kit/platform/Diagnostics.h"
#include "kit/window/WindowShape.h"

#include <array>
#include <chrono>
#include <vector>

namespace win32platform {
namespace {

using Microsoft::WRL::ComPtr;
using CaptureDone = ComCallback<ICoreWebView2CapturePreviewCompletedHandler, HRESULT>;

// After a change, the page is taken again while its pictures and scripts settle.
constexpr std::array<std::chrono::milliseconds, 3> kSettleTimes{std::chrono::milliseconds(250),
                                                                std::chrono::milliseconds(1000),
                                                                std::chrono::milliseconds(3000)};
constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr std::uint32_t kColourMask = 0x00FFFFFFu;

} // namespace

// The key's top byte is dropped, so m_key holds colour bits alone and Apply can join it with a
// full alpha byte.
WebView2PageShape::WebView2PageShape(HWND window, std::uint32_t key, OneShotTimers& timers)
    : m_window(window), m_key(key & kColourMask), m_timers(timers) {}

WebView2PageShape::~WebView2PageShape() {
    Stop();
}

void WebView2PageShape::Stop() {
    for (const OneShotTimers::Id id : m_settleTimers) {
        m_timers.Stop(id);
    }
    m_settleTimers.clear();
    // With no view, PageChanged and Capture return early until SetView supplies another.
    m_view.Reset();
}

void WebView2PageShape::PageChanged() {
    if (!m_view) {
        return;
    }
    // Pending captures from an earlier change are dropped, so the delays count from the latest
    // one: after changes at 0 and 200 ms, the timed captures come at 450, 1200 and 3200 ms.
    for (const OneShotTimers::Id id : m_settleTimers) {
        m_timers.Stop(id);
    }
    m_settleTimers.clear();
    Capture();
    const std::weak_ptr<bool> alive = m_alive;
    for (const auto delay : kSettleTimes) {
        m_settleTimers.push_back(m_timers.Start(delay, [this, alive] {
            if (!alive.expired()) {
                Capture();
            }
        }));
    }
}

// One capture at a time: a change while one is on its way asks for another after it.
void WebView2PageShape::Capture() {
    if (!m_view) {
        return;
    }
    if (m_capturing) {
        // However many requests arrive during one capture, they add up to a single further one.
        m_again = true;
        return;
    }
    ComPtr<IStream> stream;
    // TRUE lets the stream free its memory on its last release; the callback's own reference keeps
    // it alive until the picture has been read.
    HRESULT result = ::CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(result)) {
        kit::Warn(kit::kWebDiagnostics,
                  "CreateStreamOnHGlobal failed for the page's picture: " + DescribeResult(result));
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const auto done = CaptureDone::Make([this, alive, stream](HRESULT captured) {
        // This test comes before any use of a member, since the capture can finish after the
        // object is destroyed.
        if (alive.expired()) {
            return S_OK;
        }
        m_capturing = false;
        if (SUCCEEDED(captured)) {
            HGLOBAL memory = nullptr;
            STATSTG status{};
            // The length comes from the stream's Stat, because the memory block behind it may be
            // larger than the PNG written.
            if (SUCCEEDED(::GetHGlobalFromStream(stream.Get(), &memory)) &&
                SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME))) {
                const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
                if (bytes != nullptr) {
                    Apply(bytes, static_cast<std::size_t>(status.cbSize.QuadPart));
                    ::GlobalUnlock(memory);
                }
            }
        } else {
            kit::Warn(kit::kWebDiagnostics,
                      "the page's picture could not be taken: " + DescribeResult(captured));
        }
        if (m_again) {
            // Cleared before the call, so that a request made during the new capture is remembered
            // afresh.
            m_again = false;
            Capture();
        }
        return S_OK;
    });
    // Set before the call, so that the callback's reset cannot be overwritten afterwards.
    m_capturing = true;
    result = m_view->CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG, stream.Get(),
                                    done.Get());
    if (FAILED(result)) {
        // Without this reset every later Capture would only set m_again and wait for a callback.
        m_capturing = false;
        kit::Warn(kit::kWebDiagnostics,
                  "ICoreWebView2::CapturePreview failed: " + DescribeResult(result));
    }
}

// The page's pixels in the key colour, and those it leaves empty, are cut out of the window.
void WebView2PageShape::Apply(const std::uint8_t* png, std::size_t size) {
    Win32PictureDecoder decoder;
    std::optional<kit::TImageInfo> picture = decoder.Decode({png, size});
    if (!picture || picture->nX <= 0 || picture->nY <= 0) {
        kit::Warn(kit::kWebDiagnostics, "the page's picture is no picture that can be read");
        return;
    }
    std::vector<std::uint32_t> pixels(picture->pixels.begin(), picture->pixels.end());
    for (std::uint32_t& pixel : pixels) {
        if ((pixel & kAlphaMask) == 0) {
            // A wholly transparent pixel becomes an opaque key pixel, so one colour test covers
            // both kinds: key 0xFF00FF gives 0xFFFF00FF. Partly transparent pixels keep their
            // value.
            pixel = kAlphaMask | m_key;
        }
    }
    kit::ShapeFrame frame{pixels, picture->nX, picture->nY, static_cast<std::size_t>(picture->nX)};
    kit::ShapeRequest request;
    request.size = {picture->nX, picture->nY}; // device pixels already: a ratio of one
    request.colourKeyed = true;
    request.colourKey = m_key;
    const kit::WindowShape shape = kit::ComputeWindowShape(frame, request);
    // The region starts empty and gains either the whole picture or the union of the rectangles,
    // each moved by m_origin from picture to window coordinates: with an origin of (0, 30), rows 0
    // to 5 become 30 to 35.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (shape.whole) {
        ::SetRectRgn(region, m_origin.x, m_origin.y, m_origin.x + picture->nX,
                     m_origin.y + picture->nY);
    }
    for (const kit::RECT& rect : shape.rects) {
        HRGN part = ::CreateRectRgn(m_origin.x + rect.left, m_origin.y + rect.top,
                                    m_origin.x + rect.right, m_origin.y + rect.bottom);
        ::CombineRgn(region, region, part, RGN_OR);
        ::DeleteObject(part);
    }
    // The window owns the region from here on.
    if (::SetWindowRgn(m_window, region, TRUE) == 0) {
        kit::Warn(kit::kWebDiagnostics, "SetWindowRgn failed for the login page's shape: " +
                                            DescribeError(::GetLastError()));
        ::DeleteObject(region);
    }
}

} // namespace win32platform
