#include "kit/zip/ZipArchive.h"
#include "kit/zip/ZipFormat.h"
#include "resources/packer/SkinFolder.h"
#include "resources/packer/ZipWriter.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
namespace local = kit::zip::local;

std::string Picture(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 7;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>((state >> 16) % 8);
    }
    return bytes;
}

Bytes Pack(const fs::path& folder) {
    std::string error;
    auto archive = PackSkinFolder(folder, error);
    EXPECT_TRUE(archive) << error;
    return archive.value_or(Bytes{});
}

std::uint16_t GetU16(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

} // namespace

TEST(SkinPacker, PacksTheFilesOfTheFolderButNotLeftoversOrSubFolders) {
    ScratchFolder skin{"skinpack"};
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Main.xml", "<Window/>"},
        {"bg.png", Picture(50000)},
        {"login.xml", "<Window size=\"400,300\"/>"},
        {"empty.txt", ""},
    };
    for (const auto& [name, content] : files) {
        skin.Write(name, content);
    }
    skin.Write("bg.png_bak", "old picture");
    fs::create_directory(skin.Path() / "sub");
    skin.Write("sub/inner.png", "inner");

    const Bytes bytes = Pack(skin.Path());
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(std::span<const std::uint8_t>(bytes), error)) << error.what;
    std::vector<std::string> names;
    for (const auto& member : archive.Members()) {
        names.push_back(member.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Main.xml", "bg.png", "empty.txt", "login.xml"}));
    for (const auto& [name, content] : files) {
        EXPECT_EQ(archive.Read(name, error), Bytes(content.begin(), content.end())) << name;
    }
    EXPECT_LT(archive.Members()[1].compressedSize, 50000u / 2);
}

TEST(SkinPacker, SameFilesGiveTheSameBytes) {
    ScratchFolder first{"skinpack"};
    ScratchFolder second{"skinpack"};
    first.Write("a.png", Picture(3000));
    first.Write("b.xml", "<b/>");
    // Written in the other order, a moment later and with another time stamp.
    second.Write("b.xml", "<b/>");
    second.Write("a.png", Picture(3000));
    fs::last_write_time(second.Path() / "a.png",
                        fs::last_write_time(second.Path() / "a.png") - std::chrono::hours(50));
    const Bytes bytes = Pack(first.Path());
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(Pack(second.Path()), bytes);
    EXPECT_EQ(Pack(first.Path()), bytes);
}

TEST(SkinPacker, SaysWhyAFolderCannotBePacked) {
    ScratchFolder skin{"skinpack"};
    std::string error;
    EXPECT_FALSE(PackSkinFolder(skin.Path() / "missing", error));
    EXPECT_EQ(error,
              (skin.Path() / "missing").string() + ": cannot list: No such file or directory");

    skin.Write("Login.xml", "a");
    skin.Write("login.xml", "b");
    EXPECT_FALSE(PackSkinFolder(skin.Path(), error));
    EXPECT_EQ(error,
              skin.Path().string() + ": login.xml: same name as Login.xml without regard to case");
}

TEST(SkinPacker, RefusesAFileLargerThanTheLauncherAccepts) {
    ScratchFolder skin{"skinpack"};
    skin.Write("huge.png", "");
    fs::resize_file(skin.Path() / "huge.png", kit::ZipArchive::kMaxMemberBytes + 1);
    std::string error;
    EXPECT_FALSE(PackSkinFolder(skin.Path(), error));
    EXPECT_EQ(error, (skin.Path() / "huge.png").string() +
                         ": larger than the launcher accepts (67108864 bytes)");
}

TEST(ZipWriter, WritesAFixedDateAndMarksUtf8Names) {
    ZipWriter writer;
    writer.Add("b.png", {1, 2, 3});
    writer.Add("\xc3\xa9t\xc3\xa9.xml", {4}, ZipMethod::Stored);
    std::string error;
    const auto bytes = writer.Write(error);
    ASSERT_TRUE(bytes) << error;
    // Local headers in name order: b.png first, then the UTF-8 name.
    const std::size_t second = local::kName + 5 + (*bytes)[local::kCompressedSize];
    EXPECT_EQ(GetU16(*bytes, local::kFlags), 0);              // flags
    EXPECT_EQ(GetU16(*bytes, local::kMethod), 8);             // deflated
    EXPECT_EQ(GetU16(*bytes, local::kTime), 0);               // 00:00
    EXPECT_EQ(GetU16(*bytes, local::kDate), 0x21);            // 1980-01-01
    EXPECT_EQ(GetU16(*bytes, second + local::kFlags), 0x800); // UTF-8 name
    EXPECT_EQ(GetU16(*bytes, second + local::kMethod), 0);    // stored
}

TEST(ZipWriter, RefusesNamesItCannotWrite) {
    const struct {
        std::vector<std::string> names;
        std::string error;
    } cases[] = {
        {{""}, "archive: member name '' is empty or too long"},
        {{std::string(0x10000, 'a')},
         "archive: member name '" + std::string(0x10000, 'a') + "' is empty or too long"},
        {{"a.png", "a.png"}, "a.png: same name as a.png without regard to case"},
        {{"dir/a.png", "DIR\\A.PNG"}, "dir/a.png: same name as DIR\\A.PNG without regard to case"},
    };
    for (const auto& c : cases) {
        ZipWriter writer;
        for (const auto& name : c.names) {
            writer.Add(name, {});
        }
        std::string error;
        EXPECT_FALSE(writer.Write(error));
        EXPECT_EQ(error, c.error);
    }
}
