// The running executable, as GetModuleFileNameW names it.
#pragma once

#include <windows.h>

#include "kit/platform/Module.h"

namespace win32platform {

class Win32Module final : public kit::IModule {
public:
    kit::CDuiString GetFileName() const override;
    // Windows keeps a running executable's file from being replaced or deleted, so the file
    // itself is the image.
    kit::CDuiString GetImagePath() const override;
};

} // namespace win32platform
