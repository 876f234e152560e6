/*
 * Pins the three steps that select a browser engine: reading the setting's text, reading the
 * runtime's version and comparing it with the minimum, and combining choice and availability into
 * a decision. The steps are pure functions tested by tables, so no browser runtime has to be
 * installed. Unreadable text gives no value at any of the parsing steps.
 */
#include "kit/platform/EngineChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::BrowserEngine;
using kit::BrowserEngineChoice;

TEST(EngineChoiceTest, ReadsTheSettingsTexts) {
    struct Case {
        std::u16string text;
        std::optional<BrowserEngineChoice> choice;
    };
    // Case is ignored and empty text means automatic, but nothing is trimmed, so a leading blank
    // is refused. The last row passes the length 9 explicitly to keep the null character after the
    // eight letters; without it the string would end there and be accepted.
    const Case cases[] = {
        {u"", BrowserEngineChoice::Automatic},
        {u"auto", BrowserEngineChoice::Automatic},
        {u"AUTO", BrowserEngineChoice::Automatic},
        {u"webview2", BrowserEngineChoice::WebView2Only},
        {u"WebView2", BrowserEngineChoice::WebView2Only},
        {u"webbrowser", BrowserEngineChoice::WebBrowserOnly},
        {u"WebBrowser", BrowserEngineChoice::WebBrowserOnly},
        {u" webview2", std::nullopt},
        {u"webview", std::nullopt},
        {u"edge", std::nullopt},
        {u"ie", std::nullopt},
        {std::u16string(u"webview2\0", 9), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::ParseBrowserEngineChoice(c.text), c.choice)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(EngineChoiceTest, ReadsRuntimeVersionsAndTheirMinimum) {
    struct Case {
        std::u16string text;
        std::optional<kit::RuntimeVersion> version;
        bool recentEnough;
    };
    // A version is exactly four numbers parted by dots, and a part too large to hold is refused,
    // not wrapped. The two rows around 86.0.1150.0 fix the minimum: that version passes, and
    // 86.0.1149.99 just below it does not.
    const Case cases[] = {
        {u"120.0.2210.91", kit::RuntimeVersion{120, 0, 2210, 91}, true},
        {u"86.0.1150.0", kit::RuntimeVersion{86, 0, 1150, 0}, true},
        {u"86.0.1149.99", kit::RuntimeVersion{86, 0, 1149, 99}, false},
        {u"1.2.3", std::nullopt, false},
        {u"1.2.3.4.5", std::nullopt, false},
        {u"1..3.4", std::nullopt, false},
        {u"1.2.3.", std::nullopt, false},
        {u".1.2.3", std::nullopt, false},
        {u"1.2.3.4 ", std::nullopt, false},
        {u"a.b.c.d", std::nullopt, false},
        {u"1.2.99999999999999999999.4", std::nullopt, false},
        {u"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto version = kit::ParseRuntimeVersion(c.text);
        EXPECT_EQ(version, c.version) << std::string(c.text.begin(), c.text.end());
        // The test for a value comes first, so an unreadable version counts as not recent enough
        // and is never dereferenced.
        EXPECT_EQ(version && kit::IsRuntimeRecentEnough(*version), c.recentEnough)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(EngineChoiceTest, DecidesTheEngineFromTheSettingAndTheRuntime) {
    struct Case {
        BrowserEngineChoice choice;
        bool available;
        BrowserEngine engine;
        bool tell;
    };
    // Automatic falls back silently to WebBrowser, while insisting on WebView2 without a runtime
    // leaves no engine. That is the one combination in which the user is to be told;
    // WebBrowserOnly ignores availability altogether.
    const Case cases[] = {
        {BrowserEngineChoice::Automatic, true, BrowserEngine::WebView2, false},
        {BrowserEngineChoice::Automatic, false, BrowserEngine::WebBrowser, false},
        {BrowserEngineChoice::WebView2Only, true, BrowserEngine::WebView2, false},
        {BrowserEngineChoice::WebView2Only, false, BrowserEngine::None, true},
        {BrowserEngineChoice::WebBrowserOnly, true, BrowserEngine::WebBrowser, false},
        {BrowserEngineChoice::WebBrowserOnly, false, BrowserEngine::WebBrowser, false},
    };
    for (const Case& c : cases) {
        const kit::EngineDecision decision = kit::DecideBrowserEngine(c.choice, c.available);
        EXPECT_EQ(decision.engine, c.engine) << static_cast<int>(c.choice) << c.available;
        EXPECT_EQ(decision.tellRuntimeMissing, c.tell) << static_cast<int>(c.choice) << c.available;
    }
}

} // namespace
