// What the browser control does when its page's process goes away: the page comes back by
// itself a few times, then the user gets a page to try again from.
#pragma once

#include "kit/string/CDuiString.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace kit {

class PageRecovery {
public:
    using Clock = std::chrono::steady_clock;
    // Up to this many losses within the window are reloaded; more offer the retry page.
    static constexpr std::size_t kReloads = 3;
    static constexpr std::chrono::seconds kLossWindow{60};

    enum class Action { Reload, OfferRetry };
    Action OnPageProcessGone(Clock::time_point now);

private:
    std::vector<Clock::time_point> m_losses;
};

// Text made safe to stand in HTML content and quoted attribute values.
CDuiString EscapeHtml(std::u16string_view text);

} // namespace kit
