// Which web engine shows a run's pages where a platform has more than one (Windows: WebView2, or
// the system's WebBrowser control), from the publisher's setting and what the machine has.
#pragma once

#include "kit/core/WinDefs.h"

#include <array>
#include <optional>
#include <string_view>

namespace kit {

// The publisher's setting. Automatic takes WebView2 where its runtime is found, else the control.
enum class BrowserEngineChoice { Automatic, WebView2Only, WebBrowserOnly };

// The setting's text as a configuration gives it, case aside: empty or "auto", "webview2",
// "webbrowser"; nothing for any other text.
std::optional<BrowserEngineChoice> ParseBrowserEngineChoice(std::u16string_view text);

// The setting a run takes; set once at start-up, before the first browser is made.
void SetBrowserEngineChoice(BrowserEngineChoice choice);
BrowserEngineChoice GetBrowserEngineChoice();

// A runtime's version, as its folder names it: four numbers, "120.0.2210.91".
using RuntimeVersion = std::array<unsigned, 4>;
std::optional<RuntimeVersion> ParseRuntimeVersion(std::u16string_view text);

// The oldest runtime build (the version's third number) whose interfaces the client uses.
inline constexpr unsigned kMinimumRuntimeBuild = 1150;
bool IsRuntimeRecentEnough(const RuntimeVersion& version);

enum class BrowserEngine { WebView2, WebBrowser, None };

struct EngineDecision {
    BrowserEngine engine = BrowserEngine::None;
    // The player is told what to install (WebView2 was required and is not there).
    bool tellRuntimeMissing = false;
};

// What a run shows its pages with, once it knows whether WebView2 can be had.
EngineDecision DecideBrowserEngine(BrowserEngineChoice choice, bool webView2Available);

// Microsoft's page for the runtime, which the player is offered when it is required and missing.
inline constexpr char16_t kWebView2DownloadPage[] =
    u"https://developer.microsoft.com/microsoft-edge/webview2/";
// Tells the player what to install, in a box over owner, and opens the download page if asked.
void TellWebView2Missing(HWND owner);

} // namespace kit
