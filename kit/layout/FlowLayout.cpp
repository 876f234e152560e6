/*
 * Turns a box and a list of children into rectangles, with each child's result in the output slot
 * of the same index. Both flow directions share one routine driven by a table of member pointers;
 * it walks the children twice, first to measure and then to place. Hidden and floating children
 * are passed over, so their slots keep what the caller put there. Floating children get their
 * rectangle separately, from their own offset.
 */
#include "kit/layout/FlowLayout.h"

#include <algorithm>
#include <cassert>

namespace kit {
namespace {

int Clamp(int value, int minimum, int maximum) {
    // A maximum below the minimum leaves the minimum in force.
    return std::max(std::min(value, maximum), minimum);
}

// One axis of a flow: "main" is the direction children are stacked in.
using SizeField = int SIZE::*;
using EdgeField = std::int32_t RECT::*;

// Member pointers let one body serve both directions: box.*axis.start reads left through
// kHorizontal and top through kVertical.
struct Axis {
    SizeField size;
    EdgeField start;
    EdgeField end;
    EdgeField crossStart;
    EdgeField crossEnd;
    SizeField crossSize;
};

constexpr Axis kHorizontal{&SIZE::cx,  &RECT::left,   &RECT::right,
                           &RECT::top, &RECT::bottom, &SIZE::cy};
constexpr Axis kVertical{&SIZE::cy,   &RECT::top,   &RECT::bottom,
                         &RECT::left, &RECT::right, &SIZE::cx};

bool InFlow(const LayoutItem& item) {
    return item.visible && !item.floating;
}

void LayOutFlow(const Axis& axis, const RECT& box, std::span<const LayoutItem> items,
                std::span<RECT> out) {
    assert(out.size() >= items.size());
    const int room = box.*axis.end - box.*axis.start;
    const int crossRoom = box.*axis.crossEnd - box.*axis.crossStart;

    // Pass 1: the room that fixed sizes take, and how many children share the rest.
    int fixedTotal = 0;
    int flexible = 0;
    for (const auto& item : items) {
        if (!InFlow(item)) {
            continue;
        }
        if (item.fixed.*axis.size > 0) {
            fixedTotal +=
                Clamp(item.fixed.*axis.size, item.minimum.*axis.size, item.maximum.*axis.size);
        } else {
            ++flexible;
        }
    }
    // Negative when the fixed sizes exceed the box. With room 100, one fixed child of 31 and two
    // flexible ones, leftover is 69 and share is 34; the last child then gets 69 - 34 = 35.
    const int leftover = room - fixedTotal;
    const int share = flexible > 0 ? leftover / flexible : 0;

    // Pass 2: place the children one after another.
    int position = box.*axis.start;
    int remaining = leftover;
    int flexibleSeen = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (!InFlow(item)) {
            continue;
        }
        int length = 0;
        if (item.fixed.*axis.size > 0) {
            // This must be the same clamp as in pass 1, or leftover would not match the room
            // really used.
            length = Clamp(item.fixed.*axis.size, item.minimum.*axis.size, item.maximum.*axis.size);
        } else {
            ++flexibleSeen;
            // The last flexible child also absorbs what limits changed before it. With leftover 90
            // and three flexible children, share is 30; if the first has a maximum of 10, the
            // lengths are 10, 30 and 50.
            const int wanted = flexibleSeen == flexible ? std::max(remaining, 0) : share;
            length = Clamp(std::max(wanted, 0), item.minimum.*axis.size, item.maximum.*axis.size);
            remaining -= length;
        }
        const int crossWanted =
            item.fixed.*axis.crossSize > 0 ? item.fixed.*axis.crossSize : crossRoom;
        const int cross =
            Clamp(crossWanted, item.minimum.*axis.crossSize, item.maximum.*axis.crossSize);

        RECT& r = out[i];
        r.*axis.start = position;
        r.*axis.end = position + length;
        r.*axis.crossStart = box.*axis.crossStart;
        r.*axis.crossEnd = box.*axis.crossStart + cross;
        position += length;
    }
}

} // namespace

void LayOutContainer(const RECT& box, std::span<const LayoutItem> items, std::span<RECT> out) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (InFlow(items[i])) {
            out[i] = box;
        }
    }
}

void LayOutHorizontal(const RECT& box, std::span<const LayoutItem> items, std::span<RECT> out) {
    LayOutFlow(kHorizontal, box, items, out);
}

void LayOutVertical(const RECT& box, std::span<const LayoutItem> items, std::span<RECT> out) {
    LayOutFlow(kVertical, box, items, out);
}

RECT FloatingRect(const RECT& parent, const LayoutItem& item) {
    const int width = item.fixed.cx;
    const int height = item.fixed.cy;
    // A negative offset counts back from the far edge: with parent.right 200, x -10 and width 50,
    // left is 140 and the right edge is 190.
    const int left =
        item.offset.x >= 0 ? parent.left + item.offset.x : parent.right + item.offset.x - width;
    const int top =
        item.offset.y >= 0 ? parent.top + item.offset.y : parent.bottom + item.offset.y - height;
    return {left, top, left + width, top + height};
}

} // namespace kit
