// Entry point of the launcher on Linux: --help and --version without a display, then the platform
// and the start-up.
#include "app/BuildSettings.h"
#include "app/CompiledResources.h"
#include "kit/platform/Platform.h"
#include "start/Startup.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: %s [--help | --version]\n"
    "Opens the game's login window; after logging in the game opens in its own window.\n"
    "Other arguments are ignored. Diagnostics: MICROCLIENT_LOGGING=\"microclient.*\".\n";

} // namespace

int main(int argc, char** argv) {
    // Answered without a display; any other argument changes nothing.
    if (argc > 1 && std::string_view(argv[1]) == "--version") {
        std::printf("%s %s\n", ClientIdentity(), ClientVersion());
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "--help") {
        std::printf(kUsage, ClientIdentity());
        return 0;
    }
    const std::unique_ptr<kit::PlatformSession> platform = kit::StartPlatform(ClientIdentity());
    if (!platform) {
        return 1;
    }
    static const kit::ResourceModule module(CompiledResourceEntries());
    return RunClient(*platform, module);
}
