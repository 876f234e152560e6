#include "app/LauncherPages.h"

#include "kit/control/PageRecovery.h"

namespace {

// Chinese text in the platform's own face where it has one: Windows', then the one Linux builds
// install; the generic family where neither is there.
constexpr char16_t kFontFamily[] = u"\"Microsoft YaHei\",\"WenQuanYi Zen Hei\",sans-serif";

constexpr char16_t kPanelColour[] = u"#0d1a46";

// Opens a page whose body is one centred cell on the given background.
kit::CDuiString PageStart(const kit::CDuiString& background, std::u16string_view extraStyle) {
    kit::CDuiString page(u"<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                         u"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"><style>"
                         u"html,body{margin:0;padding:0;height:100%;overflow:hidden;background:");
    page += background;
    page += u";color:#e9edf8;font-size:14px;font-family:";
    page += kFontFamily;
    page += u"}table.page{width:100%;height:100%;border-collapse:collapse}"
            u"td.page{text-align:center;vertical-align:middle;padding:0}"
            u"a{color:#e8c15a}";
    page += extraStyle;
    page += u"</style></head><body><table class=\"page\"><tr><td class=\"page\">";
    return page;
}

constexpr char16_t kPageEnd[] = u"</td></tr></table></body></html>";

kit::CDuiString HexColour(std::uint32_t rgb) {
    constexpr char16_t kDigits[] = u"0123456789abcdef";
    kit::CDuiString colour(u"#");
    for (int shift = 20; shift >= 0; shift -= 4) {
        colour += kDigits[(rgb >> shift) & 0xFu];
    }
    return colour;
}

} // namespace

kit::CDuiString LauncherPages::LoadFailurePage(const kit::CDuiString& address,
                                               kit::LoadFailureKind kind,
                                               std::uint32_t background) const {
    // The panel is a table of its own: an inline-block or a flex box is lost on older engines.
    kit::CDuiString page = PageStart(
        HexColour(background),
        u"table.panel{margin:0 auto;max-width:70%;border:1px solid #e8c15a;background:#0d1a46;"
        u"border-radius:6px}td.panel{padding:16px 20px;text-align:center;word-wrap:break-word;"
        u"word-break:break-all}small{color:#9aa6c8}");
    page += u"<table class=\"panel\"><tr><td class=\"panel\"><p>";
    page += kind == kit::LoadFailureKind::Certificate
                ? u"网站的安全证书不受信任，已停止连接。"
                : u"无法连接到服务器，请检查网络。将自动重试。";
    page += u"</p><p><small>";
    page += kit::EscapeHtml(address.View());
    page += u"</small></p>";
    // Only a web address is offered again: the link is the page's one way out.
    const auto parsed = kit::ParseWebAddress(address.View());
    if (parsed && kit::IsWebScheme(parsed->scheme)) {
        page += u"<p><a href=\"";
        page += kit::EscapeHtml(address.View());
        page += u"\">重试</a></p>";
    }
    page += u"</td></tr></table>";
    page += kPageEnd;
    return page;
}

kit::CDuiString LauncherPages::RetryPage(const kit::CDuiString& address) const {
    kit::CDuiString page = PageStart(kit::CDuiString(kPanelColour), {});
    page += u"<p>页面出现问题，已停止运行。<br><br><a href=\"";
    page += kit::EscapeHtml(address.View());
    page += u"\">重新加载</a></p>";
    page += kPageEnd;
    return page;
}
