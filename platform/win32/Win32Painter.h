// Draws for the kit on a frame (Win32Frame) with GDI, in device pixels at the window's scale, and
// keeps the frame's alpha right so that a layered window shows what was drawn and nothing else.
#pragma once

#include "platform/win32/ScaledPictures.h"
#include "platform/win32/Win32Fonts.h"
#include "platform/win32/Win32Frame.h"

#include "kit/platform/Painter.h"

#include <memory>
#include <vector>

// The kit's method name, whatever order the including file took <windows.h> and the kit in.
#undef DrawText

namespace win32platform {

class Win32Painter final : public kit::IPainter {
public:
    // The frame's top-left pixel is the window's device pixel `origin`; a kit unit is `scale`
    // device pixels. The frame, and the window's scaled pictures where given, outlive the
    // painter; without them every picture is scaled afresh where it shows.
    Win32Painter(Win32Frame& frame, ::POINT origin, double scale,
                 ScaledPictures* pictures = nullptr);
    ~Win32Painter() override;
    Win32Painter(const Win32Painter&) = delete;
    Win32Painter& operator=(const Win32Painter&) = delete;

    // The frame is transparent black in this rectangle (frame pixels) until the first drawing: a
    // picture drawn there first is copied, which is what blending it over nothing gives.
    void AssumeClear(const ::RECT& clear) { m_clear = clear; }

    void PushClip(const kit::RECT& clip) override;
    void PopClip() override;
    void DrawImage(const kit::TImageInfo& image, const kit::RECT& dest, const kit::RECT& source,
                   bool blend) override;
    void DrawText(const kit::CDuiString& text, const kit::RECT& rect, std::uint32_t colour,
                  const kit::TFontInfo* font, kit::UINT style) override;

private:
    // A rectangle in kit units as the frame's pixels.
    ::RECT ToFrame(const kit::RECT& units) const;
    // The part of a frame rectangle that the clip lets through; empty when none.
    ::RECT Visible(const ::RECT& rc) const;
    // A scratch frame of at least this size, reused from call to call.
    Win32Frame* Scratch(int width, int height);
    // Puts width × height pixels of the source DC (from its top-left) at the visible rectangle.
    void PutPicture(HDC source, int sourceX, int sourceY, const ::RECT& visible, bool blend);

    Win32Frame& m_frame;
    ::POINT m_origin;
    double m_scale;
    std::vector<::RECT> m_clips; // frame pixels; the last is in force
    std::unique_ptr<Win32Frame> m_scratch;
    ScaledPictures* m_pictures;
    Win32Fonts m_fonts;
    ::RECT m_clear{0, 0, 0, 0};
};

} // namespace win32platform
