/*
 * Pins how kit::CDuiString searches, slices, compares and converts text. Positions and lengths
 * count UTF-16 units, and a position or count outside the text gives -1, an empty string or a null
 * character instead of an error. Each test builds its own strings, so the tests share no state and
 * can run in any order.
 */
#include "kit/string/CDuiString.h"

#include <gtest/gtest.h>

using kit::CDuiString;

TEST(CDuiString, FindIsCaseSensitiveAndCountsFromThePosition) {
    // The text is 42 units long: the question mark is at 24 and the two matches start at 25 and
    // 34.
    const CDuiString address(u"http://example.test/play?client=1&client=1");
    struct Case {
        std::u16string_view needle;
        int from;
        int expected;
    };
    // An empty needle is found at the start position itself, up to and including the end at 42.
    // Starting at 43 or at -1 finds nothing.
    const Case cases[] = {
        {u"client=1", 0, 25},  {u"client=1", 26, 34}, {u"CLIENT=1", 0, -1}, {u"http://", 0, 0},
        {u"http://", 1, -1},   {u"", 0, 0},           {u"", 42, 42},        {u"x", 43, -1},
        {u"client=1", -1, -1}, {u"client=1", 35, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(address.Find(c.needle, c.from), c.expected)
            << CDuiString(c.needle).ToUtf8() << " from " << c.from;
    }
    EXPECT_EQ(address.Find(u'?'), 24);
}

TEST(CDuiString, RightLeftAndMidStayWithinTheText) {
    const CDuiString text(u"abcdef");
    EXPECT_EQ(text.Right(2), u"ef");
    EXPECT_EQ(text.Right(0), u"");
    EXPECT_EQ(text.Right(99), u"abcdef");
    EXPECT_EQ(text.Right(-3), u"");
    EXPECT_EQ(text.Left(3), u"abc");
    EXPECT_EQ(text.Mid(2, 2), u"cd");
    EXPECT_EQ(text.Mid(4), u"ef");
    EXPECT_EQ(text.Mid(9), u"");
    EXPECT_EQ(text.GetLength(), 6);
    EXPECT_EQ(text.GetAt(6), u'\0');
}

TEST(CDuiString, ComparesAndConcatenates) {
    CDuiString a(u"提示");
    const CDuiString b = a + u"：" + CDuiString(u"ok");
    EXPECT_EQ(b, u"提示：ok");
    EXPECT_NE(a, b);
    EXPECT_LT(CDuiString(u"a"), CDuiString(u"b"));
    EXPECT_EQ(CDuiString(u"Login.XML").CompareNoCase(u"login.xml"), 0);
    EXPECT_NE(CDuiString(u"Login.XML").Compare(u"login.xml"), 0);
    a += u'!';
    EXPECT_EQ(a.ToUtf8(), "提示!");
    EXPECT_TRUE(CDuiString(static_cast<const char16_t*>(nullptr)).IsEmpty());
}

TEST(CDuiString, ConvertsFromAndToUtf8) {
    const CDuiString text = CDuiString::FromUtf8("正在游戏是否退出？ 🎮");
    // Eight characters, the full-width question mark and the space make 10; the surrogate pair
    // brings it to 12.
    EXPECT_EQ(text.GetLength(), 12); // the emoji takes two UTF-16 units
    EXPECT_EQ(text.ToUtf8(), "正在游戏是否退出？ 🎮");
}
