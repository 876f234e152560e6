// What the launcher tells the X server about its windows itself, where Qt says nothing or says it
// in logical pixels: shapes in device pixels, ownership, staying off taskbars.
#pragma once

#include "kit/window/WindowShape.h"

#include <cstdint>

namespace qtplatform {

// Sends what is queued for the X server now. Qt does not flush its X connection after requests
// of ours, and with no X events coming in (a still page) they could wait indefinitely.
void FlushX11();

// Sets what of the X window shows and takes the mouse, in device pixels; a whole shape removes
// any shape. False where there is no X11 connection.
bool SetX11WindowShape(std::uintptr_t window, const kit::WindowShape& shape);

// States that window belongs to owner (WM_TRANSIENT_FOR): the window manager keeps it with it.
void SetX11TransientFor(std::uintptr_t window, std::uintptr_t owner);

// Keeps the window off taskbars and pagers: stated on the window, which the window manager reads
// when it maps it, and asked of the window manager, for a window it has mapped already.
void SkipX11TaskbarAndPager(std::uintptr_t window);

} // namespace qtplatform
