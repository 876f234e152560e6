// Where a layout's children go: pure functions from a box and the children's sizes to rectangles.
#pragma once

#include "kit/core/WinDefs.h"

#include <span>

namespace kit {

// What a layout needs to know of one child.
struct LayoutItem {
    bool visible = true;
    bool floating = false;
    SIZE fixed; // 0: none, the child shares the free room
    SIZE minimum;
    SIZE maximum{9999, 9999};
    POINT offset; // floating children only
};

// Every visible, non-floating child gets the whole box.
void LayOutContainer(const RECT& box, std::span<const LayoutItem> items, std::span<RECT> out);

// Left to right from the box's left edge, no gap: fixed widths first, then the room left over
// in equal whole-pixel shares, the last flexible child taking what remains (never below 0).
// Children run past the right edge when fixed widths exceed the box; nothing shrinks.
void LayOutHorizontal(const RECT& box, std::span<const LayoutItem> items, std::span<RECT> out);

// The same from top to bottom, with heights.
void LayOutVertical(const RECT& box, std::span<const LayoutItem> items, std::span<RECT> out);

// A floating child placed by its offset from the parent's left (or, for a negative x, right)
// and top (or bottom) edge, at its fixed size with no minimum or maximum.
RECT FloatingRect(const RECT& parent, const LayoutItem& item);

} // namespace kit
