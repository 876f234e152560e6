#include "kit/core/ReadFailure.h"

#include <gtest/gtest.h>

TEST(ReadFailure, DescribesItselfWithAndWithoutItsSource) {
    struct Case {
        kit::ReadFailure failure;
        const char* alone;
        const char* withSource;
    };
    const Case cases[] = {
        {{"the document is empty", 0}, "the document is empty", "a.xml: the document is empty"},
        {{"element <a> is not closed", 3},
         "line 3: element <a> is not closed",
         "a.xml:3: element <a> is not closed"},
        {{"byte 4: the template has no items", 0},
         "byte 4: the template has no items",
         "a.xml: byte 4: the template has no items"},
        {{"", 0}, "", "a.xml: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.Describe(), c.alone) << c.alone;
        EXPECT_EQ(c.failure.Describe("a.xml"), c.withSource) << c.alone;
    }
}
