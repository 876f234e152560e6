/*
 * Describes a 32-bit image to the shape computation by its first pixel, pixel count, size and
 * stride.
 */
#include "platform/qt/QtShapeFrame.h"

namespace qtplatform {

kit::ShapeFrame FrameView(const QImage& image) {
    if (image.isNull() || image.depth() != 32) {
        return {};
    }
    const auto* first = reinterpret_cast<const std::uint32_t*>(image.constBits());
    // Pixels per line, not bytes: 400 bytes make a stride of 100.
    const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t);
    return {{first, static_cast<std::size_t>(image.sizeInBytes()) / sizeof(std::uint32_t)},
            image.width(),
            image.height(),
            stride};
}

} // namespace qtplatform
