/*
 * Speaks to the X server directly for what is set on native windows here: shape, owner and taskbar
 * state. Everything goes over Qt's own connection, which is null on other platforms, and each
 * function then does nothing or returns false. Shape and owner changes stay in the output buffer
 * until something flushes it, which lets a caller group several and end with FlushX11. The taskbar
 * request flushes by itself.
 */
#include "platform/qt/X11Window.h"

#include <QGuiApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace qtplatform {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits for the server's reply, so each call costs a round trip. The name is created if the server
// lacks it, and a failed request gives XCB_ATOM_NONE. The reply is allocated by xcb and freed
// here.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::int16_t Coordinate(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// Negative sizes become 0 and large ones stop at 65535, where a cast would turn -1 into 65535.
std::uint16_t Extent(std::int32_t value) {
    return static_cast<std::uint16_t>(
        std::clamp<std::int32_t>(value, 0, std::numeric_limits<std::uint16_t>::max()));
}

} // namespace

void FlushX11() {
    if (xcb_connection_t* connection = Connection()) {
        xcb_flush(connection);
    }
}

bool SetX11WindowShape(std::uintptr_t window, const kit::WindowShape& shape) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == 0) {
        return false;
    }
    const auto target = static_cast<xcb_window_t>(window);
    // The bounding shape is what shows; the input shape what takes the mouse.
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        // Whole is not the same as having no rectangles: the first removes the shape, the second
        // hides the window and lets the mouse through.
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
        // The server may rely on the YX-banded order without checking, so the shape's rectangles
        // must already come sorted by row and then by left edge.
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED,
                             target, 0, 0, static_cast<std::uint32_t>(rectangles.size()),
                             rectangles.data());
    }
    return true;
}

void SetX11TransientFor(std::uintptr_t window, std::uintptr_t owner) {
    if (xcb_connection_t* connection = Connection()) {
        const auto ownerWindow = static_cast<xcb_window_t>(owner);
        // One 32-bit item, the owner's window id, replaces any owner set before.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerWindow);
    }
}

void SkipX11TaskbarAndPager(std::uintptr_t window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    const xcb_atom_t states[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
    // One failed atom gives up the whole request, so the window never gets just half of it.
    if (property == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE) {
        return;
    }
    const auto target = static_cast<xcb_window_t>(window);
    // A window manager reads this property when the window is mapped; for a window already mapped
    // it expects the message below instead. Doing both covers either state.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, property, XCB_ATOM_ATOM, 32, 2,
                        states);
    constexpr std::uint32_t kAddState = 1;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = target;
    request.type = property;
    // The action comes first, then the two states it applies to; one message can carry two.
    request.data.data32[0] = kAddState;
    request.data.data32[1] = states[0];
    request.data.data32[2] = states[1];
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen != nullptr) {
        // Sent to the root window with these masks, as that is where the window manager listens
        // for such requests.
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    }
    xcb_flush(connection);
}

} // namespace qtplatform
