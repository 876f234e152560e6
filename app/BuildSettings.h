// Settings chosen when a client is built, not read at run time.
#pragma once

// The publisher's site home page and its payment page, opened in the user's browser.
const char16_t* SiteHomeUrl();
const char16_t* SitePayUrl();

// Hosts the publisher allows beyond its own sites' domains: exact hosts and "*.domain" patterns,
// separated by ';'. Empty when the build lists none.
const char16_t* AllowedHostPatterns();
