/*
 * Decides, before Qt starts, which display it will use. ChooseQtPlatform gathers the environment,
 * lets posixplatform::ChooseDisplay judge it, and tests the X11 server itself unless the choice is
 * to leave things as set or there is no display. Problems are reported through the kit's
 * diagnostics.
 */
#include "platform/qt/QtDisplayChoice.h"

#include "kit/platform/Diagnostics.h"
#include "platform/posix/DisplayChoice.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace qtplatform {
namespace {

// The display checks speak as the launcher itself: their words go out under its category.
void ReportDisplayProblem(std::string_view message) {
    constexpr std::string_view kSpeaker = "microclient: ";
    // The prefix is cut because the category already names the speaker.
    if (message.starts_with(kSpeaker)) {
        message.remove_prefix(kSpeaker.size());
    }
    kit::Warn(kit::kLauncherDiagnostics, message);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, since a std::string cannot be built from null.
    return value != nullptr ? value : "";
}

// Whether the X11 display answers: Qt would abort the process when it does not.
bool X11Reachable(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns an object even when it fails, and that must be released too.
    xcb_disconnect(connection);
    return reachable;
}

} // namespace

bool ChooseQtPlatform() {
    const posixplatform::DisplayEnvironment environment{
        Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"), Environment("XDG_SESSION_TYPE"),
        Environment("QT_QPA_PLATFORM")};
    const posixplatform::DisplayChoice choice = posixplatform::ChooseDisplay(environment);
    // The environment's own setting stands: no connection is tried and nothing is changed.
    if (choice.kind == posixplatform::DisplayChoice::Kind::AsSet) {
        return true;
    }
    if (choice.kind == posixplatform::DisplayChoice::Kind::None) {
        ReportDisplayProblem(choice.message);
        return false;
    }
    if (!X11Reachable(environment.display)) {
        ReportDisplayProblem(posixplatform::UnreachableDisplayMessage(environment.display));
        return false;
    }
    if (!choice.message.empty()) {
        ReportDisplayProblem(choice.message);
    }
    // The final 1 overwrites a value already there.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

} // namespace qtplatform
