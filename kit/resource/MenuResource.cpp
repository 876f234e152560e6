#include "kit/resource/MenuResource.h"

#include <charconv>
#include <string_view>

namespace kit {
namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<MenuResource> ParseMenuResource(std::span<const std::uint8_t> bytes,
                                              std::string& error) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    MenuResource menu;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = Trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line == "separator") {
            menu.items.push_back({});
            continue;
        }
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (!line.starts_with("item ")) {
            return fail("expected \"item <id> <text>\" or \"separator\"");
        }
        const std::string_view rest = Trim(line.substr(5));
        const auto space = rest.find_first_of(" \t");
        int id = 0;
        const auto idText = rest.substr(0, space);
        const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (ec != std::errc() || end != idText.data() + idText.size() || id <= 0) {
            return fail("the command id must be a positive number");
        }
        const std::string_view label =
            space == std::string_view::npos ? std::string_view() : Trim(rest.substr(space));
        if (label.empty()) {
            return fail("the item has no text");
        }
        menu.items.push_back({id, CDuiString::FromUtf8(label)});
    }
    return menu;
}

} // namespace kit
