// The running executable as a file, as the platform knows it.
#pragma once

#include "kit/core/WinDefs.h"
#include "kit/string/CDuiString.h"

namespace kit {

class IModule {
public:
    virtual ~IModule() = default;
    // Full path of the executable's file; empty when the system cannot tell.
    virtual CDuiString GetFileName() const = 0;
    // A path that opens the image the process runs from, even where its file has been replaced
    // since it started; empty when there is none.
    virtual CDuiString GetImagePath() const = 0;
};

// The platform installs its module at start-up; without one, nothing is known of the executable.
void SetModule(IModule* module);
IModule* GetModule();

// The installed module's answers, or empty.
CDuiString GetModuleFileName();
CDuiString GetRunningImagePath();

} // namespace kit
