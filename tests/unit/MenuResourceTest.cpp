#include "kit/resource/MenuResource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::optional<kit::MenuResource> Parse(std::string_view text, std::string& error) {
    return kit::ParseMenuResource({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                  error);
}

} // namespace

TEST(MenuResource, ReadsTheShippedTrayMenu) {
    std::ifstream file(MICROCLIENT_SOURCE_DIR "/resources/menu105.menu", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    std::string error;
    const auto menu = Parse(text, error);
    ASSERT_TRUE(menu) << error;
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0].commandId, 40006);
    EXPECT_EQ(menu->items[0].text, u"显示游戏界面");
    EXPECT_EQ(menu->items[1].commandId, 40007);
    EXPECT_EQ(menu->items[1].text, u"退出游戏");
}

TEST(MenuResource, ReadsSeparatorsAndSkipsCommentsAndBlankLines) {
    std::string error;
    const auto menu =
        Parse("\xEF\xBB\xBF# menu\r\n\r\nitem 1 One two\r\nseparator\r\n  item 2   Two  \n", error);
    ASSERT_TRUE(menu) << error;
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
        std::string error;
        EXPECT_FALSE(Parse(text, error)) << text;
        EXPECT_TRUE(error.starts_with(expected)) << text << " gave: " << error;
    }
}
