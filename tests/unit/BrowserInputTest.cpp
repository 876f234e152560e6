// The browser seam's input vocabulary: reload levels, the user's activation, the browser's class.
#include "kit/platform/BrowserInput.h"
#include "kit/platform/BrowserHost.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// BypassCache is reserved for level 3. The unassigned 2 and the out-of-range -1 and 4 fall back to
// Normal, so an unknown number is no error.
TEST(BrowserInput, OnlyTheCompleteLevelBypassesTheCache) {
    const struct {
        int level;
        kit::RefreshLevel expected;
    } cases[] = {
        {0, kit::RefreshLevel::Normal},      // REFRESH_NORMAL
        {1, kit::RefreshLevel::Normal},      // REFRESH_IFEXPIRED
        {2, kit::RefreshLevel::Normal},      // no such level
        {3, kit::RefreshLevel::BypassCache}, // REFRESH_COMPLETELY
        {-1, kit::RefreshLevel::Normal},     {4, kit::RefreshLevel::Normal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::RefreshLevelOf(c.level), c.expected) << c.level;
    }
}

// The span is half open: an input at t covers t up to but not including t + 1000 ms, so 999 ms is
// active and 1000 ms is not.
TEST(BrowserInput, TheUsersInputLendsItsGestureForOneSecond) {
    // A fixed time point stands in for the clock's reading, so no case has to wait or depends on
    // the machine's speed.
    const kit::UserActivation::Clock::time_point input{100s};
    const struct {
        std::chrono::milliseconds after;
        bool active;
    } cases[] = {
        {0ms, true},     {999ms, true}, {1000ms, false},
        {5000ms, false}, {-1ms, false}, // a reading before the input lends nothing
    };
    kit::UserActivation activation;
    EXPECT_FALSE(activation.IsActive(input)) << "no input yet";
    activation.OnInput(input);
    for (const auto& c : cases) {
        EXPECT_EQ(activation.IsActive(input + c.after), c.active) << c.after.count() << " ms";
    }
    // The reading at 5500 ms is 5.5 s after the first input but 0.5 s after this one, so it is
    // active only if OnInput replaced the stored time.
    activation.OnInput(input + 5s); // a later input starts the second again
    EXPECT_TRUE(activation.IsActive(input + 5500ms));
}

// Case is ignored, but the whole text has to match: a missing closing brace or the version suffix
// 3 is enough to fail.
TEST(BrowserInput, TheBrowsersClassByItsIdOrItsProgramIds) {
    const struct {
        const char16_t* clsid;
        bool browser;
    } cases[] = {
        {u"{8856F961-340A-11D0-A96B-00C04FD705A2}", true},
        {u"{8856f961-340a-11d0-a96b-00c04fd705a2}", true},
        {u"Shell.Explorer", true},
        {u"shell.explorer.2", true},
        {u"Shell.Explorer.3", false},
        {u"{8856F961-340A-11D0-A96B-00C04FD705A2", false},
        {u"{25336920-03F9-11CF-8FD0-00AA00686F13}", false}, // the HTML document, not the browser
        {u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::IsWebBrowserClass(kit::CDuiString(c.clsid)), c.browser)
            << kit::CDuiString(c.clsid).ToUtf8();
    }
    EXPECT_TRUE(kit::IsWebBrowserClass(kit::CDuiString(kit::kWebBrowserClsid)));
}

} // namespace
