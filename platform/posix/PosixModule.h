// The running executable on a POSIX system with a /proc file system.
#pragma once

#include "kit/platform/Module.h"

namespace posixplatform {

class PosixModule final : public kit::IModule {
public:
    kit::CDuiString GetFileName() const override;
    kit::CDuiString GetImagePath() const override;
};

} // namespace posixplatform
