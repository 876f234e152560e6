#include "kit/platform/EngineChoice.h"

#include "kit/platform/Dialogs.h"
#include "kit/platform/Shell.h"

#include <cstddef>

namespace kit {
namespace {

BrowserEngineChoice g_choice = BrowserEngineChoice::Automatic;

bool SameLetters(std::u16string_view text, std::u16string_view lowerCase) {
    if (text.size() != lowerCase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
        if (c != lowerCase[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<BrowserEngineChoice> ParseBrowserEngineChoice(std::u16string_view text) {
    if (text.empty() || SameLetters(text, u"auto")) {
        return BrowserEngineChoice::Automatic;
    }
    if (SameLetters(text, u"webview2")) {
        return BrowserEngineChoice::WebView2Only;
    }
    if (SameLetters(text, u"webbrowser")) {
        return BrowserEngineChoice::WebBrowserOnly;
    }
    return std::nullopt;
}

void SetBrowserEngineChoice(BrowserEngineChoice choice) {
    g_choice = choice;
}

BrowserEngineChoice GetBrowserEngineChoice() {
    return g_choice;
}

// Four parts of decimal digits, each small enough for its type; nothing else, no spaces.
std::optional<RuntimeVersion> ParseRuntimeVersion(std::u16string_view text) {
    constexpr unsigned kLargestPart = 1'000'000;
    RuntimeVersion version{};
    std::size_t part = 0;
    bool digits = false;
    for (const char16_t c : text) {
        if (c == u'.') {
            if (!digits || ++part == version.size()) {
                return std::nullopt;
            }
            digits = false;
        } else if (c >= u'0' && c <= u'9') {
            version[part] = version[part] * 10 + static_cast<unsigned>(c - u'0');
            if (version[part] > kLargestPart) {
                return std::nullopt;
            }
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits || part != version.size() - 1) {
        return std::nullopt;
    }
    return version;
}

bool IsRuntimeRecentEnough(const RuntimeVersion& version) {
    return version[2] >= kMinimumRuntimeBuild;
}

EngineDecision DecideBrowserEngine(BrowserEngineChoice choice, bool webView2Available) {
    switch (choice) {
    case BrowserEngineChoice::WebBrowserOnly:
        return {BrowserEngine::WebBrowser, false};
    case BrowserEngineChoice::WebView2Only:
        return webView2Available ? EngineDecision{BrowserEngine::WebView2, false}
                                 : EngineDecision{BrowserEngine::None, true};
    case BrowserEngineChoice::Automatic:
        break;
    }
    return {webView2Available ? BrowserEngine::WebView2 : BrowserEngine::WebBrowser, false};
}

void TellWebView2Missing(HWND owner) {
    const CDuiString text(u"本游戏需要 Microsoft Edge WebView2 运行时，本机上没有找到。\n"
                          u"请安装后重新打开游戏。\n\n是否打开微软的下载页面？");
    if (MessageBoxW(owner, text, CDuiString(u"提示"), MB_YESNO | MB_ICONINFORMATION) == IDYES &&
        GetShell() != nullptr) {
        GetShell()->Open(CDuiString(kWebView2DownloadPage));
    }
}

} // namespace kit
