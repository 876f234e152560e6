// Popup menus compiled in as resources, in a small text format of our own:
// UTF-8 lines, "item <command id> <text>" or "separator"; blank lines and lines starting with '#'
// are skipped.
#pragma once

#include "kit/string/CDuiString.h"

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

// Nothing, with the reason in error, when a line is not understood.
std::optional<MenuResource> ParseMenuResource(std::span<const std::uint8_t> bytes,
                                              std::string& error);

} // namespace kit
