/*
 * Checks that a file is replaced through a temporary one beside it, both in one call with
 * ReplaceFile and in steps with Begin, Write and Commit. Each test works in a scratch folder of
 * its own and judges the outcome from the disk: the content, the permission bits or the kind of
 * entry at the path. The list of names in the folder is compared as a whole, so a temporary file
 * left after success, abandonment or failure shows up as an extra name.
 */
#include "resources/packer/FileReplacement.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// A path that cannot be opened reads as an empty string, not as an error.
std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The mask drops the file type bits, so a regular file's 0100640 compares as 0640. A path that
// stat cannot read gives 0, because info starts zeroed.
mode_t Mode(const std::string& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::span<const std::uint8_t> Span(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

TEST(FileReplacement, ANewFileGetsTheUsualModeAndReplacesTheOldOneWhole) {
    ScratchFolder folder{"replace"};
    // The old content is longer than the new, so writing over it without cutting it would leave a
    // tail for the content check to find.
    const std::string path = folder.Write("skin.zip", "old content, longer than the new", 0600);
    std::string error;
    ASSERT_TRUE(ReplaceFile(path, Span("new"), error)) << error;
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(Mode(path), FileReplacement::NewFileMode());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"skin.zip"});
}

TEST(FileReplacement, KeepsTheModeOfTheFileItReplacesWhenAskedTo) {
    ScratchFolder folder{"replace"};
    const std::string path = folder.Write("microclient", "launcher", 0751);
    // Taken before the replacement starts, because Commit gets the mode to restore from this
    // record.
    struct stat original = {};
    ASSERT_EQ(stat(path.c_str(), &original), 0);
    FileReplacement replacement(path);
    std::string error;
    ASSERT_TRUE(replacement.Begin(error)) << error;
    ASSERT_TRUE(replacement.Write(Span("laun"), error)) << error;
    ASSERT_TRUE(replacement.Write(Span("cher|links"), error)) << error;
    EXPECT_EQ(Content(path), "launcher") << "the target is untouched until the commit";
    ASSERT_TRUE(replacement.Commit(original, error)) << error;
    EXPECT_EQ(Content(path), "launcher|links");
    EXPECT_EQ(Mode(path), 0751u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"microclient"});
}

TEST(FileReplacement, AReplacementNotCommittedLeavesTheFileAsItWas) {
    ScratchFolder folder{"replace"};
    const std::string path = folder.Write("skin.zip", "previous", 0640);
    {
        // The inner scope ends without a Commit, so the destructor has run before the checks
        // below.
        FileReplacement replacement(path);
        std::string error;
        ASSERT_TRUE(replacement.Begin(error)) << error;
        ASSERT_TRUE(replacement.Write(Span("half"), error)) << error;
        EXPECT_TRUE(fs::exists(replacement.TemporaryPath()));
        EXPECT_EQ(fs::path(replacement.TemporaryPath()).parent_path(), folder.Path());
    }
    EXPECT_EQ(Content(path), "previous");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"skin.zip"}) << "no temporary file left";
}

TEST(FileReplacement, FailuresNameThePathAndLeaveNothingBehind) {
    ScratchFolder folder{"replace"};
    const std::string missing = (folder.Path() / "missing" / "skin.zip").string();
    std::string error;
    EXPECT_FALSE(ReplaceFile(missing, Span("new"), error));
    EXPECT_EQ(error,
              missing + ": cannot create a temporary file beside it: " + std::strerror(ENOENT));

    // A folder cannot be renamed over by a file.
    const std::string target = (folder.Path() / "target").string();
    fs::create_directory(target);
    // The parent folder exists here, so the failure comes at the replacing step and the name list
    // tests the clean-up.
    EXPECT_FALSE(ReplaceFile(target, Span("new"), error));
    EXPECT_TRUE(error.starts_with(target + ": cannot replace: ")) << error;
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"target"}) << "no temporary file left";
}
