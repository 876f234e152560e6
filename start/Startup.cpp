// The launcher's start-up on every platform: configuration, the login window, the run loop.
#include "start/Startup.h"

#include "app/BrowserProfile.h"
#include "app/ClientConfig.h"
#include "app/ConfigReader.h"
#include "app/LauncherPages.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/EngineChoice.h"
#include "login/CMicroClientLogin.h"

#include <memory>
#include <string>

int RunClient(kit::PlatformSession& platform, const kit::ResourceModule& resources) {
    kit::CPaintManagerUI::SetInstance(&resources);
    kit::CPaintManagerUI::SetResourceDll(&resources);
    static LauncherPages pages;
    kit::SetOwnPages(&pages);

    kit::CMarkup document;
    LoadConfigResource(document, kConfigResourceId);
    if (!ReadClientConfig(document, *GetClientConfig())) {
        kit::Warn(kit::kConfigDiagnostics, DescribeConfigFailure(document));
    }
    // A player's screen too small for the artwork at its scale gets it whole at a lower one.
    platform.FitScaleTo(GetClientConfig()->loginFrameSize);
    kit::SetBrowserProfileName(GetClientConfig()->clientName);
    const auto engine = kit::ParseBrowserEngineChoice(GetClientConfig()->webEngine.View());
    if (!engine) {
        kit::Warn(kit::kConfigDiagnostics,
                  "webEngine \"" + GetClientConfig()->webEngine.ToUtf8() +
                      "\" is none of auto, webview2, webbrowser: the engine is chosen as for auto");
    }
    kit::SetBrowserEngineChoice(engine.value_or(kit::BrowserEngineChoice::Automatic));
    const ClaimedProfile profile = ClaimBrowserProfile(GetClientConfig()->clientName.View());
    kit::SetBrowserProfileSlot(profile.slot);
    if (profile.slot == 0) {
        kit::Warn(kit::kLauncherDiagnostics, std::to_string(kMaxProfileSlots) +
                                                 " copies of this client run already: this one "
                                                 "keeps no login after it ends");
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
        kit::Warn(kit::kLauncherDiagnostics,
                  "the login window could not be created (is a display available?)");
        return 2;
    }
    // Asked to end by the desktop: as Yes to the exit question, without asking; the login window
    // takes every window with it, and a window that is gone already hears nothing.
    platform.SetTerminationHandler([loginWindow = login->GetHWND()] {
        kit::GetWindowSystem()->PostMessage(loginWindow, kit::WM_CLOSE, 1, 0);
    });
    login->CenterWindow();
    kit::GetWindowSystem()->ShowWindow(login->GetHWND(), kit::SW_SHOWNORMAL);
    kit::CPaintManagerUI::MessageLoop();
    return 0;
}
