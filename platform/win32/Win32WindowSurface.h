// How a native window shows what the kit paints: through WM_PAINT, or for a per-pixel-alpha
// window as one premultiplied picture kept from frame to frame, of which each repaint draws what
// changed and hands that area to UpdateLayeredWindowIndirect; and its shape, from a colour key
// (SetLayeredWindowAttributes) and a corner region (SetWindowRgn). The window's pictures are
// scaled once for all its frames (ScaledPictures).
#pragma once

#include <windows.h>

#include "platform/win32/ScaledPictures.h"
#include "platform/win32/Win32Frame.h"

#include "kit/platform/WindowSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace win32platform {

class Win32WindowSurface {
public:
    explicit Win32WindowSurface(::HWND window) : m_window(window) {}

    // The message a layered window's repaint request posts to it: a window that
    // UpdateLayeredWindow draws never gets WM_PAINT.
    static UINT RepaintMessage();

    // Per-pixel alpha: the picture's alpha is what shows and takes the mouse. A colour key
    // set meanwhile waits until the window is opaque again.
    void SetLayered(bool layered);
    bool IsLayered() const { return m_layered; }
    // Pixels of this colour (0xRRGGBB) are see-through and click-through.
    void SetColorKey(std::uint32_t rgb);
    // The key colour (0xRRGGBB) the window was given, if any.
    std::optional<std::uint32_t> ColorKey() const {
        return m_hasColorKey ? std::optional<std::uint32_t>(m_colorKey) : std::nullopt;
    }
    // The key colour is cut out by a region its web view makes from the page's pixels instead:
    // an engine that composes its own picture (WebView2) is neither keyed nor, in a layered
    // window, drawn at all. The window stops being layered for its key.
    void KeyByRegion();
    // Clips the window to the bands (kit units); none: no region.
    void SetRegion(std::vector<kit::RECT> bands);
    // Paints the rectangle (kit units) again: WM_PAINT, or one posted repaint of what changed.
    void Invalidate(const kit::RECT& units);
    // Whether a frame of the window has reached the screen.
    bool HasShownFrame() const { return m_frameShown; }
    // The pictures the window has scaled so far.
    const ScaledPictures& Pictures() const { return m_pictures; }

    // WM_PAINT.
    void Paint(kit::IWindowReceiver& receiver);
    // The posted repaint of a layered window has come.
    void OnRepaintMessage(kit::IWindowReceiver& receiver);
    // The window has a new size (not minimised): a layered window is drawn anew at once while it
    // shows, so that it never shows its old picture at the new size.
    void OnSized(kit::IWindowReceiver& receiver);
    // The window has just been shown.
    void OnShown();
    // The window's DPI has changed: region, and a layered window's picture, at the new scale.
    void OnScaleChanged(kit::IWindowReceiver& receiver);

private:
    // Paints the kit units on the frame, whose top-left pixel is the window's pixel origin; the
    // frame is transparent black in clear (frame pixels), where given.
    void PaintInto(Win32Frame& frame, ::POINT origin, const kit::RECT& units,
                   kit::IWindowReceiver& receiver, const ::RECT* clear = nullptr);
    // Draws what changed on the kept picture (all of it when whole, or when its size or scale
    // changed) and shows that area.
    void PaintLayered(kit::IWindowReceiver& receiver, bool whole);
    // A posted repaint of all of the window, or only of what was invalidated meanwhile.
    void RequestRepaint(bool whole = true);
    void ApplyColorKey();
    void ApplyRegion();
    void SetExStyleLayered(bool layered);

    ::HWND m_window;
    bool m_layered = false;
    bool m_hasColorKey = false;
    bool m_keyByRegion = false;
    std::uint32_t m_colorKey = 0;   // 0xRRGGBB
    std::vector<kit::RECT> m_bands; // kit units; empty: no region
    bool m_repaintPosted = false;
    bool m_pictureGiven = false; // UpdateLayeredWindowIndirect has taken a picture
    bool m_frameShown = false;
    // The layered window's picture as last shown, at this scale; what changed since, in kit
    // units; and whether all of it must be drawn.
    std::unique_ptr<Win32Frame> m_picture;
    double m_pictureScale = 0.0;
    std::vector<kit::RECT> m_changed;
    bool m_wholeChanged = true;
    ScaledPictures m_pictures;
};

} // namespace win32platform
