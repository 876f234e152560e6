/*
 * Checks where an ELF or PE image ends within its file, where a PE keeps its certificate table,
 * and which reason is reported when either cannot be found. Most images are built in memory with
 * just the fields a case needs, then read through MemoryBytes; a few tests use real executables of
 * the running system, and one compares the file reader with the memory reader. ImageEnd and
 * PeImageDataEnd follow different rules for PE files, so their results may differ for the same
 * image. No result means the image was refused, which is not the same as an end of 0.
 */
#include "app/ExecutableImage.h"
#include "support/ImageBuilders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::optional<std::uint64_t> EndOf(const std::vector<std::uint8_t>& image) {
    return ImageEnd(MemoryBytes(image));
}

// A file that cannot be opened gives an empty vector and no error, so callers have to check for
// that themselves.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

constexpr std::uint32_t kProgbits = 1;
// A section of this type takes room in memory but none in the file, so its offset and size must
// not move the end.
constexpr std::uint32_t kNobits = 8;

} // namespace

TEST(ExecutableImage, ElfEndsAtTheLaterOfSectionTableAndSectionContents) {
    struct Case {
        const char* name;
        ElfSpec spec;
        std::optional<std::uint64_t> expected;
    };
    // The end is the larger of the table's end and the furthest section's end. Table entries take
    // 64 bytes in 64-bit files and 40 in 32-bit ones, hence 0x200 + 40 = 0x228. The wrapping row
    // would compute 0x40 + (2^64 - 1) = 0x3F and look harmless if the sum were not guarded.
    // Without a section table only segments of type 1 count, so the type 4 segment ending at 0x350
    // leaves the end at 0x280.
    const Case cases[] = {
        {"table after sections",
         {.sectionTableOffset = 0x200, .sections = {{0, 0, 0}, {kProgbits, 0x40, 0x100}}},
         0x200 + 2 * 64},
        {"section after table",
         {.sectionTableOffset = 0x100, .sections = {{0, 0, 0}, {kProgbits, 0x200, 0x180}}},
         0x380},
        {"bss has no file contents",
         {.sectionTableOffset = 0x100,
          .sections = {{kProgbits, 0x40, 0x10}, {kNobits, 0x300, 0x1000}}},
         0x100 + 2 * 64},
        {"32-bit",
         {.is64 = false,
          .sectionTableOffset = 0x80,
          .sections = {{0, 0, 0}, {kProgbits, 0x100, 0x20}}},
         0x120},
        {"big-endian",
         {.bigEndian = true, .sectionTableOffset = 0x80, .sections = {{kProgbits, 0x300, 0x10}}},
         0x310},
        {"32-bit big-endian",
         {.is64 = false,
          .bigEndian = true,
          .sectionTableOffset = 0x200,
          .sections = {{kProgbits, 0x40, 8}}},
         0x228},
        {"section past the end of the file",
         {.sectionTableOffset = 0x100, .sections = {{kProgbits, 0x300, 0x200}}},
         std::nullopt},
        {"table past the end of the file",
         {.sectionTableOffset = 0x380,
          .sections = {{kProgbits, 0x40, 0x10}},
          .headerSectionCount = 5},
         std::nullopt},
        {"section size wraps around",
         {.sectionTableOffset = 0x100, .sections = {{kProgbits, 0x40, ~0ull}}},
         std::nullopt},
        {"entry size too small",
         {.sectionTableOffset = 0x100,
          .sections = {{kProgbits, 0x40, 0x10}},
          .sectionEntrySize = 8},
         std::nullopt},
        {"no sections, no segments", {}, 64},
        {"segments stand in without a section table",
         {.programTableOffset = 0x40,
          .segments = {{1, 0, 0x150}, {1, 0x200, 0x80}, {4, 0x300, 0x50}}},
         0x280},
        {"segment past the end of the file",
         {.programTableOffset = 0x40, .segments = {{1, 0x300, 0x200}}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndOf(BuildElf(c.spec)), c.expected) << c.name;
    }
}

TEST(ExecutableImage, ElfSectionCountBeyondTheHeaderFieldComesFromTheFirstSection) {
    // A header count of 0 with a table present means the real count is in the size field of the
    // first section, here 3. The last section then ends at 0x800 + 0x100 = 0x900, which is why the
    // file is made larger than in the other cases.
    ElfSpec spec{.fileSize = 0x1000, .sectionTableOffset = 0x100, .headerSectionCount = 0};
    spec.sections = {{0, 0, 3}, {kProgbits, 0x40, 0x10}, {kProgbits, 0x800, 0x100}};
    auto image = BuildElf(spec);
    EXPECT_EQ(EndOf(image), 0x900u);
}

TEST(ExecutableImage, TruncatedOrForeignHeadersGiveNoEnd) {
    // These stop at different depths: before the magic is complete, after it, after the
    // identification bytes, and at a class that is neither 32-bit nor 64-bit. None may be read
    // past its last byte.
    const std::vector<std::vector<std::uint8_t>> images = {
        {},
        {0x7F},
        {0x7F, 'E', 'L', 'F'},
        {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x7F, 'E', 'L', 'F', 3, 1},
        {'M', 'Z'},
        {'#', '!', '/', 'b', 'i', 'n'},
    };
    for (const auto& image : images) {
        EXPECT_FALSE(EndOf(image)) << testing::PrintToString(image);
    }
}

TEST(ExecutableImage, PeEndsWhereTheLastTableEntryEnds) {
    struct Case {
        const char* name;
        std::vector<PeSection> sections;
        std::uint32_t fileSize;
        std::uint32_t signature;
        std::optional<std::uint64_t> expected;
        // The default lets rows for 32-bit images leave this member out, which works only while it
        // stays last.
        std::uint16_t optionalHeader = kPe32OptionalHeader;
    };
    // The 248 in the cut-off row is the 4-byte signature, the 20-byte file header and the 224-byte
    // optional header. Section entries take 40 bytes each, so the 64 bytes after them hold the
    // first entry but not the whole second one.
    const Case cases[] = {
        {"one section", {{0x200, 0x400}}, 0x800, 0x80, 0x600},
        {"64-bit image",
         {{0x100, 0x400}, {0x200, 0x600}},
         0x1000,
         0x80,
         0x800,
         kPe64OptionalHeader},
        // The last entry counts, even when an earlier one ends later.
        {"last entry, not largest end", {{0x1000, 0x400}, {0x200, 0x200}}, 0x2000, 0x80, 0x400},
        {"signature elsewhere", {{0x100, 0x300}}, 0x800, 0x100, 0x400},
        {"no sections", {}, 0x400, 0x80, std::nullopt},
        {"table cut off", {{0x100, 0x300}, {0x100, 0x400}}, 0x80 + 248 + 64, 0x80, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndOf(BuildPe(c.sections, c.fileSize, c.signature, c.optionalHeader)), c.expected)
            << c.name;
    }
}

TEST(ExecutableImage, PeDataEndCoversEverySectionAndTheRealTable) {
    // The last entry holds no raw data: the trailer rule says 0, the data runs to 0x600.
    const auto image = BuildPe({{0x200, 0x400}, {0, 0}}, 0x800);
    // The 0 here is a real answer, not a refusal: the last entry's offset and size are both 0, and
    // ImageEnd looks at no other.
    EXPECT_EQ(EndOf(image), 0u);
    EXPECT_EQ(PeImageDataEnd(MemoryBytes(image)), 0x600u);
    // With no sections at all, the data still reaches the end of the headers, where the section
    // table would begin. ImageEnd refuses such an image.
    EXPECT_EQ(PeImageDataEnd(MemoryBytes(BuildPe({}, 0x400))), 0x80u + 248);
    EXPECT_FALSE(PeImageDataEnd(MemoryBytes(std::vector<std::uint8_t>{'M', 'Z'})));
}

TEST(ExecutableImage, PeCertificateTableComesFromTheDataDirectory) {
    struct Case {
        const char* name;
        std::uint16_t optionalHeader;
        std::uint32_t offset, size, entries;
        std::optional<std::uint64_t> expected;
    };
    // The certificate table is the directory's fifth entry, index 4, so a directory of 4 entries
    // stops just short of it. An entry with a size of 0 counts as absent even if its offset is
    // set.
    const Case cases[] = {
        {"32-bit image", kPe32OptionalHeader, 0x600, 0x100, 16, 0x600},
        {"64-bit image", kPe64OptionalHeader, 0x608, 0x80, 16, 0x608},
        {"unsigned", kPe32OptionalHeader, 0, 0, 16, std::nullopt},
        {"an offset but no size", kPe32OptionalHeader, 0x600, 0, 16, std::nullopt},
        {"directory too short to hold the entry", kPe32OptionalHeader, 0x600, 0x100, 4,
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto image = BuildPe({{0x200, 0x400}}, 0x800, 0x80, c.optionalHeader);
        AddPeCertificateTable(image, c.offset, c.size, 0x80, c.entries);
        const auto table = PeCertificateTable(MemoryBytes(image));
        // Reducing the result to an optional offset lets one comparison catch both a wrong offset
        // and a table that is wrongly present or missing.
        EXPECT_EQ(table ? std::optional(table->offset) : std::nullopt, c.expected) << c.name;
        if (table) {
            EXPECT_EQ(table->size, c.size) << c.name;
        }
    }
    // An optional header too small for a data directory, an unknown magic, and no PE at all.
    auto small = BuildPe({{0x200, 0x400}}, 0x800, 0x80, 96);
    AddPeCertificateTable(small, 0x600, 0x100);
    EXPECT_FALSE(PeCertificateTable(MemoryBytes(small)));
    auto foreign = BuildPe({{0x200, 0x400}}, 0x800);
    AddPeCertificateTable(foreign, 0x600, 0x100);
    // The optional header follows the 4-byte signature and the 20-byte file header, and its first
    // two bytes are the magic. Changing the low byte turns 0x10B into 0x107, which names no known
    // format.
    foreign[0x80 + 24] = 0x07;
    EXPECT_FALSE(PeCertificateTable(MemoryBytes(foreign)));
    EXPECT_FALSE(PeCertificateTable(MemoryBytes(BuildElf({}))));
}

TEST(ExecutableImage, PeWithBadSignatureOffsetGivesNoEnd) {
    auto image = BuildPe({{0x100, 0x200}}, 0x400);
    // The signature's offset is a little-endian number at 0x3C. Setting its lowest and highest
    // bytes makes it 0x7F0000F0.
    image[0x3C] = 0xF0;
    image[0x3F] = 0x7F; // far past the end
    EXPECT_FALSE(EndOf(image));
    // The image is built again so that the damaged signature is its only defect.
    image = BuildPe({{0x100, 0x200}}, 0x400);
    image[0x81] = 'X'; // no "PE" there
    EXPECT_FALSE(EndOf(image));
}

TEST(ExecutableImage, RealExecutablesEndWhereTheirFilesEnd) {
    // A freshly linked executable has nothing behind its image.
    for (const std::string path : {"/proc/self/exe", "/bin/ls", "/usr/bin/cmake"}) {
        const auto bytes = ReadFile(path);
        // An unreadable file has to stop the test here, since an empty image would only report a
        // confusing missing end.
        ASSERT_FALSE(bytes.empty()) << path;
        EXPECT_EQ(EndOf(bytes), bytes.size()) << path;
    }
}

TEST(ExecutableImage, FileAndMemoryReadersAgree) {
    // The deleter is not called for a null pointer, so a failed open is caught by the assertion
    // below without closing anything.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen("/bin/ls", "rb"), &std::fclose);
    ASSERT_TRUE(file);
    const auto bytes = ReadFile("/bin/ls");
    // FileBytes gets the raw pointer while the unique_ptr still owns the file, which stays open
    // until the test ends.
    EXPECT_EQ(ImageEnd(FileBytes(file.get())), ImageEnd(MemoryBytes(bytes)));
}

TEST(ExecutableImage, RefusedImagesSayWhatFailed) {
    auto noPeSignature = BuildPe({{0x100, 0x200}}, 0x400);
    noPeSignature[0x81] = 'X';
    auto farSignature = BuildPe({{0x100, 0x200}}, 0x400);
    farSignature[0x3C] = 0xF0;
    // Together with the byte above this gives 0x7F0000F0, the 2130706672 that the expected reason
    // prints in decimal.
    farSignature[0x3F] = 0x7F;
    // Reasons are full texts, so rewording one in the reader means changing it here. Sections and
    // segments are numbered from 0 in them. The row with five claimed sections needs that count:
    // one entry would end the table at 0x3C0, five carry it to 0x4C0.
    const struct {
        const char* name;
        std::vector<std::uint8_t> image;
        std::string reason;
    } cases[] = {
        {"empty file", {}, "the file is too short for an ELF or PE header"},
        {"script", {'#', '!', '/', 'b', 'i', 'n'}, "no ELF or PE header"},
        {"ELF magic only", {0x7F, 'E', 'L', 'F'}, "ELF header cut short"},
        {"ELF identification only",
         {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "ELF header cut short"},
        {"unknown ELF class",
         {0x7F, 'E', 'L', 'F', 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "unknown ELF class 3"},
        {"section table past the end",
         BuildElf({.sectionTableOffset = 0x380,
                   .sections = {{kProgbits, 0x40, 0x10}},
                   .headerSectionCount = 5}),
         "section header table past the end of the file"},
        {"section past the end",
         BuildElf({.sectionTableOffset = 0x100, .sections = {{kProgbits, 0x300, 0x200}}}),
         "section 0 past the end of the file"},
        {"section entries too small",
         BuildElf({.sectionTableOffset = 0x100,
                   .sections = {{kProgbits, 0x40, 0x10}},
                   .sectionEntrySize = 8}),
         "section header entries of 8 bytes, too small"},
        {"segment past the end",
         BuildElf({.programTableOffset = 0x40, .segments = {{1, 0x300, 0x200}}}),
         "segment 0 past the end of the file"},
        {"DOS header cut short", {'M', 'Z'}, "DOS header cut short"},
        {"PE header past the end", farSignature,
         "PE header at offset 2130706672 past the end of the file"},
        {"no PE signature", noPeSignature, "no PE signature at offset 128"},
        {"PE without sections", BuildPe({}, 0x400), "no sections in the section table"},
        {"PE section table cut off", BuildPe({{0x100, 0x300}, {0x100, 0x400}}, 0x80 + 248 + 64),
         "section table past the end of the file"},
    };
    for (const auto& c : cases) {
        // A new failure object for each row makes sure the reason was written by this call.
        kit::ReadFailure why;
        EXPECT_FALSE(ImageEnd(MemoryBytes(c.image), &why)) << c.name;
        EXPECT_EQ(why, kit::ReadFailure{c.reason}) << c.name;
    }
}

TEST(ExecutableImage, AMissingCertificateTableSaysWhy) {
    auto small = BuildPe({{0x200, 0x400}}, 0x800, 0x80, 96);
    AddPeCertificateTable(small, 0x600, 0x100);
    auto foreign = BuildPe({{0x200, 0x400}}, 0x800);
    AddPeCertificateTable(foreign, 0x600, 0x100);
    foreign[0x80 + 24] = 0x07;
    auto unsignedImage = BuildPe({{0x200, 0x400}}, 0x800);
    // Offset and size of 0 are how an unsigned image fills the entry, and this must be reported
    // differently from a directory that has no such entry.
    AddPeCertificateTable(unsignedImage, 0, 0);
    auto shortDirectory = BuildPe({{0x200, 0x400}}, 0x800);
    // The signature offset 0x80 is spelled out only to reach the last argument, the number of
    // directory entries.
    AddPeCertificateTable(shortDirectory, 0x600, 0x100, 0x80, 4);
    const struct {
        const char* name;
        std::vector<std::uint8_t> image;
        std::string reason;
    } cases[] = {
        {"unsigned", unsignedImage, "the image is not signed"},
        {"directory too short", shortDirectory, "data directory without a certificate table entry"},
        {"optional header too small", small,
         "optional header of 96 bytes, too small for the certificate table entry"},
        {"unknown magic", foreign, "unknown optional header magic 0x107"},
        {"no PE at all", BuildElf({}), "no DOS header"},
    };
    for (const auto& c : cases) {
        kit::ReadFailure why;
        EXPECT_FALSE(PeCertificateTable(MemoryBytes(c.image), &why)) << c.name;
        // The comparison uses the described text, so it checks what a reader of the message would
        // see.
        EXPECT_EQ(why.Describe(), c.reason) << c.name;
    }
}
