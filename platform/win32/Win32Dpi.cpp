#include "platform/win32/Win32Dpi.h"

#include <cmath>

namespace win32platform {
namespace {

constexpr double kKitDpi = 96.0; // the DPI at which a kit unit is one device pixel

using GetDpiForWindowFunction = UINT(WINAPI*)(::HWND);

// GetDpiForWindow exists from Windows 10 1607 on; older systems (and some Wine versions) lack it.
GetDpiForWindowFunction FindGetDpiForWindow() {
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return nullptr;
    }
    // Through void(*)(), the type GCC lets stand for any function, to cast without a warning.
    return reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(user32, "GetDpiForWindow")));
}

UINT WindowDpi(::HWND window) {
    static const GetDpiForWindowFunction getDpiForWindow = FindGetDpiForWindow();
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    // The DPI the system gives the window's device context: the system DPI on older systems.
    const HDC dc = ::GetDC(window);
    const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 0;
    if (dc != nullptr) {
        ::ReleaseDC(window, dc);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(kKitDpi);
}

// The DPI of the screen's device context: the system DPI, which a DPI-aware process is given.
UINT SystemDpi() {
    const HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(kKitDpi);
}

} // namespace

int PageZoomPercent(::HWND window) {
    constexpr double kFullSize = 100.0;
    if (window == nullptr || !::IsWindow(window)) {
        return static_cast<int>(kFullSize);
    }
    return static_cast<int>(std::lround(kFullSize * WindowDpi(window) / SystemDpi()));
}

double WindowScale(::HWND window) {
    if (window == nullptr || !::IsWindow(window)) {
        return 1.0;
    }
    return WindowDpi(window) / kKitDpi;
}

// Edges round to the nearest device pixel, so a rectangle keeps its size wherever it lies.
int ToDevice(int units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

// A device pixel belongs to the unit its centre lies in; ToUnits(ToDevice(u)) is u at any scale of
// 1 and above.
int ToUnits(int pixels, double scale) {
    return static_cast<int>(std::floor((pixels + 0.5) / scale));
}

} // namespace win32platform
