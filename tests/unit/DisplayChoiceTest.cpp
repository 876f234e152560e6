/*
 * Checks how the display settings found in the environment lead to running on X11, keeping the
 * platform already asked for, or giving up. ChooseDisplay gets them as plain texts, so the rows
 * need no real display. X11 wins even in a Wayland session as long as an X11 display is named, and
 * a message then says so.
 */
#include "platform/posix/DisplayChoice.h"

#include <gtest/gtest.h>

using posixplatform::ChooseDisplay;
using Kind = posixplatform::DisplayChoice::Kind;

TEST(DisplayChoice, X11WhereverItCanBeHad) {
    const struct {
        const char* name;
        posixplatform::DisplayEnvironment environment;
        Kind kind;
        const char* message; // a part of it; "" for none
    } cases[] = {
        {"x11 session", {":0", "", "x11", ""}, Kind::X11, ""},
        {"x11 asked for", {":0", "", "", "xcb"}, Kind::X11, ""},
        {"wayland with xwayland",
         {":0", "wayland-0", "wayland", ""},
         Kind::X11,
         "Wayland session: running on its X11 display :0 (XWayland)"},
        {"wayland socket only", {":1", "wayland-1", "", ""}, Kind::X11, "(XWayland)"},
        {"wayland platform asked for", {":0", "", "", "wayland"}, Kind::X11, "(XWayland)"},
        {"wayland-egl with options", {":0", "", "", "wayland-egl:x=1"}, Kind::X11, "(XWayland)"},
        {"offscreen kept", {"", "", "", "offscreen"}, Kind::AsSet, ""},
        {"vnc kept", {":0", "wayland-0", "wayland", "vnc:size=800x600"}, Kind::AsSet, ""},
        {"no display", {"", "", "", ""}, Kind::None, "set DISPLAY to an X11 display"},
        {"no display, x11 asked for", {"", "", "", "xcb"}, Kind::None, "set DISPLAY"},
        {"wayland without xwayland",
         {"", "wayland-0", "wayland", ""},
         Kind::None,
         "has no X11 display (XWayland)"},
        {"tty session", {"", "", "tty", ""}, Kind::None, "no display to show the launcher on"},
    };
    for (const auto& c : cases) {
        const auto choice = ChooseDisplay(c.environment);
        EXPECT_EQ(choice.kind, c.kind) << c.name;
        // An empty expectation has to be compared for equality, because searching for an empty
        // text would succeed in any message.
        if (*c.message == '\0') {
            EXPECT_EQ(choice.message, "") << c.name;
        } else {
            EXPECT_NE(choice.message.find(c.message), std::string::npos)
                << c.name << ": " << choice.message;
            // Messages that are given must be a single line with the program's name in front,
            // whichever kind was chosen.
            EXPECT_EQ(choice.message.find('\n'), std::string::npos) << c.name;
            EXPECT_TRUE(choice.message.starts_with("microclient: ")) << c.name;
        }
    }
}

TEST(DisplayChoice, AnUnreachableDisplayIsNamed) {
    // The whole text is compared, so the display's name must appear exactly as it was passed in.
    EXPECT_EQ(posixplatform::UnreachableDisplayMessage(":97"),
              "microclient: cannot open the X11 display \":97\": is it running, and may this user "
              "use it (xauth)?");
}
