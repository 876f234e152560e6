// A window's shape given to the X server in device pixels, where it takes effect: Qt's own masks
// are logical and would round a fractional ratio's half pixels either way.
#pragma once

#include "kit/window/WindowShape.h"

#include <cstdint>

namespace qtplatform {

// Sets what of the X window shows and takes the mouse; a whole shape removes any shape. False
// where there is no X11 connection.
bool SetX11WindowShape(std::uintptr_t window, const kit::WindowShape& shape);

} // namespace qtplatform
