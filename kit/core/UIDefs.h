// Flags, events and notifications shared by the kit's controls and paint manager.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/string/CDuiString.h"

#include <algorithm>

namespace kit {

class CControlUI;

// Text layout flags.
#ifndef DT_LEFT
enum : UINT {
    DT_LEFT = 0x0,
    DT_TOP = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_SINGLELINE = 0x20,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};
#endif

// Button states.
enum : UINT {
    UISTATE_FOCUSED = 0x01,
    UISTATE_SELECTED = 0x02,
    UISTATE_DISABLED = 0x04,
    UISTATE_HOT = 0x08,
    UISTATE_PUSHED = 0x10,
    UISTATE_CAPTURED = 0x40,
};

enum UIEVENT {
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_SETCURSOR,
};

// Mouse pointer shapes a control may ask for.
enum class Cursor { Arrow, Hand };

struct TEventUI {
    UIEVENT Type = UIEVENT_MOUSEMOVE;
    CControlUI* pSender = nullptr;
    POINT ptMouse;
};

struct TNotifyUI {
    CDuiString sType;
    CControlUI* pSender = nullptr;
    POINT ptMouse;
};

// Receives the notifications of a window's controls ("click", ...).
class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

inline bool IsRectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

inline bool PtInRect(const RECT& r, POINT pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

inline RECT IntersectRect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsRectEmpty(r)) {
        return {};
    }
    return r;
}

} // namespace kit
