#include "kit/control/PageRecovery.h"

#include <algorithm>

namespace kit {
namespace {

constexpr char16_t kRetryPageStart[] =
    u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
    u"html,body{margin:0;height:100%;background:#0d1a46;color:#e9edf8;"
    u"font:14px \"WenQuanYi Zen Hei\",sans-serif;display:flex;align-items:center;"
    u"justify-content:center;text-align:center}a{color:#e8c15a}</style></head>"
    u"<body><p>页面出现问题，已停止运行。<br><br><a href=\"";
constexpr char16_t kRetryPageEnd[] = u"\">重新加载</a></p></body></html>";

} // namespace

PageRecovery::Action PageRecovery::OnPageProcessGone(Clock::time_point now) {
    std::erase_if(m_losses, [now](Clock::time_point when) { return now - when > kLossWindow; });
    m_losses.push_back(now);
    return m_losses.size() <= kReloads ? Action::Reload : Action::OfferRetry;
}

CDuiString RetryPage(const CDuiString& address) {
    CDuiString page(kRetryPageStart);
    page += EscapeHtml(address.View());
    page += kRetryPageEnd;
    return page;
}

CDuiString EscapeHtml(std::u16string_view text) {
    CDuiString out;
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
