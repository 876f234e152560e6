// The scale between the kit's units and a window's device pixels, from the window's DPI.
#pragma once

#include <windows.h>

namespace win32platform {

// Device pixels per kit unit for the window (its monitor's DPI over 96); 1 without a window.
double WindowScale(::HWND window);

// The zoom, in percent, at which a page hosted in the window shows at the window's scale. A host
// that says it is DPI aware has its pages laid out at the system's DPI; a window on a monitor of
// another DPI (per-monitor awareness) makes up the difference by zooming.
int PageZoomPercent(::HWND window);

// A length or coordinate in kit units as device pixels at scale, and back.
int ToDevice(int units, double scale);
int ToUnits(int pixels, double scale);

} // namespace win32platform
