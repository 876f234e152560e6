#include "kit/string/Utf.h"

#include <gtest/gtest.h>

TEST(Utf, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string_view bytes;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xE4\xB8\xAD", u"中"},
        {"\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong slash
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xE4\xB8", u"\uFFFD"},                           // truncated at the end
        {"\xE4\xB8z", u"\uFFFDz"},                         // truncated before ASCII
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::Utf8ToUtf16(c.bytes), c.expected) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(kit::Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(kit::Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(kit::Utf16ToUtf8(u"\U0001F3AE"), "\xF0\x9F\x8E\xAE");
}
