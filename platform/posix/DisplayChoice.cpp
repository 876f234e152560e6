/*
 * Decides from four environment values whether the launcher runs on X11, on a platform set on
 * purpose, or not at all. The Qt platform is looked at first, then whether there is an X11
 * display; signs of Wayland only change the message. Nothing here opens a display or changes the
 * environment.
 */
#include "platform/posix/DisplayChoice.h"

#include <string_view>

namespace posixplatform {
namespace {

// The platform's name without its options ("wayland-egl:foo" is "wayland-egl").
std::string_view PlatformName(std::string_view platform) {
    // Without a colon, find gives npos and substr keeps the whole name.
    return platform.substr(0, platform.find(':'));
}

bool IsWayland(std::string_view platform) {
    return PlatformName(platform).starts_with("wayland");
}

} // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    const std::string_view platform = PlatformName(environment.qtPlatform);
    // An "offscreen" platform returns here, so it needs no DISPLAY; an empty name, "xcb" and the
    // Wayland names go on.
    if (!platform.empty() && platform != "xcb" && !IsWayland(platform)) {
        return {DisplayChoice::Kind::AsSet, {}};
    }
    const bool wayland = !environment.waylandDisplay.empty() ||
                         environment.sessionType == "wayland" || IsWayland(platform);
    if (environment.display.empty()) {
        return {DisplayChoice::Kind::None,
                wayland ? "microclient: this Wayland session has no X11 display (XWayland), which "
                          "the launcher needs to place and shape its windows: turn XWayland on, "
                          "or set DISPLAY to an X11 display"
                        : "microclient: no display to show the launcher on: set DISPLAY to an X11 "
                          "display (for example DISPLAY=:0)"};
    }
    // With DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0" the result is X11 with a note, even if the
    // platform is "xcb".
    if (wayland) {
        return {DisplayChoice::Kind::X11,
                "microclient: Wayland session: running on its X11 display " + environment.display +
                    " (XWayland), where the launcher can place and shape its windows"};
    }
    return {DisplayChoice::Kind::X11, {}};
}

std::string UnreachableDisplayMessage(const std::string& display) {
    return "microclient: cannot open the X11 display \"" + display +
           "\": is it running, and may this user use it (xauth)?";
}

} // namespace posixplatform
