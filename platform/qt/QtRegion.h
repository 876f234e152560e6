// A window shape as a Qt region, and back.
#pragma once

#include "kit/window/WindowShape.h"

#include <QImage>
#include <QRegion>

namespace qtplatform {

// The shape's rectangles as a region (empty for a whole window).
QRegion ToRegion(const kit::WindowShape& shape);

// A frame image as the shape computation reads it: 32-bit pixels, in device pixels.
kit::ShapeFrame FrameView(const QImage& image);

} // namespace qtplatform
