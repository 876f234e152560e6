/*
 * Builds small zip archives in memory with ZipWriter, opens them with ZipArchive and checks the
 * content, the listing or the exact error text. The failure tests start from a well-formed archive
 * and overwrite single header fields at the offsets ZipFormat.h names, so that one fault at a time
 * reaches the reader. OpenError expects the fault to show when the archive is opened; ReadError
 * expects opening to succeed and the fault to show when the member is read. The patching relies on
 * a plain layout: first local header at offset 0, then the directory, then the end record.
 */
#include "kit/zip/ZipArchive.h"
#include "kit/zip/ZipFormat.h"
#include "resources/packer/ZipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kit::zip; // record sizes and field offsets

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Member {
    std::string name;
    Bytes data;
    // Tests that leave the method out get a deflated member, so a test that needs the raw bytes in
    // the file has to ask for Stored.
    ZipMethod method = ZipMethod::Deflated;
};

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Text-like bytes: compressible, but not a single repeated run.
Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    // The fixed seed gives the same bytes on each run, and with them the same packed size.
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245 + 12345;
        // The low bits of such a generator repeat after a short cycle, so the letter comes from
        // bits 16 to 19. Sixteen letters carry four bits each, which lets deflate shrink the data
        // to somewhat over half its size.
        byte = static_cast<std::uint8_t>('a' + (state >> 16) % 16);
    }
    return bytes;
}

Bytes Archive(const std::vector<Member>& members) {
    ZipWriter writer;
    for (const Member& member : members) {
        writer.Add(member.name, member.data, member.method);
    }
    std::string error;
    auto archive = writer.Write(error);
    // The ASSERT macros return without a value and so do not compile in a function that returns
    // one. EXPECT records the failure here, and the caller gets empty bytes instead of a
    // dereferenced empty optional.
    EXPECT_TRUE(archive) << error;
    return archive.value_or(Bytes{});
}

// Reads a little-endian value. The top byte is made unsigned before its shift because a byte is
// promoted to int, and 0x80 << 24 does not fit in a signed int.
std::uint32_t GetU32(const Bytes& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void PutU16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the low half first, to match GetU32: 0x7fffffff becomes ff ff ff 7f.
void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    PutU16(bytes, offset, static_cast<std::uint16_t>(value));
    PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// Where the records of an archive without a comment lie.
std::size_t EndRecord(const Bytes& bytes) {
    // Counts back from the last byte, so it holds only until a test appends something; take the
    // offset before that.
    return bytes.size() - kEndRecordSize;
}
std::size_t FirstDirectoryEntry(const Bytes& bytes) {
    return GetU32(bytes, EndRecord(bytes) + end_record::kDirectoryOffset);
}

// Returns the message of an open that must fail. It also checks that the failed open leaves
// nothing behind: no name is found and the list is empty.
std::string OpenError(const Bytes& bytes) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    EXPECT_FALSE(archive.Open(std::span<const std::uint8_t>(bytes), error));
    EXPECT_FALSE(archive.Contains("a.txt"));
    EXPECT_TRUE(archive.Members().empty());
    return error.what;
}

// Returns the message of a read that must fail on an archive that opens. Damage that opening
// already detects fails the EXPECT_TRUE, so such cases belong with OpenError.
std::string ReadError(const Bytes& bytes, std::string_view name) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    EXPECT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    EXPECT_FALSE(archive.Read(name, error));
    return error.what;
}

} // namespace

TEST(ZipArchive, ReadsBackWhatWasWritten) {
    // The empty members check both methods with no data at all. The 300 KiB member is larger than
    // deflate's 32 KiB window, so inflating it has to go on past one window of output.
    const std::vector<Member> members = {
        {"empty-stored", {}, ZipMethod::Stored},
        {"empty-deflated", {}, ZipMethod::Deflated},
        {"login.xml", BytesOf("<Window size=\"400,300\"/>"), ZipMethod::Stored},
        {"bg.png", Noise(300 * 1024), ZipMethod::Deflated},
        {"raw.bin", Noise(5000), ZipMethod::Stored},
    };
    const Bytes bytes = Archive(members);
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    for (const Member& member : members) {
        const auto content = archive.Read(member.name, error);
        // Tests that there is a result, not that it holds bytes: an empty member must read back as
        // an empty value, not as a failure.
        ASSERT_TRUE(content) << member.name << ": " << error.what;
        EXPECT_EQ(*content, member.data) << member.name;
    }
}

TEST(ZipArchive, ListsMembersWithTheirSizes) {
    const Bytes bytes =
        Archive({{"b.png", Noise(4000)}, {"a.xml", BytesOf("abc"), ZipMethod::Stored}});
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    const auto& members = archive.Members();
    ASSERT_EQ(members.size(), 2u);
    // a.xml comes first although it was added second: the list is in name order, not in the order
    // of the Add calls.
    EXPECT_EQ(members[0].name, "a.xml");
    EXPECT_EQ(members[0].compressedSize, 3u);
    EXPECT_EQ(members[0].uncompressedSize, 3u);
    EXPECT_EQ(members[1].name, "b.png");
    // The exact packed size depends on the compressor, so the test only asks that it is smaller
    // than the data.
    EXPECT_LT(members[1].compressedSize, 4000u);
    EXPECT_EQ(members[1].uncompressedSize, 4000u);
}

TEST(ZipArchive, FindsNamesWithoutRegardToCaseOrSlashDirection) {
    const Bytes bytes = Archive({{"Login.XML", BytesOf("login")},
                                 {"pics/Bg.png", BytesOf("bg")},
                                 {"pics/", {}, ZipMethod::Stored}});
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    for (const char* name : {"Login.XML", "login.xml", "LOGIN.xml"}) {
        EXPECT_TRUE(archive.Contains(name)) << name;
        // Read gives an optional, and an empty one compares unequal to any bytes, so a failed read
        // fails here as well.
        EXPECT_EQ(archive.Read(name, error), BytesOf("login")) << name;
    }
    for (const char* name : {"pics/bg.png", "PICS\\BG.PNG"}) {
        EXPECT_TRUE(archive.Contains(name)) << name;
        EXPECT_EQ(archive.Read(name, error), BytesOf("bg")) << name;
    }
    // The caller strips its own folder; folders themselves are not files.
    for (const char* name : {"./login.xml", "/login.xml", "login.xml ", "pics/", "pics", ""}) {
        // Only case and slash direction are folded. A leading "./" or "/" and a trailing space
        // stay part of the name and prevent a match.
        EXPECT_FALSE(archive.Contains(name)) << name;
    }
    // The folder entry "pics/" is still listed, although Contains denies it.
    EXPECT_EQ(archive.Members().size(), 3u);
}

TEST(ZipArchive, SaysWhichMemberIsMissing) {
    const Bytes bytes = Archive({{"login.xml", BytesOf("x")}});
    // The message repeats the name as the caller spelled it, not in a folded form.
    EXPECT_EQ(ReadError(bytes, "Main.xml"), "Main.xml: not in the archive");
}

TEST(ZipArchive, FirstOfTwoMembersWithTheSameFoldedNameWins) {
    Bytes bytes = Archive({{"a.txt", BytesOf("first")}, {"b.txt", BytesOf("second")}});
    // Rename b.txt to A.txt in its local header and its directory entry.
    const std::size_t second = FirstDirectoryEntry(bytes) + kDirectoryEntrySize + 5;
    // The second entry starts one fixed-size record and the five bytes of "a.txt" after the first.
    // With names of another length, the 5 has to change too.
    bytes[second + entry::kName] = 'A';
    // The local header must be renamed as well, because Read refuses a member whose local header
    // carries another name.
    bytes[GetU32(bytes, second + entry::kLocalHeaderOffset) + local::kName] = 'A';
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    EXPECT_EQ(archive.Read("A.TXT", error), BytesOf("first"));
    // The second member cannot be reached by name, but it stays in the list with its own spelling.
    EXPECT_EQ(archive.Members()[1].name, "A.txt");
}

TEST(ZipArchive, OpensAnEmptyArchive) {
    const Bytes bytes = Archive({});
    // With no members there are no local headers and no directory, only the 22 bytes of the end
    // record.
    ASSERT_EQ(bytes.size(), 22u);
    kit::ZipArchive archive;
    kit::ReadFailure error;
    EXPECT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    EXPECT_TRUE(archive.Members().empty());
    EXPECT_FALSE(archive.Contains("login.xml"));
}

TEST(ZipArchive, FindsTheEndRecordBeforeAComment) {
    // 4 leaves room for the false signature alone, 300 needs both bytes of the size field, and
    // 0xffff is the longest comment that field can declare.
    for (const std::size_t size : {std::size_t{4}, std::size_t{300}, std::size_t{0xffff}}) {
        Bytes bytes = Archive({{"a.txt", BytesOf("content")}});
        // The size is patched before the comment is inserted, while EndRecord still finds the
        // record.
        PutU16(bytes, EndRecord(bytes) + end_record::kCommentSize,
               static_cast<std::uint16_t>(size));
        // A comment may hold anything, even what looks like another end record.
        Bytes comment(size, 'c');
        // In the longest comment the false record is complete. Its own comment size reads "cc",
        // 0x6363 or 25443, which fits into the 65513 bytes after it, so a check that the comment
        // fits would not rule it out. The real record's comment ends exactly at the last byte.
        std::copy_n("PK\5\6", 4, comment.begin());
        bytes.insert(bytes.end(), comment.begin(), comment.end());
        kit::ZipArchive archive;
        kit::ReadFailure error;
        ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error))
            << size << error.what;
        EXPECT_EQ(archive.Read("a.txt", error), BytesOf("content")) << size;
    }
}

TEST(ZipArchive, ToleratesBytesAfterTheEndRecord) {
    Bytes bytes = Archive({{"a.txt", BytesOf("content")}});
    // The end record still declares no comment, so it no longer reaches the end of the input and
    // has to be found all the same.
    bytes.resize(bytes.size() + 100, 0);
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    EXPECT_EQ(archive.Read("a.txt", error), BytesOf("content"));
}

TEST(ZipArchive, OwnsACopyWhenGivenOne) {
    kit::ZipArchive archive;
    kit::ReadFailure error;
    {
        // Passes the vector itself instead of a span. The vector is gone after this block, so the
        // reads below work only if the archive keeps the bytes.
        Bytes bytes = Archive({{"a.txt", BytesOf("kept")}});
        ASSERT_TRUE(archive.Open(bytes, error)) << error.what;
    }
    const kit::ZipArchive copy = archive;
    // Emptying the original shows that the copy does not depend on it.
    archive = kit::ZipArchive();
    EXPECT_EQ(copy.Read("a.txt", error), BytesOf("kept"));
}

TEST(ZipArchive, RefusesWhatIsNotAReadableArchive) {
    const Bytes good = Archive({{"a.txt", BytesOf("content")}});
    const std::size_t end = EndRecord(good);
    // This variable does not get in the way of entry::kNameSize and the like: a name in front of
    // :: is looked up among namespaces and types only.
    const std::size_t entry = FirstDirectoryEntry(good);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string error;
    };
    // In the good archive the directory is 46 + 5 = 51 bytes long and ends exactly where the end
    // record starts. Cutting 10 bytes off the front moves the end record but not the recorded
    // offset, so the directory seems to end 10 bytes too late. The size 0xfffffff0 would wrap a
    // 32-bit sum of offset and size to a small, plausible value. A name size of 6 makes the entry
    // 52 bytes long, one more than the directory holds.
    const Case cases[] = {
        {"nothing", [](Bytes& b) { b.clear(); }, "archive: end of central directory not found"},
        {"text", [](Bytes& b) { b = BytesOf("hello, this is not a zip archive at all"); },
         "archive: end of central directory not found"},
        {"cut in the end record", [](Bytes& b) { b.resize(b.size() - 5); },
         "archive: end of central directory not found"},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); },
         "archive: end of central directory not found"},
        {"comment longer than the rest",
         [&](Bytes& b) { PutU16(b, end + end_record::kCommentSize, 1); },
         "archive: end of central directory not found"},
        {"data cut off the front", [&](Bytes& b) { b.erase(b.begin(), b.begin() + 10); },
         "archive: central directory (offset " + std::to_string(entry) +
             ", 51 bytes) does not lie before its end record at offset " +
             std::to_string(end - 10)},
        {"directory offset past the end",
         [&](Bytes& b) { PutU32(b, end + end_record::kDirectoryOffset, 0x7fffffff); },
         "archive: central directory (offset 2147483647, 51 bytes) does not lie before its end "
         "record at offset " +
             std::to_string(end)},
        {"directory size past the end",
         [&](Bytes& b) { PutU32(b, end + end_record::kDirectorySize, 0xfffffff0); },
         "archive: central directory (offset " + std::to_string(entry) +
             ", 4294967280 bytes) does not lie before its end record at offset " +
             std::to_string(end)},
        {"zip64 entry count",
         [&](Bytes& b) {
             // 0xffff is the zip64 marker for a count kept elsewhere. Both counts change together
             // so that they still agree, as they do in an archive on one disk.
             PutU16(b, end + end_record::kEntriesOnDisk, 0xffff);
             PutU16(b, end + end_record::kEntries, 0xffff);
         },
         "archive: zip64 archives are not supported"},
        {"zip64 directory offset",
         [&](Bytes& b) { PutU32(b, end + end_record::kDirectoryOffset, 0xffffffff); },
         "archive: zip64 archives are not supported"},
        {"zip64 member size",
         [&](Bytes& b) { PutU32(b, entry + entry::kUncompressedSize, 0xffffffff); },
         "archive: member a.txt needs zip64, which is not supported"},
        {"second disk", [&](Bytes& b) { PutU16(b, end + end_record::kDisk, 1); },
         "archive: archives split over several disks are not supported"},
        {"more entries than in the directory",
         [&](Bytes& b) {
             // Entry 0 uses up the whole directory, so entry 1 would start at the end record; that
             // is why the message gives that offset.
             PutU16(b, end + end_record::kEntriesOnDisk, 2);
             PutU16(b, end + end_record::kEntries, 2);
         },
         "archive: central directory entry 1 at offset " + std::to_string(end) + " is corrupt"},
        {"entry signature", [&](Bytes& b) { b[entry] = 'X'; },
         "archive: central directory entry 0 at offset " + std::to_string(entry) + " is corrupt"},
        {"entry name past the directory", [&](Bytes& b) { PutU16(b, entry + entry::kNameSize, 6); },
         "archive: central directory entry 0 at offset " + std::to_string(entry) +
             " runs past the central directory"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so no fault carries over into the next.
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_EQ(OpenError(bytes), c.error) << c.what;
    }
}

TEST(ZipArchive, RefusesMembersThatDoNotReadBack) {
    const Bytes stored = Archive({{"a.txt", BytesOf("content"), ZipMethod::Stored}});
    const Bytes deflated = Archive({{"a.txt", Noise(1000)}});
    const std::size_t entry = FirstDirectoryEntry(deflated);
    // The expected messages are built from the packed size found here, so they do not depend on
    // how well the compressor does.
    const std::uint32_t packed = GetU32(deflated, entry + entry::kCompressedSize);
    struct Case {
        const char* what;
        // Refers to one of the two archives above, which outlive the table; the loop copies it
        // before the damage is done.
        const Bytes& archive;
        std::function<void(Bytes&, std::size_t entry)> damage;
        std::string error;
    };
    // The local header is at offset 0, so local:: offsets serve as positions in the file, and the
    // data starts after the five-byte name. The stored case turns the third byte of "content" from
    // n into o, which only the CRC reveals. The byte 0x07 sets the final-block bit and block type
    // 3, which deflate reserves.
    const Case cases[] = {
        {"directory CRC", deflated, [](Bytes& b, std::size_t e) { b[e + entry::kCrc] ^= 1; },
         "a.txt: CRC mismatch"},
        {"stored byte", stored, [](Bytes& b, std::size_t) { b[local::kName + 5 + 2] ^= 1; },
         "a.txt: CRC mismatch"},
        {"encrypted", deflated, [](Bytes& b, std::size_t e) { b[e + entry::kFlags] |= 1; },
         "a.txt: encrypted members are not supported"},
        {"method", deflated, [](Bytes& b, std::size_t e) { PutU16(b, e + entry::kMethod, 12); },
         "a.txt: compression method 12 is not supported"},
        {"local header offset past the data", deflated,
         [](Bytes& b, std::size_t e) { PutU32(b, e + entry::kLocalHeaderOffset, 0x7fffffff); },
         "a.txt: local header at offset 2147483647 lies outside the archive's data"},
        {"local header offset into the directory", deflated,
         [](Bytes& b, std::size_t e) {
             // The directory's own start is the first offset that no longer counts as member data.
             PutU32(b, e + entry::kLocalHeaderOffset, static_cast<std::uint32_t>(e));
         },
         "a.txt: local header at offset " + std::to_string(entry) +
             " lies outside the archive's data"},
        {"local header offset into the data", deflated,
         [](Bytes& b, std::size_t e) { PutU32(b, e + entry::kLocalHeaderOffset, 7); },
         "a.txt: no local header at offset 7"},
        {"local name size", deflated, [](Bytes& b, std::size_t) { PutU16(b, local::kNameSize, 4); },
         "a.txt: local header at offset 0 names a different member"},
        {"local name", deflated, [](Bytes& b, std::size_t) { b[local::kName] = 'b'; },
         "a.txt: local header at offset 0 names a different member"},
        {"local extra size", deflated,
         [](Bytes& b, std::size_t) { PutU16(b, local::kExtraSize, 0xffff); },
         "a.txt: data of the local header at offset 0 (" + std::to_string(packed) +
             " bytes) runs past the archive's data"},
        {"compressed size too big", deflated,
         [](Bytes& b, std::size_t e) {
             // The only member's data ends where the directory begins, so a single extra byte
             // already runs into it.
             PutU32(b, e + entry::kCompressedSize, GetU32(b, e + entry::kCompressedSize) + 1);
         },
         "a.txt: data of the local header at offset 0 (" + std::to_string(packed + 1) +
             " bytes) runs past the archive's data"},
        {"compressed size too small", deflated,
         [](Bytes& b, std::size_t e) { PutU32(b, e + entry::kCompressedSize, 10); },
         "a.txt: compressed data ends early"},
        {"uncompressed size too big", deflated,
         [](Bytes& b, std::size_t e) { PutU32(b, e + entry::kUncompressedSize, 1001); },
         "a.txt: inflates to 1000 bytes, not its declared 1001"},
        {"uncompressed size too small", deflated,
         [](Bytes& b, std::size_t e) { PutU32(b, e + entry::kUncompressedSize, 999); },
         "a.txt: compressed data does not end within its declared size of 999 bytes"},
        {"stored sizes disagree", stored,
         [](Bytes& b, std::size_t e) { PutU32(b, e + entry::kUncompressedSize, 8); },
         "a.txt: stored member declares 7 bytes compressed but 8 uncompressed"},
        {"corrupt compressed data", deflated,
         [](Bytes& b, std::size_t) { b[local::kName + 5] = 0x07; },
         "a.txt: corrupt compressed data (invalid block type)"},
        {"over the member limit", deflated,
         [](Bytes& b, std::size_t e) {
             // One byte over the limit of 64 MiB: 67108864 + 1.
             PutU32(b, e + entry::kUncompressedSize, 64 * 1024 * 1024 + 1);
         },
         "a.txt: uncompressed size of 67108865 bytes is over the limit of 67108864"},
        {"more than deflate can produce", deflated,
         [&](Bytes& b, std::size_t e) {
             // Deflate cannot expand data by more than about 1032 to 1. The packed size is below a
             // few thousand bytes, so this value stays far under the member limit and reaches the
             // ratio check.
             PutU32(b, e + entry::kUncompressedSize, packed * 1032 + 1);
         },
         "a.txt: declared size of " + std::to_string(packed * 1032 + 1) +
             " bytes cannot inflate from " + std::to_string(packed)},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.archive;
        // The directory offset is computed for each copy because the stored and the deflated
        // archive differ in length.
        c.damage(bytes, FirstDirectoryEntry(bytes));
        EXPECT_EQ(ReadError(bytes, "a.txt"), c.error) << c.what;
    }
}

TEST(ZipArchive, RefusesTwoMembersSharingOneLocalHeader) {
    Bytes bytes = Archive({{"a.txt", BytesOf("first")}, {"b.txt", BytesOf("second")}});
    const std::size_t second = FirstDirectoryEntry(bytes) + kDirectoryEntrySize + 5;
    // Both directory entries now point at the header of a.txt. Opening accepts that; the name
    // comparison stops the read of b.txt.
    PutU32(bytes, second + entry::kLocalHeaderOffset, 0);
    EXPECT_EQ(ReadError(bytes, "b.txt"),
              "b.txt: local header at offset 0 names a different member");
}

TEST(ZipArchive, RefusesAnHonestZipBombByItsDeclaredSize) {
    const Bytes bytes = Archive({{"bomb", Bytes(100 * 1024 * 1024)}});
    // At 1032 to 1, 104857600 zero bytes pack into roughly 102000, so a small file really does
    // hold all the data it declares.
    EXPECT_LT(bytes.size(), 200 * 1024u);
    EXPECT_EQ(ReadError(bytes, "bomb"),
              "bomb: uncompressed size of 104857600 bytes is over the limit of 67108864");
}

TEST(ZipArchive, StopsAZipBombAtItsDeclaredSize) {
    Bytes bytes = Archive({{"bomb", Bytes(1024 * 1024)}});
    // A declared size of 10 passes both the member limit and the ratio check, so the lie can only
    // come out while inflating, when the output goes on after 10 bytes.
    PutU32(bytes, FirstDirectoryEntry(bytes) + entry::kUncompressedSize, 10);
    EXPECT_EQ(ReadError(bytes, "bomb"),
              "bomb: compressed data does not end within its declared size of 10 bytes");
}
