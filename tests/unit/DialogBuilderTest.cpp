/*
 * Builds windows from skin files and from inline XML, lays them out at chosen client sizes, and
 * checks the control rectangles, window attributes, warnings and errors that result. The Window
 * fixture keeps a paint manager and its builder together: Load fills the manager, LayOut gives it
 * a client size, and Pos then reads a control's rectangle by name. Tests that change a control
 * afterwards call UpdateLayout before they read positions again. Exact coordinates of the shipped
 * skins are pinned here, so moving a control in those files means changing these numbers too.
 */
#include "kit/builder/WindowLayout.h"
#include "kit/control/CButtonUI.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/core/CPaintManagerUI.h"
#include "support/SkinFiles.h"

#include <gtest/gtest.h>

using kit::RECT;
using kit::SIZE;

namespace {

// A window's paint manager with a layout attached and laid out at a client size.
struct Window {
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;

    bool Load(const std::vector<std::uint8_t>& xml) {
        return kit::LoadLayout(manager, xml, builder);
    }
    void LayOut(int cx, int cy) { kit::LayOut(manager, {cx, cy}); }
    // A name that is not found gives a rectangle of -1s, which no test expects, so a renamed
    // control shows up as a failed comparison and not as a null dereference.
    RECT Pos(std::u16string_view name) const {
        const kit::CControlUI* control = manager.FindControl(name);
        return control != nullptr ? control->GetPos() : RECT{-1, -1, -1, -1};
    }
};

} // namespace

TEST(DialogBuilder, PlayWindowGeometryHoldsAtAnyWidth) {
    Window window;
    ASSERT_TRUE(window.Load(ReadSkinFile("playGameWindow.xml"))) << window.builder.GetLastError();
    // The left group keeps fixed coordinates while the buttons follow the right edge. 465 is the
    // narrowest width where both fit: the refresh button starts at 465 - 135 = 330, exactly where
    // the title label ends.
    for (const SIZE client : {SIZE{1286, 768}, SIZE{1920, 1050}, SIZE{465, 300}, SIZE{637, 523}}) {
        const int W = client.cx;
        const int H = client.cy;
        window.LayOut(W, H);
        const std::string at = std::to_string(W) + "x" + std::to_string(H);
        EXPECT_EQ(window.Pos(u"logo"), (RECT{10, 9, 26, 25})) << at;
        EXPECT_EQ(window.Pos(u"titelLabel"), (RECT{30, 0, 330, 32})) << at;
        EXPECT_EQ(window.Pos(u"refreshbtn"), (RECT{W - 135, 0, W - 108, 27})) << at;
        EXPECT_EQ(window.Pos(u"minbtn"), (RECT{W - 108, 0, W - 81, 27})) << at;
        EXPECT_EQ(window.Pos(u"restorebtn"), (RECT{W - 81, 0, W - 54, 27})) << at;
        EXPECT_EQ(window.Pos(u"closebtn"), (RECT{W - 54, 0, W - 27, 27})) << at;
        EXPECT_EQ(window.Pos(u"WebBrowser"), (RECT{2, 32, W - 2, H - 2})) << at;
        // The title bar is reached by climbing three parents from the logo, so adding or removing
        // a nesting level in the skin changes which control is checked here.
        const kit::CControlUI* titleBar =
            window.manager.FindControl(u"logo")->GetParent()->GetParent()->GetParent();
        EXPECT_EQ(titleBar->GetPos(), (RECT{0, 0, W, 32})) << at;
    }
}

TEST(DialogBuilder, PlayWindowRestoreAndMaximiseShareOneSpot) {
    Window window;
    ASSERT_TRUE(window.Load(ReadSkinFile("playGameWindow.xml")));
    window.LayOut(1286, 768);
    auto* restore = window.manager.FindControl(u"restorebtn");
    auto* maximise = window.manager.FindControl(u"maxbtn");
    EXPECT_TRUE(restore->IsVisible());
    EXPECT_FALSE(maximise->IsVisible());
    // A hidden button takes no room, so swapping the two visibilities puts maximise at 1205 to
    // 1232, where restore was, and leaves close at 1232 to 1259. The new rectangles exist only
    // once UpdateLayout has run.
    restore->SetVisible(false);
    maximise->SetVisible(true);
    window.manager.UpdateLayout();
    EXPECT_EQ(maximise->GetPos(), (RECT{1286 - 81, 0, 1286 - 54, 27}));
    EXPECT_EQ(window.Pos(u"closebtn"), (RECT{1286 - 54, 0, 1286 - 27, 27}));
}

TEST(DialogBuilder, NarrowPlayWindowKeepsItsGroupsAndRunsPastTheEdge) {
    Window window;
    ASSERT_TRUE(window.Load(ReadSkinFile("playGameWindow.xml")));
    // At 400 the button group would start at 265, inside the title label that ends at 330. It is
    // pushed to 330 instead, and with three 27-pixel buttons before it, close lands at 330 + 81 =
    // 411 and ends at 438, beyond the client area.
    window.LayOut(400, 300);
    EXPECT_EQ(window.Pos(u"titelLabel"), (RECT{30, 0, 330, 32}));
    EXPECT_EQ(window.Pos(u"refreshbtn"), (RECT{330, 0, 357, 27}));
    EXPECT_EQ(window.Pos(u"closebtn"), (RECT{411, 0, 438, 27}));
}

TEST(DialogBuilder, WindowAttributesAndFontsAreRead) {
    Window play;
    ASSERT_TRUE(play.Load(ReadSkinFile("playGameWindow.xml")));
    EXPECT_EQ(play.manager.GetInitSize(), (SIZE{637, 523}));
    EXPECT_EQ(play.manager.GetSizeBox(), (RECT{4, 4, 6, 6}));
    EXPECT_EQ(play.manager.GetCaptionRect(), (RECT{0, 0, 0, 98}));
    EXPECT_EQ(play.manager.GetRoundCorner(), (SIZE{5, 5}));
    EXPECT_FALSE(play.manager.IsLayered());
    ASSERT_EQ(play.manager.GetFontCount(), 1);
    EXPECT_EQ(play.manager.GetFont(0)->sFontName, u"新宋体");
    EXPECT_EQ(play.manager.GetFont(0)->iSize, 15);
    EXPECT_TRUE(play.manager.GetFont(0)->bBold);
    EXPECT_FALSE(play.manager.GetFont(0)->bItalic);
    // Unknown attributes and elements do not fail a load, they only add warnings, so an empty list
    // is what shows that the builder understood the whole skin.
    EXPECT_TRUE(play.builder.GetWarnings().empty());

    Window login;
    ASSERT_TRUE(login.Load(ReadSkinFile("login.xml")));
    EXPECT_TRUE(login.manager.IsLayered());
    EXPECT_EQ(login.manager.GetInitSize(), SIZE{});
    EXPECT_TRUE(login.builder.GetWarnings().empty());

    Window web;
    ASSERT_TRUE(web.Load(ReadSkinFile("loginWebWnd.xml")));
    EXPECT_EQ(web.manager.GetCaptionRect(), (RECT{0, 0, 0, 98}));
    web.LayOut(576, 355);
    EXPECT_EQ(web.Pos(u"WebBrowser"), (RECT{0, 0, 576, 355}));
    // The cast gives null both for a missing control and for one of another class, so the single
    // assertion below covers either case.
    auto* browser = dynamic_cast<kit::CWebBrowserUI*>(web.manager.FindControl(u"WebBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetClsid(), u"{8856F961-340A-11D0-A96B-00C04FD705A2}");
    EXPECT_TRUE(browser->IsAutoNavigation());
    EXPECT_TRUE(browser->IsDelayCreate());
}

TEST(DialogBuilder, LoginButtonsFloatAtTheTopLeftUntilPlaced) {
    Window window;
    ASSERT_TRUE(window.Load(ReadSkinFile("login.xml")));
    window.LayOut(997, 595);
    EXPECT_EQ(window.Pos(u"ContainerUI1"), (RECT{0, 0, 997, 595}));
    EXPECT_EQ(window.Pos(u"VerticalLayoutUI1"), (RECT{0, 0, 997, 595}));
    // Before placement the floating buttons sit at the origin, and only their own sizes tell them
    // apart: 8 by 8 for two of them, nothing at all for close.
    EXPECT_EQ(window.Pos(u"minbtn"), (RECT{0, 0, 8, 8}));
    EXPECT_EQ(window.Pos(u"closebtn"), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(window.Pos(u"gwbtn"), (RECT{0, 0, 8, 8}));

    // As the login window does it: float, offset and size from a configuration rectangle.
    auto* close = window.manager.FindControl(u"closebtn");
    EXPECT_TRUE(close->IsFloat());
    // Offset and size are set separately and combined by the next layout: 820 + 50 = 870 and 128 +
    // 42 = 170.
    close->SetFixedXY({820, 128});
    close->SetFixedWidth(50);
    close->SetFixedHeight(42);
    window.manager.UpdateLayout();
    EXPECT_EQ(close->GetPos(), (RECT{820, 128, 870, 170}))
        << "maxwidth 28 does not hold a floating control";

    auto* gw = window.manager.FindControl(u"gwbtn");
    gw->SetFixedWidth(-120); // an inverted rectangle's width is ignored
    window.manager.UpdateLayout();
    EXPECT_EQ(gw->GetPos(), (RECT{0, 0, 8, 8}));
    auto* button = dynamic_cast<kit::CButtonUI*>(close);
    EXPECT_EQ(button->GetNormalImage(), u"file='close_n.png'");
    // Masking with DT_CENTER keeps the check independent of the other style bits the button
    // carries.
    EXPECT_EQ(button->GetTextStyle() & kit::DT_CENTER, kit::DT_CENTER);
}

TEST(DialogBuilder, AttributesApplyInDocumentOrderAfterTheChildren) {
    Window window;
    ASSERT_TRUE(window.Load(Bytes(R"(<Window><HorizontalLayout>
        <Button name="a" pos="0,0,0,0" width="8" height="8"/>
        <Button name="b" width="8" height="8" pos="5,6,25,36"/>
        <Button name="c" pos="-30,-20,-10,-5" float="true"/>
        <Button name="d" visible="false" width="50"/>
        <Button name="e" width="-3" BKTRANS="x"/>
        <Bogus name="f"><Button name="g"/></Bogus>
        <Label name="h" textcolor="#00FFFBF0" disabledtextcolor="#FFA7A6AA" align="  middle center "/>
      </HorizontalLayout></Window>)")));
    window.LayOut(200, 100);
    // Button a gives pos before width and height, so the later 8 by 8 replaces the empty size from
    // pos. Button b gives them the other way round and takes 25 - 5 = 20 by 36 - 6 = 30 from pos,
    // placed directly after a at 8.
    EXPECT_EQ(window.Pos(u"a"), (RECT{0, 0, 8, 8}));
    EXPECT_EQ(window.Pos(u"b"), (RECT{8, 0, 28, 30}))
        << "pos given last wins; non-floating ignores its offset";
    // Negative coordinates of a floating control count from the right and bottom edges: 200 - 30 =
    // 170, 100 - 20 = 80, 200 - 10 = 190 and 100 - 5 = 95.
    EXPECT_EQ(window.Pos(u"c"), (RECT{170, 80, 190, 95}));
    EXPECT_EQ(window.manager.FindControl(u"f"), nullptr);
    EXPECT_EQ(window.manager.FindControl(u"g"), nullptr);
    // Control names are matched with their case, so "A" does not find "a".
    EXPECT_EQ(window.manager.FindControl(u"A"), nullptr);
    const auto* label = dynamic_cast<kit::CLabelUI*>(window.manager.FindControl(u"h"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTextColor(), 0x00FFFBF0u);
    EXPECT_EQ(label->GetTextStyle() & (kit::DT_CENTER | kit::DT_RIGHT), kit::DT_CENTER);
    // e is flexible: 200 - 8 - 20 = 172 left for it and h.
    EXPECT_EQ(window.Pos(u"e"), (RECT{28, 0, 114, 100}));

    const auto& warnings = window.builder.GetWarnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].message, "unknown attribute \"BKTRANS\" of <Button>");
    // Lines count from 1 at the Window tag, since the raw string starts with it; e stands on the
    // sixth.
    EXPECT_EQ(warnings[0].line, 6);
    EXPECT_EQ(warnings[1].message, "unknown element <Bogus> skipped with its children");
}

TEST(DialogBuilder, BooleansAreTrueOnlyInLowerCase) {
    Window window;
    // The upper-case text reads as false and does not make the load fail.
    ASSERT_TRUE(window.Load(Bytes(R"(<Window bktrans="TRUE"><Container/></Window>)")));
    EXPECT_FALSE(window.manager.IsLayered());
}

TEST(DialogBuilder, OnlyTheFirstControlElementBecomesTheRoot) {
    Window window;
    // The font and the unknown element come first but cannot be the root; the label can, and the
    // button after it is dropped.
    ASSERT_TRUE(window.Load(Bytes(
        R"(<Window><Font size="9"/><Nope/><Label name="first"/><Button name="second"/></Window>)")));
    EXPECT_EQ(window.manager.GetRoot()->GetName(), u"first");
    EXPECT_EQ(window.manager.FindControl(u"second"), nullptr);
    EXPECT_EQ(window.manager.GetFontCount(), 0) << "a font without a name adds nothing";
}

TEST(DialogBuilder, RefusesLayoutsItCannotBuild) {
    struct Case {
        std::string xml;
        std::string error;
    };
    std::string deep;
    // Each opening tag gets its closing tag, so the document is well formed and only its depth,
    // 300 against a limit of 256, can be the reason for refusal.
    for (int i = 0; i < 300; ++i) {
        deep += "<Container>";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</Container>";
    }
    const Case cases[] = {
        {"", "empty"},
        {"<Window>", "not closed"},
        {"<Window size='1,2'><Container/></Window>", "not in double quotes"},
        {"<Window><Font name=\"x\"/></Window>", "no control element"},
        {"<Window><Unknown><Button/></Unknown></Window>", "no control element"},
        {"<Window>" + deep + "</Window>", "deeper than 256"},
        {std::string(kit::CMarkup::kMaxDocumentBytes + 1, ' '), "larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        // A new window for each case keeps an earlier error text from satisfying a later check.
        Window window;
        // Only the first 60 characters are printed, because one case is over 4 MiB of blanks.
        EXPECT_FALSE(window.Load(Bytes(c.xml))) << c.xml.substr(0, 60);
        EXPECT_NE(window.builder.GetLastError().find(c.error), std::string::npos)
            << c.xml.substr(0, 60) << " gave: " << window.builder.GetLastError();
    }
}
