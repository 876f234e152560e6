#include "platform/win32/Win32Units.h"

#include "platform/win32/Win32Dpi.h"

#include <cmath>
#include <cstdint>

namespace win32platform {
namespace {

enum class ParamKind { Unchanged, Point, Size };

// Which messages carry a position or a size in their lParam.
ParamKind KindOf(UINT message) {
    switch (message) {
    case WM_MOVE:
    case WM_NCHITTEST:
    case WM_MOUSEHOVER:
        return ParamKind::Point;
    case WM_SIZE:
        return ParamKind::Size;
    default:
        break;
    }
    // Client positions (buttons, moves) and screen positions (wheels, the non-client buttons)
    // alike: the scale is the same for both.
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
        (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK)) {
        return ParamKind::Point;
    }
    return ParamKind::Unchanged;
}

LPARAM PackPoint(int x, int y) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}

int SignedLow(LPARAM lParam) {
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}

int SignedHigh(LPARAM lParam) {
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}

int UnsignedLow(LPARAM lParam) {
    return static_cast<int>(lParam & 0xFFFF);
}

int UnsignedHigh(LPARAM lParam) {
    return static_cast<int>((lParam >> 16) & 0xFFFF);
}

template <class Convert> LPARAM ConvertParam(UINT message, LPARAM lParam, Convert convert) {
    switch (KindOf(message)) {
    case ParamKind::Point:
        return PackPoint(convert(SignedLow(lParam)), convert(SignedHigh(lParam)));
    case ParamKind::Size:
        return PackPoint(convert(UnsignedLow(lParam)), convert(UnsignedHigh(lParam)));
    default:
        return lParam;
    }
}

} // namespace

double SystemScale() {
    static const double scale = [] {
        const HDC screen = ::GetDC(nullptr);
        const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
        if (screen != nullptr) {
            ::ReleaseDC(nullptr, screen);
        }
        return dpi > 0 ? dpi / 96.0 : 1.0;
    }();
    return scale;
}

::RECT ToDeviceRect(const kit::RECT& units, double scale) {
    return {ToDevice(units.left, scale), ToDevice(units.top, scale), ToDevice(units.right, scale),
            ToDevice(units.bottom, scale)};
}

kit::RECT ToUnitsRect(const ::RECT& pixels, double scale) {
    return {ToUnits(pixels.left, scale), ToUnits(pixels.top, scale), ToUnits(pixels.right, scale),
            ToUnits(pixels.bottom, scale)};
}

kit::RECT CoveringUnits(const ::RECT& pixels, double scale) {
    return {static_cast<std::int32_t>(std::floor(pixels.left / scale)),
            static_cast<std::int32_t>(std::floor(pixels.top / scale)),
            static_cast<std::int32_t>(std::ceil(pixels.right / scale)),
            static_cast<std::int32_t>(std::ceil(pixels.bottom / scale))};
}

LPARAM ToKitParam(UINT message, LPARAM lParam, double scale) {
    if (scale == 1.0) {
        return lParam;
    }
    return ConvertParam(message, lParam, [scale](int pixels) { return ToUnits(pixels, scale); });
}

LPARAM ToDeviceParam(UINT message, LPARAM lParam, double scale) {
    if (scale == 1.0) {
        return lParam;
    }
    return ConvertParam(message, lParam, [scale](int units) { return ToDevice(units, scale); });
}

} // namespace win32platform
