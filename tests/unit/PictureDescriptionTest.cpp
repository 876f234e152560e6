#include "kit/image/PictureDescription.h"

#include <gtest/gtest.h>

using kit::RECT;

TEST(PictureDescription, ReadsPairsUntilTheTextStopsMakingSense) {
    struct Case {
        std::u16string_view text;
        std::u16string_view file;
        RECT source;
        RECT corner;
        bool hasMask;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {u"Logo.png", u"Logo.png", {}, {}, false, 0},
        {u"file='loginBg.png'  mask='0xffff00ff'", u"loginBg.png", {}, {}, true, 0xFFFF00FF},
        {u"file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'",
         u"PlayGameBg.png",
         {},
         {10, 32, 10, 10},
         true,
         0xFFFF00FF},
        {u"file='refreshbtn.png' source='27,0,54,27'",
         u"refreshbtn.png",
         {27, 0, 54, 27},
         {},
         false,
         0},
        {u"file='a.png'source='1,2,3,4'", u"a.png", {}, {}, false, 0},
        {u"  file = 'a.png'   source =  '1,2,3,4'", u"a.png", {1, 2, 3, 4}, {}, false, 0},
        {u"file='a.png'\tsource='1,2,3,4'", u"a.png", {}, {}, false, 0},
        {u"file='' source='1,2,3,4'", u"", {1, 2, 3, 4}, {}, false, 0},
        {u"file='a.png' file='b.png'", u"b.png", {}, {}, false, 0},
        {u"File='a.png'", u"", {}, {}, false, 0},
        {u"file='a.png' mask='#FF00FF00'", u"a.png", {}, {}, true, 0xFF00FF00},
        {u"file='a.png' mask='ff0000ff'", u"a.png", {}, {}, true, 0xFF0000FF},
        {u"file='a.png' source='1,2", u"a.png", {}, {}, false, 0},
        {u"file 'a.png'", u"", {}, {}, false, 0},
        {u"file='a.png", u"", {}, {}, false, 0},
        {u"", u"", {}, {}, false, 0},
    };
    for (const auto& c : cases) {
        const auto picture = kit::ParsePictureDescription(c.text);
        const std::string label = kit::CDuiString(c.text).ToUtf8();
        EXPECT_EQ(picture.file, c.file) << label;
        EXPECT_EQ(picture.source, c.source) << label;
        EXPECT_EQ(picture.corner, c.corner) << label;
        EXPECT_EQ(picture.hasMask, c.hasMask) << label;
        EXPECT_EQ(picture.mask, c.mask) << label;
    }
}

TEST(PictureDescription, ReportsUnknownKeysAndEarlyEnds) {
    std::vector<std::string> problems;
    kit::ParsePictureDescription(u"file='a.png' fade='100' dest='1,2'x", &problems);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("unknown key \"fade\""), std::string::npos);
    EXPECT_NE(problems[2].find("no space after its closing quote"), std::string::npos);
}
