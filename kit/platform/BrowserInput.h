// The browser seam's own vocabulary for input: keys, reloads and how long the user's last click or
// key lends its gesture to what the page does next. Every backend converts to these at its edge.
#pragma once

#include "kit/string/CDuiString.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace kit {

// Key codes, with the values of the kit's message model (the system's virtual keys): letters and
// digits are their upper-case characters. A key the kit has no code for is kUnknownKey; its text
// still says what it types.
enum BrowserKeyCode : int {
    kUnknownKey = 0,
    kKeyBackspace = 0x08,
    kKeyTab = 0x09,
    kKeyEnter = 0x0D,
    kKeyEscape = 0x1B,
    kKeySpace = 0x20,
    kKeyPageUp = 0x21,
    kKeyPageDown = 0x22,
    kKeyEnd = 0x23,
    kKeyHome = 0x24,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyInsert = 0x2D,
    kKeyDelete = 0x2E,
    kKey0 = 0x30,  // to 0x39
    kKeyA = 0x41,  // to 0x5A
    kKeyF1 = 0x70, // to F24 at 0x87
};
inline constexpr int kFunctionKeys = 24;

// Modifier bits held while the key comes.
enum BrowserKeyModifier : std::uint32_t {
    kNoModifier = 0,
    kModifierShift = 1u << 0,
    kModifierControl = 1u << 1,
    kModifierAlt = 1u << 2,
    kModifierMeta = 1u << 3,
};

// A key as the page is about to receive it.
struct BrowserKey {
    int key = kUnknownKey;
    std::uint32_t modifiers = kNoModifier;
    CDuiString text;
};

// How a reload treats the cache. The browser control's levels are those of the system's browser:
// 3 reloads completely; every other level reloads as the cache allows.
enum class RefreshLevel { Normal, BypassCache };
inline constexpr int kRefreshCompletely = 3;
RefreshLevel RefreshLevelOf(int level);

// A navigation or request of the page's counts as the user's only just after the user's own click
// or key in the view; the backend tells of each such input as it comes.
class UserActivation {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kWindow{1000};

    void OnInput(Clock::time_point when) { m_last = when; }
    bool IsActive(Clock::time_point now) const;
    bool IsActive() const { return IsActive(Clock::now()); }

private:
    std::optional<Clock::time_point> m_last;
};

} // namespace kit
