// Bringing up the platform for a launcher process.
#pragma once

#include <memory>
#include <string_view>

namespace kit {

// Holds the platform's pieces (application object, window system, dialogs, decoders, shell)
// installed into the kit until it goes.
class PlatformSession {
public:
    virtual ~PlatformSession() = default;
};

// Starts the platform with a fixed argument list: nothing from the command line reaches it.
std::unique_ptr<PlatformSession> StartPlatform();

// A lock named after the client, held while the process runs and never waited on. A second
// process opens the same lock and runs on. Nothing when it cannot be had.
class NamedLock {
public:
    virtual ~NamedLock() = default;
};
std::unique_ptr<NamedLock> OpenNamedLock(std::u16string_view name);

} // namespace kit
