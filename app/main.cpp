// Entry point of the launcher: configuration, the login window, the run loop, shutdown.
#include "app/BrowserProfile.h"
#include "app/BuildSettings.h"
#include "app/ClientConfig.h"
#include "app/CompiledResources.h"
#include "app/ConfigReader.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Platform.h"
#include "login/CMicroClientLogin.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: %s [--help | --version]\n"
    "Opens the game's login window; after logging in the game opens in its own window.\n"
    "Other arguments are ignored. Diagnostics: QT_LOGGING_RULES=\"microclient.*=true\".\n";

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
    kit::CPaintManagerUI::SetInstance(&module);
    kit::CPaintManagerUI::SetResourceDll(&module);

    kit::CMarkup document;
    LoadConfigResource(document, kConfigResourceId);
    if (!ReadClientConfig(document, *GetClientConfig())) {
        kit::Warn(kit::kConfigDiagnostics, DescribeConfigFailure(document));
    }
    // A player's screen too small for the artwork at its scale gets it whole at a lower one.
    platform->FitScaleTo(GetClientConfig()->loginFrameSize);
    kit::SetBrowserProfileName(GetClientConfig()->clientName);
    const ClaimedProfile profile = ClaimBrowserProfile(GetClientConfig()->clientName.View());
    kit::SetBrowserProfileSlot(profile.slot);
    if (profile.slot == 0) {
        std::fprintf(stderr,
                     "microclient: %d copies of this client run already: this one keeps no "
                     "login after it ends\n",
                     kMaxProfileSlots);
    }

    CMicroClientLogin* login = GetLoginWindow();
    if (login == nullptr) {
        return -1;
    }
    const std::unique_ptr<kit::NamedLock> instance =
        kit::OpenNamedLock(GetClientConfig()->clientName);

    if (login->Create(nullptr, kit::CDuiString(u"wd"), kLoginWindowStyle, 0, 0, 0, 0, 0) ==
        nullptr) {
        // Without a window nothing would ever end the loop: say so and stop.
        std::fprintf(
            stderr,
            "microclient: the login window could not be created (is a display available?)\n");
        return 2;
    }
    // Asked to end by the desktop: as Yes to the exit question, without asking; the login window
    // takes every window with it, and a window that is gone already hears nothing.
    platform->SetTerminationHandler([loginWindow = login->GetHWND()] {
        kit::GetWindowSystem()->PostMessage(loginWindow, kit::WM_CLOSE, 1, 0);
    });
    login->CenterWindow();
    kit::GetWindowSystem()->ShowWindow(login->GetHWND(), kit::SW_SHOWNORMAL);
    kit::CPaintManagerUI::MessageLoop();
    return 0;
}
