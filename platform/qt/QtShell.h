// Hands addresses to the user's default browser through the desktop's opener.
#pragma once

#include "kit/platform/Shell.h"

namespace qtplatform {

class QtShell final : public kit::IShell {
public:
    void Open(const kit::CDuiString& address) override;
};

} // namespace qtplatform
