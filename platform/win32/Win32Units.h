// Kit units and a window's device pixels: every rectangle, point and message parameter that
// crosses between the kit and Windows is converted here.
#pragma once

#include <windows.h>

#include "kit/core/WinDefs.h"

namespace win32platform {

// Device pixels per kit unit at the system's DPI: for screen positions that belong to no window
// (the mouse pointer, a window not made yet). WindowScale (Win32Dpi.h) serves a window.
double SystemScale();

// Each edge as ToDevice / ToUnits (Win32Dpi.h) gives it.
::RECT ToDeviceRect(const kit::RECT& units, double scale);
kit::RECT ToUnitsRect(const ::RECT& pixels, double scale);
// The smallest rectangle of whole units that covers the device rectangle: what must be painted
// again for it.
kit::RECT CoveringUnits(const ::RECT& pixels, double scale);

// A message's lParam as the kit reads it: mouse positions (client or screen), hit-test points,
// WM_MOVE's position and WM_SIZE's size are in units; any other lParam passes unchanged.
LPARAM ToKitParam(UINT message, LPARAM lParam, double scale);
// The other way, for a message the kit made or changed itself.
LPARAM ToDeviceParam(UINT message, LPARAM lParam, double scale);

} // namespace win32platform
