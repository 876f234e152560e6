#include "platform/win32/Win32Painter.h"

#include "platform/win32/Win32CallFailure.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Resample.h"
#include "platform/win32/Win32Text.h"

#include <algorithm>

namespace win32platform {
namespace {

::RECT Intersect(const ::RECT& a, const ::RECT& b) {
    ::RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) {
        return {0, 0, 0, 0};
    }
    return r;
}

bool IsEmpty(const ::RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Premultiplied source-over of one solid colour at coverage 0..255 onto a pixel.
std::uint32_t BlendCoverage(std::uint32_t under, std::uint32_t rgb, std::uint32_t coverage) {
    const std::uint32_t keep = 255 - coverage;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t over = shift == 24 ? 255 : (rgb >> shift) & 0xFF;
        const std::uint32_t value =
            (over * coverage + ((under >> shift) & 0xFF) * keep + 127) / 255;
        out |= value << shift;
    }
    return out;
}

} // namespace

Win32Painter::Win32Painter(Win32Frame& frame, ::POINT origin, double scale,
                           ScaledPictures* pictures)
    : m_frame(frame), m_origin(origin), m_scale(scale), m_pictures(pictures), m_fonts(scale) {}

Win32Painter::~Win32Painter() {
    while (!m_clips.empty()) {
        PopClip();
    }
}

::RECT Win32Painter::ToFrame(const kit::RECT& units) const {
    return {ToDevice(units.left, m_scale) - m_origin.x, ToDevice(units.top, m_scale) - m_origin.y,
            ToDevice(units.right, m_scale) - m_origin.x,
            ToDevice(units.bottom, m_scale) - m_origin.y};
}

::RECT Win32Painter::Visible(const ::RECT& rc) const {
    const ::RECT bounds =
        m_clips.empty() ? ::RECT{0, 0, m_frame.Width(), m_frame.Height()} : m_clips.back();
    return Intersect(rc, bounds);
}

void Win32Painter::PushClip(const kit::RECT& clip) {
    const ::RECT visible = Visible(ToFrame(clip));
    m_clips.push_back(visible);
    if (m_frame.Dc() != nullptr) {
        ::SaveDC(m_frame.Dc());
        ::IntersectClipRect(m_frame.Dc(), visible.left, visible.top, visible.right, visible.bottom);
    }
}

void Win32Painter::PopClip() {
    if (m_clips.empty()) {
        return;
    }
    m_clips.pop_back();
    if (m_frame.Dc() != nullptr) {
        ::RestoreDC(m_frame.Dc(), -1);
    }
}

Win32Frame* Win32Painter::Scratch(int width, int height) {
    if (m_scratch == nullptr || m_scratch->Width() < width || m_scratch->Height() < height) {
        const int w = std::max(width, m_scratch != nullptr ? m_scratch->Width() : 0);
        const int h = std::max(height, m_scratch != nullptr ? m_scratch->Height() : 0);
        m_scratch.reset(); // the old one goes before the larger one is made
        m_scratch = std::make_unique<Win32Frame>(w, h);
    }
    return m_scratch->IsEmpty() ? nullptr : m_scratch.get();
}

void Win32Painter::DrawImage(const kit::TImageInfo& image, const kit::RECT& dest,
                             const kit::RECT& source, bool blend) {
    if (image.nX <= 0 || image.nY <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(image.nX) * image.nY) {
        return;
    }
    const kit::RECT part{std::max(source.left, 0), std::max(source.top, 0),
                         std::min(source.right, image.nX), std::min(source.bottom, image.nY)};
    const ::RECT box = ToFrame(dest);
    const ::RECT visible = Visible(box);
    if (part.right <= part.left || part.bottom <= part.top || IsEmpty(box) || IsEmpty(visible)) {
        return;
    }
    if (m_frame.Dc() == nullptr) {
        return;
    }
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    // The whole part at the box's size, scaled once and kept; a copy of what shows is all a
    // repaint costs.
    if (m_pictures != nullptr) {
        if (const Win32Frame* scaled = m_pictures->Scaled(image, part, boxWidth, boxHeight)) {
            PutPicture(scaled->Dc(), visible.left - box.left, visible.top - box.top, visible,
                       blend && image.bAlpha);
            return;
        }
    }
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    Win32Frame* scratch = Scratch(width, height);
    if (scratch == nullptr) {
        return;
    }
    // The part is scaled by our own filter, where it shows, then GDI puts it in place 1:1.
    const PixelView view{
        image.pixels.data() + static_cast<std::size_t>(part.top) * image.nX + part.left,
        part.right - part.left, part.bottom - part.top, static_cast<std::size_t>(image.nX)};
    const kit::RECT window{visible.left - box.left, visible.top - box.top, visible.right - box.left,
                           visible.bottom - box.top};
    ResamplePart(view, boxWidth, boxHeight, window, scratch->Pixels(),
                 static_cast<std::size_t>(scratch->Width()));
    PutPicture(scratch->Dc(), 0, 0, visible, blend && image.bAlpha);
}

void Win32Painter::PutPicture(HDC source, int sourceX, int sourceY, const ::RECT& visible,
                              bool blend) {
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    ::RECT covered{};
    const bool overNothing = ::IntersectRect(&covered, &visible, &m_clear) != FALSE &&
                             ::EqualRect(&covered, &visible) != FALSE;
    m_clear = {0, 0, 0, 0}; // what is drawn next may go over this
    if (blend && !overNothing) {
        const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        if (!::AlphaBlend(m_frame.Dc(), visible.left, visible.top, width, height, source, sourceX,
                          sourceY, width, height, over)) {
            ReportCallFailure("AlphaBlend", "a picture");
        }
    } else if (!::BitBlt(m_frame.Dc(), visible.left, visible.top, width, height, source, sourceX,
                         sourceY, SRCCOPY)) {
        ReportCallFailure("BitBlt", "a picture");
    }
}

// GDI draws the text white on black into a scratch frame; the grey levels are its coverage, with
// which the colour goes onto the frame. GDI's own text leaves the alpha at 0, which on a layered
// window would make the text see-through.
void Win32Painter::DrawText(const kit::CDuiString& text, const kit::RECT& rect,
                            std::uint32_t colour, const kit::TFontInfo* font, kit::UINT style) {
    const ::RECT box = ToFrame(rect);
    const ::RECT visible = Visible(box);
    if (text.IsEmpty() || IsEmpty(visible)) {
        return;
    }
    m_clear = {0, 0, 0, 0};
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    Win32Frame* mask = Scratch(width, height);
    if (mask == nullptr) {
        return;
    }
    mask->Fill({0, 0, width, height}, 0);
    const HDC dc = mask->Dc();
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, 0, 0, width, height);
    m_fonts.Select(dc, font, text.View());
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::SetBkMode(dc, TRANSPARENT);
    ::RECT layout{box.left - visible.left, box.top - visible.top, box.right - visible.left,
                  box.bottom - visible.top};
    // One line, the text as it is: no '&' prefixes.
    const UINT format = style | DT_SINGLELINE | DT_NOPREFIX;
    if (::DrawTextW(dc, ToWide(text), text.GetLength(), &layout, format) == 0) {
        ReportCallFailure("DrawTextW", "\"" + text.ToUtf8() + "\"");
    }
    ::RestoreDC(dc, saved);

    const std::uint32_t rgb = colour & 0xFFFFFF; // the colour's alpha byte is not used
    ::GdiFlush();                                // what GDI drew, into the pixels read below
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* coverage = mask->Row(y);
        std::uint32_t* target = m_frame.Row(visible.top + y) + visible.left;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t grey = coverage[x];
            const std::uint32_t level =
                std::max({grey & 0xFF, (grey >> 8) & 0xFF, (grey >> 16) & 0xFF});
            if (level != 0) {
                target[x] = BlendCoverage(target[x], rgb, level);
            }
        }
    }
}

} // namespace win32platform
