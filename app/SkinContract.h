// What the launcher looks up in a skin: its three layouts and the controls it finds by name.
// A skin without one of them builds, but the feature it serves does nothing.
#pragma once

#include <array>
#include <string_view>

struct SkinName {
    std::string_view layout;
    std::string_view control; // empty: the layout itself
    std::string_view purpose;
};

inline constexpr std::array<SkinName, 18> kSkinNames{{
    {"login.xml", "", "the login window"},
    {"login.xml", "minbtn", "the login window's minimise hot spot"},
    {"login.xml", "closebtn", "the login window's close hot spot"},
    {"login.xml", "gwbtn", "the official-site hot spot"},
    {"login.xml", "czbtn", "the top-up hot spot"},
    {"login.xml", "ltbtn", "the forum hot spot"},
    {"login.xml", "kfbtn", "the customer-service hot spot"},
    {"loginWebWnd.xml", "", "the login page's window"},
    {"loginWebWnd.xml", "WebBrowser", "the login page"},
    {"playGameWindow.xml", "", "the game window"},
    {"playGameWindow.xml", "WebBrowser", "the game page"},
    {"playGameWindow.xml", "titelLabel", "the title band's page title"},
    {"playGameWindow.xml", "logo", "the title band's logo"},
    {"playGameWindow.xml", "minbtn", "the game window's minimise button"},
    {"playGameWindow.xml", "maxbtn", "the game window's maximise button"},
    {"playGameWindow.xml", "restorebtn", "the game window's restore button"},
    {"playGameWindow.xml", "closebtn", "the game window's close button"},
    {"playGameWindow.xml", "refreshbtn", "the game window's refresh button"},
}};

// Configuration keys without which the launcher cannot work as branded.
inline constexpr std::array<std::string_view, 4> kRequiredConfigKeys{
    "loginFrameSize", "loginWebRect", "playGamekeyWord", "clientName"};
