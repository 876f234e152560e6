/*
 * Decides from the times of recent process losses whether a page reloads or offers a retry, and
 * escapes text for HTML.
 */
#include "kit/control/PageRecovery.h"

#include <algorithm>

namespace kit {
namespace {} // namespace

PageRecovery::Action PageRecovery::OnPageProcessGone(Clock::time_point now) {
    std::erase_if(m_losses, [now](Clock::time_point when) { return now - when > kLossWindow; });
    // The present loss is counted too: losses at 0, 10 and 20 seconds reload, and a fourth at 30
    // offers the retry page.
    m_losses.push_back(now);
    return m_losses.size() <= kReloads ? Action::Reload : Action::OfferRetry;
}

CDuiString EscapeHtml(std::u16string_view text) {
    CDuiString out;
    // Each input character is looked at once, so the ampersands of entities written here are not
    // escaped again.
    for (const char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace kit
