// Drawing, as the platform does it: the kit decides what goes where, the painter only draws.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/image/PixelBuffer.h"
#include "kit/string/CDuiString.h"

#include <cstdint>
#include <vector>

namespace kit {

// A decoded picture: premultiplied 32-bit pixels, 0xAARRGGBB in native byte order
// (blue, green, red, alpha in memory), rows top to bottom without padding.
struct TImageInfo {
    int nX = 0;
    int nY = 0;
    PixelVector pixels;
    bool bAlpha = false; // any pixel not fully opaque
    // Stands for these pixels while the picture lives: a painter may keep what it made of them
    // under it. 0: a picture of the moment, kept by nobody.
    std::uint64_t serial = 0;
};

struct TFontInfo {
    CDuiString sFontName;
    int iSize = 12; // character height in pixels
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};

class IPainter {
public:
    virtual ~IPainter() = default;
    // Clips all drawing to the intersection with the current clip, until the matching PopClip.
    virtual void PushClip(const RECT& clip) = 0;
    virtual void PopClip() = 0;
    // Draws the source part of the picture smoothly stretched onto dest: blended by its alpha
    // at full opacity, or copied.
    virtual void DrawImage(const TImageInfo& image, const RECT& dest, const RECT& source,
                           bool blend) = 0;
    // One line of text in the colour's red, green and blue (its alpha byte is ignored), laid out
    // in the rectangle by the DT_ flags and clipped to it. A null font is the default GUI font.
    virtual void DrawText(const CDuiString& text, const RECT& rect, std::uint32_t colour,
                          const TFontInfo* font, UINT style) = 0;
};

} // namespace kit
