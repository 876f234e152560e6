// Which display the launcher runs on. It places its windows itself (the login page over the
// artwork) and shapes them (the colour key), which only X11 allows: in a Wayland session it runs
// on the session's X11 server (XWayland).
#pragma once

#include <string>

namespace posixplatform {

// The variables that decide it, as the environment gives them (empty when unset).
struct DisplayEnvironment {
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string sessionType;    // XDG_SESSION_TYPE
    std::string qtPlatform;     // QT_QPA_PLATFORM
};

struct DisplayChoice {
    enum class Kind {
        AsSet, // a platform chosen on purpose that is neither X11 nor Wayland (offscreen, vnc)
        X11,   // X11 on DISPLAY, whatever the session
        None,  // nothing to show the windows on
    };
    Kind kind = Kind::X11;
    // One line for standard error: a note for X11 in a Wayland session, the reason for None.
    std::string message;
};

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

// Why the X11 display could not be opened, as one line for standard error.
std::string UnreachableDisplayMessage(const std::string& display);

} // namespace posixplatform
