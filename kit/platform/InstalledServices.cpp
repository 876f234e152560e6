#include "kit/platform/InstalledServices.h"

#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/Module.h"
#include "kit/platform/NotificationArea.h"
#include "kit/platform/PictureDecoder.h"
#include "kit/platform/Shell.h"
#include "kit/platform/WindowSystem.h"

namespace kit {

InstalledServices::InstalledServices(const PlatformServices& services) {
    SetDiagnostics(services.diagnostics);
    SetDialogs(services.dialogs);
    SetPictureDecoder(services.decoder);
    SetWindowSystem(services.windows);
    SetShell(services.shell);
    SetBrowserHost(services.browsers);
    SetNotificationArea(services.notificationArea);
    SetModule(services.module);
}

InstalledServices::~InstalledServices() {
    SetModule(nullptr);
    SetNotificationArea(nullptr);
    SetBrowserHost(nullptr);
    SetShell(nullptr);
    SetWindowSystem(nullptr);
    SetPictureDecoder(nullptr);
    SetDialogs(nullptr);
    SetDiagnostics(nullptr);
}

} // namespace kit
