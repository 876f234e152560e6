/*
 * Turns a window shape into requests of the X Shape extension, once for what shows and once for
 * what takes the mouse. Rectangles are narrowed to the protocol's 16-bit fields by clamping. The
 * requests are only queued on Qt's own connection, and their success is not checked.
 */
#include "platform/qt/X11Shape.h"

#include <QGuiApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace qtplatform {
namespace {

// Clamped, as a plain cast would wrap: 40000 becomes 32767, not -25536.
std::int16_t Coordinate(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::uint16_t Extent(std::int32_t value) {
    return static_cast<std::uint16_t>(
        std::clamp<std::int32_t>(value, 0, std::numeric_limits<std::uint16_t>::max()));
}

} // namespace

bool SetX11WindowShape(std::uintptr_t window, const kit::WindowShape& shape) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || window == 0) {
        return false;
    }
    const auto target = static_cast<xcb_window_t>(window);
    // The bounding shape is what shows; the input shape what takes the mouse.
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        // Setting no pixmap as the mask removes the shape, whereas an empty rectangle list would
        // leave nothing visible.
        if (shape.whole) {
            xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, target, 0, 0, XCB_PIXMAP_NONE);
            continue;
        }
        std::vector<xcb_rectangle_t> rectangles;
        rectangles.reserve(shape.rects.size());
        for (const kit::RECT& r : shape.rects) {
            rectangles.push_back({Coordinate(r.left), Coordinate(r.top), Extent(r.right - r.left),
                                  Extent(r.bottom - r.top)});
        }
        // The banded order is a promise to the server: rows sorted downwards, each sorted from
        // left to right.
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED,
                             target, 0, 0, static_cast<std::uint32_t>(rectangles.size()),
                             rectangles.data());
    }
    return true;
}

} // namespace qtplatform
