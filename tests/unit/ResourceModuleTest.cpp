#include "kit/resource/ResourceModule.h"

#include <gtest/gtest.h>

namespace {

const unsigned char kConfig[] = "<config/>";
const unsigned char kIcon[] = "icon";
const kit::ResourceEntry kEntries[] = {
    {"XML", 0, 104, kConfig, kConfig + 9},
    {nullptr, kit::RT_ICON, 103, kIcon, kIcon + 4},
};

} // namespace

TEST(ResourceModule, FindsNamedTypesWithoutRegardToCase) {
    const kit::ResourceModule module(kEntries);
    for (const char* type : {"XML", "xml", "Xml"}) {
        const auto found = module.Find(type, 104);
        ASSERT_TRUE(found) << type;
        EXPECT_EQ(found->size(), 9u);
    }
    EXPECT_FALSE(module.Find("xml", 105));
    EXPECT_FALSE(module.Find("ZIPRES", 104));
    EXPECT_FALSE(module.Find("XM", 104));
}

TEST(ResourceModule, KeepsNumberedAndNamedTypesApart) {
    const kit::ResourceModule module(kEntries);
    ASSERT_TRUE(module.Find(kit::RT_ICON, 103));
    EXPECT_EQ(module.Find(kit::RT_ICON, 103)->size(), 4u);
    EXPECT_FALSE(module.Find(kit::RT_MENU, 103));
    EXPECT_FALSE(module.Find(0, 104)); // the named entry has no type number
}
