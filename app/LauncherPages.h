// The launcher's own pages, shown by its browsers for a load that failed or a page that went away.
// They are plain HTML 4 with CSS that every engine the client hosts renders alike, the WebBrowser
// control's older document modes included: a table centres them, fonts are named per platform
// and fall back to the generic family.
#pragma once

#include "kit/control/OwnPages.h"

class LauncherPages final : public kit::IOwnPages {
public:
    kit::CDuiString LoadFailurePage(const kit::CDuiString& address, kit::LoadFailureKind kind,
                                    std::uint32_t background) const override;
    kit::CDuiString RetryPage(const kit::CDuiString& address) const override;
};
