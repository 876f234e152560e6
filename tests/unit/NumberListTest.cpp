/*
 * Checks a forgiving number parser: bad or missing numbers become 0, values beyond 32 bits stop at
 * the nearest limit, and exactly one character is skipped after a number, whatever it is.
 */
#include "kit/string/NumberList.h"

#include <gtest/gtest.h>

#include <array>

TEST(NumberList, ReadsNumbersWithOneSkippedCharacterBetweenThem) {
    struct Case {
        std::u16string_view text;
        std::array<std::int32_t, 4> expected;
    };
    // In "287 ,167,863,522" the skipped character is the space, so the second number starts at the
    // comma, has no digits and gives 0; the comma is skipped next and 167 lands third.
    const Case cases[] = {
        {u"287,167,863,522", {287, 167, 863, 522}},
        {u"287, 167, 863, 522", {287, 167, 863, 522}},
        {u"287 ,167,863,522", {287, 0, 167, 863}},
        {u"1;2;3;4", {1, 2, 3, 4}},
        {u"1,,2,3", {1, 0, 2, 3}},
        {u"10,20", {10, 20, 0, 0}},
        {u"-5,+6,7,8", {-5, 6, 7, 8}},
        {u"1,2,3,4,5,6", {1, 2, 3, 4}},
        {u"", {0, 0, 0, 0}},
        {u"abc", {0, 0, 0, 0}},
        {u"\t\n 7,8", {7, 8, 0, 0}},
        {u"1,-,3", {1, 0, 0, 3}},
        {u"99999999999,-99999999999,2147483647,-2147483648",
         {2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1}},
        {u"2147483648,-2147483649", {2147483647, -2147483647 - 1, 0, 0}},
        {u"00012,0x10", {12, 0, 10, 0}},
        {std::u16string_view(u"1,2\0,3,4", 8), {1, 2, 0, 0}},
        {u"１,2", {0, 0, 2, 0}}, // only ASCII digits count
    };
    for (const auto& c : cases) {
        std::array<std::int32_t, 4> numbers{};
        kit::ParseNumberList(c.text, numbers);
        EXPECT_EQ(numbers, c.expected) << testing::PrintToString(std::u16string(c.text));
    }
}

TEST(NumberList, ConversionWithoutDigitsConsumesNothing) {
    // Starts at 99 to prove that 0 is really written. For "  -42x" the count of 5 includes both
    // spaces and the sign.
    std::size_t consumed = 99;
    EXPECT_EQ(kit::ParseDecimal(u"  -x", consumed), 0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(kit::ParseDecimal(u"  -42x", consumed), -42);
    EXPECT_EQ(consumed, 5u);
}
