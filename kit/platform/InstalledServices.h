// A platform's services installed into the kit while this object lives, and taken out again, in
// reverse order, when it goes.
#pragma once

namespace kit {

class IBrowserHost;
class IDiagnostics;
class IDialogs;
class IModule;
class INotificationArea;
class IPictureDecoder;
class IShell;
class IWindowSystem;

struct PlatformServices {
    IDiagnostics* diagnostics = nullptr;
    IDialogs* dialogs = nullptr;
    IPictureDecoder* decoder = nullptr;
    IWindowSystem* windows = nullptr;
    IShell* shell = nullptr;
    IBrowserHost* browsers = nullptr;
    INotificationArea* notificationArea = nullptr;
    IModule* module = nullptr;
};

class InstalledServices {
public:
    explicit InstalledServices(const PlatformServices& services);
    ~InstalledServices();
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;
};

} // namespace kit
