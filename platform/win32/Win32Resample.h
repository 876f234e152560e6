// Smooth scaling of premultiplied 32-bit pictures, for drawing the skin at any size and DPI:
// GDI's own stretching either samples single pixels (StretchBlt, AlphaBlend) or drops the alpha
// (HALFTONE).
#pragma once

#include "kit/core/WinDefs.h"

#include <cstddef>
#include <cstdint>

namespace win32platform {

struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0; // pixels from one row to the next
};

// The source scaled to targetWidth × targetHeight, of which only the part `window` (target
// coordinates, inside the target) is written, to out: row after row, outStride pixels apart.
// Enlarging interpolates linearly; shrinking averages the source pixels each target pixel covers
// (a tent filter as wide as the shrink). At the source's edges its edge pixels repeat, so a part
// cut from a larger picture never takes colour from beyond its edges. At the same size the pixels
// are copied exactly.
void ResamplePart(const PixelView& source, int targetWidth, int targetHeight,
                  const kit::RECT& window, std::uint32_t* out, std::size_t outStride);

} // namespace win32platform
