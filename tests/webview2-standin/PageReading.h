// What the stand-in reads from a page's HTML: its <title> and its own directives, comments of the
// form <!-- standin: [after <ms>] <action> [args] -->, which script what the page does once loaded.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Directive {
    UINT delayMilliseconds = 0;
    std::string action;
    std::vector<std::string> words; // the arguments, split at spaces
    std::string rest;               // the arguments as written, for the texts of dialogs and titles
};

struct PageReading {
    std::string title; // empty when the page has none
    std::vector<Directive> directives;
    std::vector<std::string> problems; // directives that could not be read, and why
};

PageReading ReadPage(std::string_view html);

// "RRGGBB" (a leading '#' allowed) as a colour.
std::optional<COLORREF> ReadColour(std::string_view text);

// A whole non-negative number no larger than limit.
std::optional<unsigned> ReadNumber(std::string_view text, unsigned limit);

} // namespace standin
