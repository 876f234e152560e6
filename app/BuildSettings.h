// Settings chosen when a client is built, not read at run time.
#pragma once

// The publisher's site home page and its payment page, opened in the user's browser.
const char16_t* SiteHomeUrl();
const char16_t* SitePayUrl();

// Hosts the publisher allows beyond its own sites' domains: exact hosts and "*.domain" patterns,
// separated by ';'. Empty when the build lists none.
const char16_t* AllowedHostPatterns();

// The client's name: its executable, window class, desktop entry, icon and package.
const char* ClientIdentity();
// The game's name for players (the game window's caption, the menu entry); empty when the build
// gives none.
const char16_t* ClientTitle();
// The version of the publisher's project.
const char* ClientVersion();
