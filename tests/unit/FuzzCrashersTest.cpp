// Inputs on which a fuzzer once found a fault, kept as statements of the behaviour they now have.
#include "app/ExecutableImage.h"
#include "kit/markup/CMarkup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace {

// FuzzTrailerOffset: an ELF64 header with a section table at 64 whose count is 0 in the header
// and 0 again in the first entry, where the extended count lives. Reading that empty table handed
// memcpy a null pointer.
constexpr std::array<std::uint8_t, 128> kElfWithEmptyExtendedSectionCount = {
    0x7F, 'E',  'L',  'F',  0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x3E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
    // The first section entry (64 bytes), all zero: its size field gives no sections.
};

} // namespace

// The entry that holds the extended count belongs to the table, so the image ends after it.
TEST(FuzzCrashers, ElfSectionTableExtendedToNoEntriesEndsAfterItsFirstEntry) {
    EXPECT_EQ(ImageEnd(MemoryBytes(kElfWithEmptyExtendedSectionCount)), 128u);
}

TEST(FuzzCrashers, EmptyReadOfMemoryBytesSucceedsWithoutTouchingMemory) {
    const MemoryBytes bytes(kElfWithEmptyExtendedSectionCount);
    EXPECT_TRUE(bytes.Read(0, std::span<std::uint8_t>()));
    EXPECT_TRUE(bytes.Read(bytes.Size(), std::span<std::uint8_t>()));
    EXPECT_FALSE(bytes.Read(bytes.Size() + 1, std::span<std::uint8_t>()));
}

// FuzzMarkup: asking every element of a 64 KiB document for its line rescanned the document
// from the start each time, so a wide layout took a minute. Lines are now counted while parsing.
TEST(FuzzCrashers, EveryElementOfAWideDocumentKnowsItsLine) {
    constexpr int kElements = 16000;
    std::u16string xml = u"<r>";
    for (int i = 0; i < kElements; ++i) {
        xml += u"\n<a/>";
    }
    xml += u"\n</r>";
    kit::CMarkup markup;
    ASSERT_TRUE(markup.Load(xml));
    int expected = 2;
    for (auto node = markup.GetRoot().GetChild(); node.IsValid(); node = node.GetSibling()) {
        ASSERT_EQ(node.GetLine(), expected);
        ++expected;
    }
    EXPECT_EQ(expected, kElements + 2);
}

TEST(FuzzCrashers, LinesCountNewlinesInsideSkippedContent) {
    kit::CMarkup markup;
    ASSERT_TRUE(markup.Load(u"<r>\n<!-- a\ncomment -->\n<a v=\"1\n2\"/><b>\ntext<![CDATA[\n]]>"
                            u"<c/></b>\n<?pi\n?><d/></r>"));
    const auto a = markup.GetRoot().GetChild(u"a");
    const auto b = markup.GetRoot().GetChild(u"b");
    EXPECT_EQ(markup.GetRoot().GetLine(), 1);
    EXPECT_EQ(a.GetLine(), 4);
    EXPECT_EQ(b.GetLine(), 5);
    EXPECT_EQ(b.GetChild(u"c").GetLine(), 7);
    EXPECT_EQ(markup.GetRoot().GetChild(u"d").GetLine(), 9);
}
