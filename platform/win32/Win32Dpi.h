// The scale between the kit's units and a window's device pixels, from the window's DPI.
#pragma once

#include <windows.h>

namespace win32platform {

// Device pixels per kit unit for the window (its monitor's DPI over 96); 1 without a window.
double WindowScale(::HWND window);

// A length or coordinate in kit units as device pixels at scale, and back.
int ToDevice(int units, double scale);
int ToUnits(int pixels, double scale);

} // namespace win32platform
