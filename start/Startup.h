// The launcher's start-up, the same on every platform: configuration, the login window, the
// instance lock, the run loop. Each platform's entry point starts its platform and calls it.
#pragma once

#include "kit/platform/Platform.h"
#include "kit/resource/ResourceModule.h"

// Runs the client until its login window is gone; the process's exit code.
int RunClient(kit::PlatformSession& platform, const kit::ResourceModule& resources);
