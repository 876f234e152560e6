// Popup menus compiled in as resources, in either of two formats:
// - a small text format of our own: UTF-8 lines, "item <command id> <text>" or "separator"; blank
//   lines and lines starting with '#' are skipped;
// - the standard binary menu template of a PE resource (version 0, as a resource compiler writes
//   it): the items of its first top-level popup are the menu, or its top-level items when the
//   first is no popup. A separator is an item flagged so, or one with command id 0 and no text.
#pragma once

#include "kit/core/ReadFailure.h"
#include "kit/string/CDuiString.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit {

struct MenuItem {
    int commandId = 0; // 0 for a separator
    CDuiString text;
    bool IsSeparator() const { return commandId == 0; }
};

struct MenuResource {
    std::vector<MenuItem> items;
};

// Nothing, with the reason in error when a line is not understood (error.line is its number) or a
// template is cut short, malformed, or holds a popup inside the menu (error.what starts with
// "byte N: ", the offset where the template went wrong).
std::optional<MenuResource> ParseMenuResource(std::span<const std::uint8_t> bytes,
                                              ReadFailure& error);

} // namespace kit
