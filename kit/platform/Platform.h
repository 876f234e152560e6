// Bringing up the platform for a launcher process.
#pragma once

#include "kit/core/WinDefs.h"

#include <functional>
#include <memory>
#include <string_view>

namespace kit {

// Holds the platform's pieces (application object, window system, dialogs, decoders, shell)
// installed into the kit until it goes.
class PlatformSession {
public:
    virtual ~PlatformSession() = default;
    // What to do when the desktop asks the program to end (the session ends, the system shuts
    // down, Ctrl+C in a terminal); without it, the message loop ends.
    virtual void SetTerminationHandler(std::function<void()> handler) = 0;
    // Where a window of this size (in the kit's units) would not fit the screen's work area at
    // the screen's scale, the process starts again at a lower scale where it does, before any
    // window or web page exists. Returns when nothing changes.
    virtual void FitScaleTo(SIZE /*windowSize*/) {}
};

// Starts the platform with a fixed argument list: nothing from the command line reaches it. The
// client's name (its executable's) names the application to the desktop: window class, desktop
// entry. Null, after saying why on standard error, when there is nothing to show windows on.
std::unique_ptr<PlatformSession> StartPlatform(std::string_view clientName);

// A lock named after the client, held while the process runs and never waited on. A second
// process opens the same lock and runs on. Nothing when it cannot be had.
class NamedLock {
public:
    virtual ~NamedLock() = default;
};
std::unique_ptr<NamedLock> OpenNamedLock(std::u16string_view name);

// Web profile number slot (1 and up) of the client called name, held for this process alone: the
// lock, or why there is none (another process holds it, or no lock can be made here).
struct ProfileLockAttempt {
    std::unique_ptr<NamedLock> lock;
    bool heldElsewhere = false;
};
ProfileLockAttempt TryProfileLock(std::u16string_view name, int slot);

} // namespace kit
