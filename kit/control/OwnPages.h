// The pages the browser control shows of its own: one for a load that failed, one for a page
// whose process went away. What they say and how they look is the product's, which installs them
// at start-up; without them the control shows no page of its own.
#pragma once

#include "kit/control/ContentPolicy.h"
#include "kit/string/CDuiString.h"

#include <cstdint>

namespace kit {

class IOwnPages {
public:
    virtual ~IOwnPages() = default;
    // The page for a failed load of address: what happened, a way to try again, and the given
    // background colour (0xRRGGBB) around what it says, so that a see-through colour keeps what
    // lies under the page reachable.
    virtual CDuiString LoadFailurePage(const CDuiString& address, LoadFailureKind kind,
                                       std::uint32_t background) const = 0;
    // The page that offers address again after the page's process went away.
    virtual CDuiString RetryPage(const CDuiString& address) const = 0;
};

void SetOwnPages(IOwnPages* pages);
IOwnPages* GetOwnPages();

} // namespace kit
