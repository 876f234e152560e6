#include "kit/platform/BrowserInput.h"

namespace kit {

RefreshLevel RefreshLevelOf(int level) {
    return level == kRefreshCompletely ? RefreshLevel::BypassCache : RefreshLevel::Normal;
}

// An input stamped after now (another clock's reading) lends nothing.
bool UserActivation::IsActive(Clock::time_point now) const {
    return m_last && *m_last <= now && now - *m_last < kWindow;
}

} // namespace kit
