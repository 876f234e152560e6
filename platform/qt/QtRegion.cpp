#include "platform/qt/QtRegion.h"

#include <vector>

namespace qtplatform {

QRegion ToRegion(const kit::WindowShape& shape) {
    std::vector<QRect> rects;
    rects.reserve(shape.rects.size());
    for (const kit::RECT& r : shape.rects) {
        rects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    QRegion region;
    // The rectangles come banded, as a region holds them, so they are taken as they are.
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

kit::ShapeFrame FrameView(const QImage& image) {
    if (image.isNull() || image.depth() != 32) {
        return {};
    }
    const auto* first = reinterpret_cast<const std::uint32_t*>(image.constBits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t);
    return {{first, static_cast<std::size_t>(image.sizeInBytes()) / sizeof(std::uint32_t)},
            image.width(),
            image.height(),
            stride};
}

} // namespace qtplatform
