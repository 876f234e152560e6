// Entry point of the launcher on Windows: the platform (COM and OLE with it), the executable's own
// resources, and the start-up. The command line and the show flag change nothing.
#include <windows.h>

#include "app/BuildSettings.h"
#include "kit/platform/Platform.h"
#include "platform/win32/Win32ResourceModule.h"
#include "start/Startup.h"

#include <memory>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    const std::unique_ptr<kit::PlatformSession> platform = kit::StartPlatform(ClientIdentity());
    if (!platform) {
        return 1;
    }
    static const win32platform::Win32ResourceModule module(instance);
    return RunClient(*platform, module);
}
