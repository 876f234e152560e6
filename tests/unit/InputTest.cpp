/*
 * Feeds made-up mouse events to a paint manager whose skin comes from an XML string, then checks
 * which buttons report a click, which state bits they carry and which control a point finds.
 * Loading the skin also connects the log, so it comes first; clicks then travel from the manager
 * through Notify into a list of control names, in the order they occurred. The hit-test and
 * rounded-region tests need no skin and pass plain numbers to free functions.
 */
#include "kit/builder/WindowLayout.h"
#include "kit/control/CButtonUI.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/window/HitTest.h"
#include "support/SkinFiles.h"

#include <gtest/gtest.h>

using kit::POINT;
using kit::RECT;

namespace {

struct ClickLog final : kit::INotifyUI {
    void Notify(kit::TNotifyUI& msg) override {
        if (msg.sType == u"click") {
            clicked.push_back(msg.pSender->GetName().ToUtf8());
        }
    }
    std::vector<std::string> clicked;
};

class InputTest : public testing::Test {
protected:
    void Load(std::string_view xml, int cx, int cy) {
        kit::CDialogBuilder builder;
        ASSERT_TRUE(kit::LoadLayout(manager, Bytes(xml), {cx, cy}, builder))
            << builder.GetLastError();
        manager.AddNotifier(&log);
    }
    // Sends a move ahead of both button events, so the manager has been told the position before
    // the press and again before the release.
    void Click(POINT down, POINT up) {
        manager.OnMouseMove(down);
        manager.OnLButtonDown(down);
        manager.OnMouseMove(up);
        manager.OnLButtonUp(up);
    }
    kit::CButtonUI* Button(std::u16string_view name) {
        return dynamic_cast<kit::CButtonUI*>(manager.FindControl(name));
    }

    kit::CPaintManagerUI manager;
    ClickLog log;
};

// In a 100 by 10 window, one takes x 0 to 9 and two takes x 10 to 19, because the hidden button
// gets no width. The last button floats with zero size on the corner of the first.
constexpr std::string_view kRow = R"(<Window><HorizontalLayout>
    <Button name="one" width="10" height="10"/>
    <Button name="hidden" width="10" height="10" visible="false"/>
    <Button name="two" width="10" height="10"/>
    <Button name="none" pos="0,0,0,0" float="true"/>
  </HorizontalLayout></Window>)";

} // namespace

TEST_F(InputTest, ReleaseOverTheButtonClicksItReleaseElsewhereDoesNot) {
    Load(kRow, 100, 10);
    Click({5, 5}, {6, 6});
    Click({5, 5}, {50, 5});
    Click({15, 5}, {15, 5});
    // Pressed on two but released on one: neither gets a click.
    Click({15, 5}, {5, 5});
    EXPECT_EQ(log.clicked, (std::vector<std::string>{"one", "two"}));
}

TEST_F(InputTest, ButtonStatesFollowThePointer) {
    Load(kRow, 100, 10);
    auto* one = Button(u"one");
    manager.OnMouseMove({5, 5});
    EXPECT_EQ(one->GetButtonState() & (kit::UISTATE_HOT | kit::UISTATE_PUSHED), kit::UISTATE_HOT);
    EXPECT_EQ(manager.GetCursor(), kit::Cursor::Hand);
    manager.OnLButtonDown({5, 5});
    EXPECT_NE(one->GetButtonState() & kit::UISTATE_PUSHED, 0u);
    // Dragging off clears the pushed bit while the mouse button is still held; moving back sets it
    // again without a second press, so the pressed control must be remembered until the release.
    manager.OnMouseMove({50, 5});
    EXPECT_EQ(one->GetButtonState() & (kit::UISTATE_HOT | kit::UISTATE_PUSHED), 0u);
    manager.OnMouseMove({5, 5});
    EXPECT_NE(one->GetButtonState() & kit::UISTATE_PUSHED, 0u);
    manager.OnLButtonUp({5, 5});
    EXPECT_EQ(one->GetButtonState() & kit::UISTATE_PUSHED, 0u);
    manager.OnMouseLeave();
    EXPECT_EQ(one->GetButtonState(), 0u);
    EXPECT_EQ(manager.GetCursor(), kit::Cursor::Arrow);
}

TEST_F(InputTest, HiddenAndZeroSizedButtonsAreNeverHit) {
    Load(kRow, 100, 10);
    manager.UpdateLayout();
    EXPECT_EQ(manager.FindControl(POINT{15, 5})->GetName(), u"two")
        << "the hidden button leaves no gap";
    // The zero-sized button sits at this very point and comes last in the XML, yet the first
    // button is found.
    EXPECT_EQ(manager.FindControl(POINT{0, 0})->GetName(), u"one");
    // With one hidden, two moves to x 0 to 9 and covers the point at x 5; since two ignores the
    // mouse, the search falls through to the layout behind it.
    Button(u"one")->SetVisible(false);
    Button(u"two")->SetMouseEnabled(false);
    manager.UpdateLayout();
    EXPECT_EQ(manager.FindControl(POINT{5, 5})->GetClass(), u"HorizontalLayoutUI");
}

TEST_F(InputTest, DisabledButtonsDoNotClick) {
    Load(kRow, 100, 10);
    Button(u"one")->SetEnabled(false);
    Click({5, 5}, {5, 5});
    EXPECT_TRUE(log.clicked.empty());
}

TEST(HitTest, ResizeMarginsThenCaptionThenClient) {
    kit::CControlUI plain;
    kit::CButtonUI button;
    const kit::SIZE client{1286, 768};
    // Margins in the order left, top, right, bottom. The right one starts past 1286 - 6 = 1280, so
    // x 1280 is still the top edge and 1281 the corner; likewise y 762 is client and y 763 bottom.
    const RECT sizeBox{4, 4, 6, 6};
    const RECT caption{0, 0, 0, 98};
    struct Case {
        POINT pt;
        // Matters inside the caption band only: a plain control there gives caption, a button or
        // null gives client.
        const kit::CControlUI* under;
        // Turns the resize margins off, so the point 2,2 counts as caption.
        bool maximised;
        int expected;
    };
    const Case cases[] = {
        {{2, 2}, &plain, false, kit::HTTOPLEFT},
        {{600, 2}, &button, false, kit::HTTOP},
        {{1281, 2}, &plain, false, kit::HTTOPRIGHT},
        {{1280, 2}, &plain, false, kit::HTTOP},
        {{2, 765}, &plain, false, kit::HTBOTTOMLEFT},
        {{600, 763}, &plain, false, kit::HTBOTTOM},
        {{600, 762}, &plain, false, kit::HTCLIENT},
        {{1285, 767}, &plain, false, kit::HTBOTTOMRIGHT},
        {{3, 300}, &plain, false, kit::HTLEFT},
        {{1283, 300}, &plain, false, kit::HTRIGHT},
        {{600, 50}, &plain, false, kit::HTCAPTION},
        {{600, 50}, &button, false, kit::HTCLIENT},
        {{600, 97}, &plain, false, kit::HTCAPTION},
        {{600, 98}, &plain, false, kit::HTCLIENT},
        {{600, 50}, nullptr, false, kit::HTCLIENT},
        {{2, 2}, &plain, true, kit::HTCAPTION},
        {{3, 50}, &plain, true, kit::HTCAPTION},
        {{3, 300}, &plain, true, kit::HTCLIENT},
        {{1285, 767}, &plain, true, kit::HTCLIENT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::HitTest(c.pt, client, sizeBox, caption, c.under, c.maximised), c.expected)
            << c.pt.x << "," << c.pt.y << (c.maximised ? " maximised" : "");
    }
}

TEST(HitTest, CaptionBandStopsShortOfItsRightMargin) {
    kit::CControlUI plain;
    // The right value is a margin, not a coordinate: the band ends before 100 - 20 = 80, so 79 is
    // its last column.
    const RECT caption{10, 0, 20, 997};
    EXPECT_EQ(kit::HitTest({9, 5}, {100, 50}, {}, caption, &plain, false), kit::HTCLIENT);
    EXPECT_EQ(kit::HitTest({10, 5}, {100, 50}, {}, caption, &plain, false), kit::HTCAPTION);
    EXPECT_EQ(kit::HitTest({79, 5}, {100, 50}, {}, caption, &plain, false), kit::HTCAPTION);
    EXPECT_EQ(kit::HitTest({80, 5}, {100, 50}, {}, caption, &plain, false), kit::HTCLIENT);
}

TEST(RoundCorners, CornersAreCutAndTheMiddleIsWhole) {
    // The region comes out one pixel larger than the size passed, 101 by 51, with right and bottom
    // exclusive.
    const auto bands = kit::RoundRectRegion(100, 50, 5, 5);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().top, 0);
    EXPECT_GT(bands.front().left, 0) << "the top-left pixel is outside";
    EXPECT_EQ(bands.back().bottom, 51);
    bool middleWhole = false;
    for (const auto& band : bands) {
        if (band.top <= 25 && band.bottom > 25) {
            middleWhole = band.left == 0 && band.right == 101;
        }
    }
    EXPECT_TRUE(middleWhole);
    const auto square = kit::RoundRectRegion(10, 10, 0, 0);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0], (RECT{0, 0, 11, 11}));
    EXPECT_TRUE(kit::RoundRectRegion(-5, 10, 5, 5).empty());
}
