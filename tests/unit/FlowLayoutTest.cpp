/*
 * Checks how child rectangles are computed from a box and a list of layout items, without any
 * window or control. The two helpers size the output to the items and run one layout pass,
 * horizontal or vertical, whose rectangles are then compared with figures worked out by hand.
 * Fixed children take their size first, flexible ones divide what is left, and the limits of an
 * item are applied to either kind. Floating children are placed on their own from the parent
 * rectangle and stay out of that sharing.
 */
#include "kit/layout/FlowLayout.h"

#include <gtest/gtest.h>

#include <vector>

using kit::LayoutItem;
using kit::RECT;

namespace {

// A zero in either direction means no fixed size there: Fixed(0, 32) in a vertical layout is 32
// high and as wide as the box.
LayoutItem Fixed(int cx, int cy = 0) {
    LayoutItem item;
    item.fixed = {cx, cy};
    return item;
}

LayoutItem Flexible() {
    return {};
}

std::vector<RECT> Horizontal(const RECT& box, const std::vector<LayoutItem>& items) {
    std::vector<RECT> out(items.size());
    kit::LayOutHorizontal(box, items, out);
    return out;
}

std::vector<RECT> Vertical(const RECT& box, const std::vector<LayoutItem>& items) {
    std::vector<RECT> out(items.size());
    kit::LayOutVertical(box, items, out);
    return out;
}

} // namespace

TEST(FlowLayout, HorizontalSharesTheLeftoverAndGivesTheRemainderToTheLastFlexibleChild) {
    struct Case {
        const char* name;
        int width;
        std::vector<LayoutItem> items;
        std::vector<int> lefts;
        std::vector<int> rights;
    };
    LayoutItem hidden = Fixed(50);
    hidden.visible = false;
    LayoutItem capped = Flexible();
    capped.maximum.cx = 10;
    LayoutItem atLeast = Flexible();
    atLeast.minimum.cx = 40;
    LayoutItem held = Fixed(100);
    held.maximum.cx = 60;
    LayoutItem raised = Fixed(5);
    raised.minimum.cx = 20;
    // In the title bar row 1286 - 330 - 135 leaves 821, so the middle child ends at 330 + 821 =
    // 1151. Three equal shares of 100 are 33, 33 and 34. With limits, two shares of 100 would be
    // 50 each; the capped one stays at 10 and the last takes the other 90. Likewise a share of 25
    // is raised to 40 and leaves 10.
    const Case cases[] = {
        {"title bar",
         1286,
         {Fixed(330), Flexible(), Fixed(135)},
         {0, 330, 1151},
         {330, 1151, 1286}},
        {"exactly full", 465, {Fixed(330), Flexible(), Fixed(135)}, {0, 330, 330}, {330, 330, 465}},
        {"overflow runs past the edge",
         400,
         {Fixed(330), Flexible(), Fixed(135)},
         {0, 330, 330},
         {330, 330, 465}},
        {"equal whole-pixel shares",
         100,
         {Flexible(), Flexible(), Flexible()},
         {0, 33, 66},
         {33, 66, 100}},
        {"hidden child takes no room", 90, {Fixed(30), hidden, Fixed(30)}, {0, 0, 30}, {30, 0, 60}},
        {"share held at its maximum", 100, {capped, Flexible()}, {0, 10}, {10, 100}},
        {"share held at its minimum", 50, {atLeast, Flexible()}, {0, 40}, {40, 50}},
        {"fixed held at its maximum", 200, {held, Flexible()}, {0, 60}, {60, 200}},
        {"fixed raised to its minimum", 200, {raised, Flexible()}, {0, 20}, {20, 200}},
        {"remainder never below zero",
         10,
         {Fixed(30), Flexible(), Flexible()},
         {0, 30, 30},
         {30, 30, 30}},
    };
    for (const auto& c : cases) {
        const auto rects = Horizontal({0, 0, c.width, 32}, c.items);
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            // The table holds only filler for a hidden child; what matters is that its neighbours
            // close up.
            if (!c.items[i].visible) {
                continue;
            }
            EXPECT_EQ(rects[i].left, c.lefts[i]) << c.name << " child " << i;
            EXPECT_EQ(rects[i].right, c.rights[i]) << c.name << " child " << i;
        }
    }
}

TEST(FlowLayout, HorizontalHeightsAreFixedOrFullAndChildrenSitAtTheTop) {
    LayoutItem capped = Flexible();
    capped.maximum.cy = 20;
    // The box is 32 high, from 5 to 37. The fixed child ends at 5 + 27 = 32 and the capped one at
    // 5 + 20 = 25.
    const auto rects = Horizontal({10, 5, 110, 37}, {Fixed(27, 27), Flexible(), capped});
    EXPECT_EQ(rects[0], (RECT{10, 5, 37, 32}));
    EXPECT_EQ(rects[1].top, 5);
    EXPECT_EQ(rects[1].bottom, 37);
    EXPECT_EQ(rects[2].bottom, 25);
}

TEST(FlowLayout, VerticalStacksTopToBottom) {
    // The flexible child gets 768 - 32 - 2 = 734, so it ends at 32 + 734 = 766.
    const auto rects = Vertical({0, 0, 1286, 768}, {Fixed(0, 32), Flexible(), Fixed(0, 2)});
    EXPECT_EQ(rects[0], (RECT{0, 0, 1286, 32}));
    EXPECT_EQ(rects[1], (RECT{0, 32, 1286, 766}));
    EXPECT_EQ(rects[2], (RECT{0, 766, 1286, 768}));
    const auto narrow = Vertical({0, 0, 16, 32}, {Fixed(0, 9), Fixed(16, 16)});
    EXPECT_EQ(narrow[1], (RECT{0, 9, 16, 25}));
}

TEST(FlowLayout, FloatingChildrenArePlacedByOffsetAndTakeNoRoom) {
    struct Case {
        kit::POINT offset;
        kit::SIZE size;
        RECT expected;
    };
    const RECT parent{100, 50, 1097, 645};
    // A negative offset counts from the far edge, separately for each axis. In the third row left
    // is 1097 - 10 - 30 = 1057 and top is 645 - 20 - 40 = 585; the fourth mixes a right-hand
    // offset with a top one.
    const Case cases[] = {
        {{820, 128}, {50, 42}, {920, 178, 970, 220}},
        {{0, 0}, {0, 0}, {100, 50, 100, 50}},
        {{-10, -20}, {30, 40}, {1057, 585, 1087, 625}},
        {{-1, 5}, {10, 10}, {1086, 55, 1096, 65}},
    };
    for (const auto& c : cases) {
        LayoutItem item;
        item.floating = true;
        item.offset = c.offset;
        item.fixed = c.size;
        item.maximum = {28, 26}; // ignored by floating children
        EXPECT_EQ(kit::FloatingRect(parent, item), c.expected);
    }
    LayoutItem floating = Fixed(500);
    floating.floating = true;
    const auto rects = Horizontal({0, 0, 100, 10}, {floating, Flexible()});
    EXPECT_EQ(rects[1], (RECT{0, 0, 100, 10}));
}
