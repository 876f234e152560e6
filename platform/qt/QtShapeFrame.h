// A painted frame as the window shape computation reads it.
#pragma once

#include "kit/window/WindowShape.h"

#include <QImage>

namespace qtplatform {

// The image's 32-bit pixels, in device pixels; no frame for other depths or a null image.
kit::ShapeFrame FrameView(const QImage& image);

} // namespace qtplatform
