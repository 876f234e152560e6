#include "kit/resource/MenuResource.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace kit {
namespace {

// Item flags of a menu template that decide its structure; Win32's MF_ values.
constexpr std::uint16_t kPopupFlag = 0x0010;     // MF_POPUP: no command id; items follow
constexpr std::uint16_t kEndFlag = 0x0080;       // MF_END: the last item of its level
constexpr std::uint16_t kSeparatorFlag = 0x0800; // MF_SEPARATOR

constexpr std::uint16_t kExtendedTemplateVersion = 1; // MENUEX templates

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A binary template begins with its version as a little-endian 16-bit number, 0 or 1: a zero
// byte that no line of text starts with.
bool IsMenuTemplate(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] <= kExtendedTemplateVersion && bytes[1] == 0;
}

std::optional<MenuResource> ParseMenuText(std::span<const std::uint8_t> bytes, ReadFailure& error) {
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
            error = {what, lineNumber};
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

// Reads a menu template front to back, never past its end.
class MenuTemplateReader {
public:
    MenuTemplateReader(std::span<const std::uint8_t> bytes, ReadFailure& error)
        : m_bytes(bytes), m_error(error) {}

    std::optional<MenuResource> Read();

private:
    bool ReadWord(std::uint16_t& value, const char* what);
    bool ReadText(std::u16string& text);
    bool Fail(std::size_t offset, std::string_view what);

    std::span<const std::uint8_t> m_bytes;
    ReadFailure& m_error;
    std::size_t m_offset = 0;
};

bool MenuTemplateReader::Fail(std::size_t offset, std::string_view what) {
    // A byte offset is no line: it stays in the text.
    m_error = {"byte " + std::to_string(offset) + ": " + std::string(what)};
    return false;
}

bool MenuTemplateReader::ReadWord(std::uint16_t& value, const char* what) {
    if (m_bytes.size() - m_offset < 2) {
        return Fail(m_offset, std::string("the template ends inside ") + what);
    }
    value = static_cast<std::uint16_t>(m_bytes[m_offset] | m_bytes[m_offset + 1] << 8);
    m_offset += 2;
    return true;
}

bool MenuTemplateReader::ReadText(std::u16string& text) {
    const std::size_t start = m_offset;
    text.clear();
    for (;;) {
        if (m_bytes.size() - m_offset < 2) {
            return Fail(start, "the item's text has no terminator");
        }
        const auto unit = static_cast<char16_t>(m_bytes[m_offset] | m_bytes[m_offset + 1] << 8);
        m_offset += 2;
        if (unit == 0) {
            return true;
        }
        text.push_back(unit);
    }
}

// The menu is what the program pops up: the items of the first top-level popup (a resource
// script's MENU { POPUP "" { ... } }), or the top-level items where the first is no popup.
// Levels are counted, not recursed into, so that deep nesting costs no stack.
std::optional<MenuResource> MenuTemplateReader::Read() {
    std::uint16_t version = 0;
    std::uint16_t headerSize = 0;
    if (!ReadWord(version, "the header's version") ||
        !ReadWord(headerSize, "the header's item offset")) {
        return std::nullopt;
    }
    if (version == kExtendedTemplateVersion) {
        Fail(0, "extended menu templates (version 1) are not read");
        return std::nullopt;
    }
    if (headerSize > m_bytes.size() - m_offset) {
        Fail(2, "the first item's offset " + std::to_string(headerSize) +
                    " lies past the end of the template");
        return std::nullopt;
    }
    m_offset += headerSize;
    if (m_offset == m_bytes.size()) {
        Fail(m_offset, "the template has no items");
        return std::nullopt;
    }

    MenuResource menu;
    // For each open level, whether the popup that opened it was the last item of its own level.
    std::vector<bool> popupEndsItsLevel;
    std::size_t menuLevel = 0; // the level whose items are the menu: 1 under a first popup
    bool collecting = true;    // until the menu's level closes; the rest is only checked
    for (bool firstItem = true;; firstItem = false) {
        const std::size_t itemOffset = m_offset;
        if (m_offset == m_bytes.size()) {
            Fail(m_offset, "the template ends before the last item of a level (MF_END)");
            return std::nullopt;
        }
        std::uint16_t flags = 0;
        if (!ReadWord(flags, "an item's flags")) {
            return std::nullopt;
        }
        const bool popup = (flags & kPopupFlag) != 0;
        std::uint16_t id = 0;
        if (!popup && !ReadWord(id, "an item's command id")) {
            return std::nullopt;
        }
        std::u16string text;
        if (!ReadText(text)) {
            return std::nullopt;
        }
        if (firstItem && popup) {
            menuLevel = 1;
        }
        if (collecting && popupEndsItsLevel.size() == menuLevel) {
            if (popup) {
                Fail(itemOffset, "a popup inside the menu is not supported");
                return std::nullopt;
            }
            if ((flags & kSeparatorFlag) != 0 || (id == 0 && text.empty())) {
                menu.items.push_back({});
            } else if (id == 0) {
                Fail(itemOffset, "the item has text but command id 0");
                return std::nullopt;
            } else {
                menu.items.push_back({id, CDuiString(std::move(text))});
            }
        }
        const bool last = (flags & kEndFlag) != 0;
        if (popup) {
            popupEndsItsLevel.push_back(last);
            continue;
        }
        // The level is complete with its last item; so is every enclosing level whose popup was
        // its own level's last item.
        for (bool closing = last; closing;) {
            if (popupEndsItsLevel.empty()) {
                return menu; // bytes after the top level's end are padding
            }
            if (popupEndsItsLevel.size() == menuLevel) {
                collecting = false;
            }
            closing = popupEndsItsLevel.back();
            popupEndsItsLevel.pop_back();
        }
    }
}

} // namespace

std::optional<MenuResource> ParseMenuResource(std::span<const std::uint8_t> bytes,
                                              ReadFailure& error) {
    if (IsMenuTemplate(bytes)) {
        return MenuTemplateReader(bytes, error).Read();
    }
    return ParseMenuText(bytes, error);
}

} // namespace kit
