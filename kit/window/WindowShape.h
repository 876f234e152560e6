// Which pixels of a window show and take the mouse, worked out from its painted frame: per-pixel
// alpha, a colour key, and a corner region, at any device pixel ratio.
#pragma once

#include "kit/core/WinDefs.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

// A painted frame as the backend holds it: 0xAARRGGBB pixels in native byte order, rows top to
// bottom, `stride` pixels apart; its size is in device pixels.
struct ShapeFrame {
    std::span<const std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

struct ShapeRequest {
    // The window's size in logical pixels (the kit's unit).
    SIZE size;
    // Device pixels per logical pixel on the window's screen (1.25, 1.5, 2, ...).
    double devicePixelRatio = 1.0;
    // Shows where the frame's alpha is not 0.
    bool alpha = false;
    // Shows where the frame is not this colour (0xRRGGBB); ignored when alpha decides.
    bool colourKeyed = false;
    std::uint32_t colourKey = 0;
    // Device pixels of content given up beside the key colour (above, below and to each side),
    // for frames whose edges may lie a pixel away from where the screen draws them.
    bool keyEdgeMargin = false;
    // Clips the window to these rectangles (logical pixels); empty: no corner region.
    std::span<const RECT> corners;
};

// The window's shape, in device pixels: a screen shows the window pixel by pixel, so at a
// fractional ratio no logical pixel can say what half of a device pixel shows. `whole` means no
// shape at all: the window shows everywhere. Otherwise the rectangles cover the shown pixels, in
// bands sorted by top then left, the rectangles of a band sharing top and height and never
// touching side by side; a window with nothing shown keeps its top-left pixel, since an empty
// shape would mean no shape.
struct WindowShape {
    bool whole = true;
    std::vector<RECT> rects;
    friend bool operator==(const WindowShape&, const WindowShape&) = default;
};

// Each device pixel of the window shows as the frame's pixel there says (a frame smaller than the
// window repeats its edge), within the corner region scaled to device pixels. Without a frame,
// an alpha or colour-keyed window has no shape yet.
WindowShape ComputeWindowShape(const ShapeFrame& frame, const ShapeRequest& request);

// The window's size in device pixels.
SIZE DeviceSize(SIZE logical, double devicePixelRatio);

} // namespace kit
