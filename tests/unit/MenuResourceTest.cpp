/*
 * Checks that one parser turns two forms of menu, lines of text and binary templates, into the
 * same flat list of items, and that bad input is refused with the line or byte where it went
 * wrong. Both forms reach the parser as bytes, so it has to tell them apart from the data itself.
 * Binary input is either a fixed sample or built item by item, and damaged input is made by
 * cutting or patching a copy of that sample.
 */
#include "kit/resource/MenuResource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Hands the characters over as raw bytes, the same input a binary template gives. The tests read
// the error only after an empty result.
std::optional<kit::MenuResource> Parse(std::string_view text, kit::ReadFailure& error) {
    return kit::ParseMenuResource({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                  error);
}

} // namespace

TEST(MenuResource, ReadsTheShippedTrayMenu) {
    // Binary mode keeps the line endings as they are stored. This text form holds two items,
    // whereas the binary tray menu further down has a separator between them as a third.
    std::ifstream file(MICROCLIENT_SOURCE_DIR "/resources/menu105.menu", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    kit::ReadFailure error;
    const auto menu = Parse(text, error);
    ASSERT_TRUE(menu) << error.Describe();
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0].commandId, 40006);
    EXPECT_EQ(menu->items[0].text, u"显示游戏界面");
    EXPECT_EQ(menu->items[1].commandId, 40007);
    EXPECT_EQ(menu->items[1].text, u"退出游戏");
}

TEST(MenuResource, ReadsSeparatorsAndSkipsCommentsAndBlankLines) {
    kit::ReadFailure error;
    // Covers a byte order mark and CRLF line ends. Blanks around an item's text are removed, while
    // the one inside "One two" stays.
    const auto menu =
        Parse("\xEF\xBB\xBF# menu\r\n\r\nitem 1 One two\r\nseparator\r\n  item 2   Two  \n", error);
    ASSERT_TRUE(menu) << error.Describe();
    ASSERT_EQ(menu->items.size(), 3u);
    EXPECT_EQ(menu->items[0].text, u"One two");
    EXPECT_TRUE(menu->items[1].IsSeparator());
    EXPECT_EQ(menu->items[2].text, u"Two");
}

TEST(MenuResource, RefusesLinesItDoesNotUnderstand) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"item x Show", "line 1: the command id must be a positive number"},
        {"item 0 Show", "line 1: the command id must be a positive number"},
        {"item 12abc Show", "line 1: the command id must be a positive number"},
        {"item 99999999999 Show", "line 1: the command id must be a positive number"},
        {"\nitem 5", "line 2: the item has no text"},
        {"popup", "line 1: expected"},
    };
    for (const auto& [text, expected] : cases) {
        kit::ReadFailure error;
        EXPECT_FALSE(Parse(text, error)) << text;
        EXPECT_TRUE(error.Describe().starts_with(expected))
            << text << " gave: " << error.Describe();
    }
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Item flags of a binary menu template (Win32's MF_POPUP, MF_END, MF_SEPARATOR).
constexpr std::uint16_t kPopup = 0x0010;
// Closes the level the item itself belongs to. On a popup that is the level holding the popup; its
// children need a flagged last item of their own.
constexpr std::uint16_t kEnd = 0x0080;
// The tray template below has a separator without this flag, recognised by id 0 and empty text, so
// both spellings are tested.
constexpr std::uint16_t kSeparator = 0x0800;

// What windres writes for
//   105 MENU { POPUP "" { MENUITEM "显示游戏界面", 40006  MENUITEM SEPARATOR
//                         MENUITEM "退出游戏", 40007 } }
const Bytes kTrayMenuTemplate = {
    0x00, 0x00, 0x00, 0x00,                                     // version 0, items follow
    0x90, 0x00, 0x00, 0x00,                                     // POPUP "" (last top-level item)
    0x00, 0x00, 0x46, 0x9c, 0x3e, 0x66, 0x3a, 0x79, 0x38, 0x6e, // 40006 "显示游戏界面"
    0x0f, 0x62, 0x4c, 0x75, 0x62, 0x97, 0x00, 0x00,             //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // SEPARATOR
    0x80, 0x00, 0x47, 0x9c, 0x00, 0x90, 0xfa, 0x51, 0x38, 0x6e, // 40007 "退出游戏" (last)
    0x0f, 0x62, 0x00, 0x00,                                     //
};

// Builds templates item by item, as a resource compiler lays them out.
class MenuTemplate {
public:
    // A popup has no command id: its text follows the flags directly, unlike in Item.
    MenuTemplate& Popup(std::u16string_view text, std::uint16_t flags = 0) {
        Word(kPopup | flags);
        return Text(text);
    }
    MenuTemplate& Item(std::uint16_t id, std::u16string_view text, std::uint16_t flags = 0) {
        Word(flags);
        Word(id);
        return Text(text);
    }
    // Refers into the builder, so the bytes of a temporary builder must be copied within the same
    // expression.
    const Bytes& bytes() const { return m_bytes; }

private:
    void Word(unsigned value) {
        // Low byte first: 40006 is 0x9C46 and is stored as 46 9C.
        m_bytes.push_back(static_cast<std::uint8_t>(value));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    MenuTemplate& Text(std::u16string_view text) {
        for (const char16_t unit : text) {
            Word(unit);
        }
        // Written even for empty text, because the terminator is what ends an item.
        Word(0);
        return *this;
    }

    // Version 0 and item offset 0, so the first item starts at byte 4.
    Bytes m_bytes = {0, 0, 0, 0};
};

std::optional<kit::MenuResource> ParseBytes(const Bytes& bytes, kit::ReadFailure& error) {
    return kit::ParseMenuResource(bytes, error);
}

std::string TemplateError(const Bytes& bytes) {
    kit::ReadFailure error;
    EXPECT_FALSE(ParseBytes(bytes, error));
    return error.Describe();
}

} // namespace

TEST(MenuResource, ReadsTheTrayMenuAsAResourceCompilerWritesIt) {
    // Resource data may be padded behind the template's last item.
    for (const std::size_t padding : {0, 2}) {
        Bytes bytes = kTrayMenuTemplate;
        // Adds zero bytes behind byte 46, where the last item ends.
        bytes.resize(bytes.size() + padding);
        kit::ReadFailure error;
        const auto menu = ParseBytes(bytes, error);
        ASSERT_TRUE(menu) << error.Describe();
        ASSERT_EQ(menu->items.size(), 3u);
        EXPECT_EQ(menu->items[0].commandId, 40006);
        EXPECT_EQ(menu->items[0].text, u"显示游戏界面");
        EXPECT_TRUE(menu->items[1].IsSeparator());
        EXPECT_EQ(menu->items[2].commandId, 40007);
        EXPECT_EQ(menu->items[2].text, u"退出游戏");
    }
}

TEST(MenuResource, TakesTheFirstPopupOrElseTheTopLevelOfATemplate) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<int> commands;
    };
    // In the last case popup b closes the top level, c closes the level inside b, and Three closes
    // the one inside c; only the single item of a is returned.
    const Case cases[] = {
        {"top-level items", MenuTemplate().Item(1, u"One").Item(2, u"Two", kEnd).bytes(), {1, 2}},
        {"flagged separator",
         MenuTemplate().Popup(u"", kEnd).Item(0, u"", kSeparator).Item(3, u"x", kEnd).bytes(),
         {0, 3}},
        {"later popups and their submenus are not the menu",
         MenuTemplate()
             .Popup(u"a")
             .Item(1, u"One", kEnd)
             .Popup(u"b", kEnd)
             .Item(2, u"Two")
             .Popup(u"c", kEnd)
             .Item(3, u"Three", kEnd)
             .bytes(),
         {1}},
    };
    for (const Case& c : cases) {
        kit::ReadFailure error;
        const auto menu = ParseBytes(c.bytes, error);
        ASSERT_TRUE(menu) << c.name << ": " << error.Describe();
        std::vector<int> commands;
        for (const kit::MenuItem& item : menu->items) {
            commands.push_back(item.commandId);
        }
        EXPECT_EQ(commands, c.commands) << c.name;
    }
}

TEST(MenuResource, SkipsToTheFirstItemByTheHeadersOffset) {
    // The offset word counts from the end of the 4-byte header: the first item lies at 4 + 2 = 6,
    // behind the two filler bytes.
    Bytes bytes = {0, 0, 2, 0, 0xAA, 0xBB};
    const Bytes items = MenuTemplate().Item(7, u"Seven", kEnd).bytes();
    // Leaves out the 4-byte header the builder puts in front of its items.
    bytes.insert(bytes.end(), items.begin() + 4, items.end());
    kit::ReadFailure error;
    const auto menu = ParseBytes(bytes, error);
    ASSERT_TRUE(menu) << error.Describe();
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].commandId, 7);
}

TEST(MenuResource, SaysWhereADamagedTemplateFails) {
    // Offsets in the tray menu: popup 4, first item 8 (id 10, text 12), separator 26, last item
    // 32 (id 34, text 36), end 46.
    const auto cut = [](std::size_t size) {
        return Bytes(kTrayMenuTemplate.begin(), kTrayMenuTemplate.begin() + size);
    };
    const auto with = [](std::size_t offset, std::uint16_t word) {
        Bytes bytes = kTrayMenuTemplate;
        bytes[offset] = static_cast<std::uint8_t>(word);
        bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
        return bytes;
    };
    // For a field that is cut short, the byte named is where the field starts, not where the data
    // ran out: cut(20) blames the text at 12. For a missing end flag it is where the next item was
    // expected, so clearing the flag at 32 gives 46, the full size.
    const std::pair<Bytes, std::string_view> cases[] = {
        {cut(3), "byte 2: the template ends inside the header's item offset"},
        {cut(4), "byte 4: the template has no items"},
        {cut(5), "byte 4: the template ends inside an item's flags"},
        {cut(7), "byte 6: the item's text has no terminator"},
        {cut(8), "byte 8: the template ends before the last item of a level (MF_END)"},
        {cut(11), "byte 10: the template ends inside an item's command id"},
        {cut(20), "byte 12: the item's text has no terminator"},
        {cut(32), "byte 32: the template ends before the last item of a level (MF_END)"},
        {cut(45), "byte 36: the item's text has no terminator"},
        {with(32, 0), "byte 46: the template ends before the last item of a level (MF_END)"},
        {with(4, kPopup), "byte 46: the template ends before the last item of a level (MF_END)"},
        {with(0, 1), "byte 0: extended menu templates (version 1) are not read"},
        {with(2, 255), "byte 2: the first item's offset 255 lies past the end of the template"},
        {with(10, 0), "byte 8: the item has text but command id 0"},
        {with(8, kPopup), "byte 8: a popup inside the menu is not supported"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(TemplateError(bytes), expected) << "size " << bytes.size();
    }
}

TEST(MenuResource, ReadsDeeplyNestedTemplatesWithoutRecursion) {
    MenuTemplate nested;
    nested.Popup(u"menu").Item(1, u"One", kEnd);
    // None of these popups carries the end flag, so each opens a level that is never closed. The
    // template grows to 28 + 100000 * 4 = 400028 bytes and the error must name that position; a
    // parser calling itself per level would need 100000 nested calls.
    for (int level = 0; level < 100000; ++level) {
        nested.Popup(u"");
    }
    EXPECT_EQ(TemplateError(nested.bytes()), "byte " + std::to_string(nested.bytes().size()) +
                                                 ": the template ends before the last item of a "
                                                 "level (MF_END)");
}
