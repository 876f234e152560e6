/*
 * Opens named locks and judges them by the files they leave on disk. Before each test the fixture
 * points XDG_RUNTIME_DIR at an empty folder of its own, and afterwards it puts the variable back
 * and deletes the folder. In between, a test opens its locks and compares the folder's listing
 * with the file names it expects. The variable belongs to the whole process, so these tests must
 * run one after another within it.
 */
#include "kit/platform/Platform.h"
#include "kit/string/CDuiString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Points the locks at a private runtime folder for the test's duration.
class NamedLockTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        m_folder = fs::temp_directory_path() / ("lock-test-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        // An unset variable and an empty one are both kept as "", and TearDown unsets the variable
        // for either.
        m_previous = previous != nullptr ? previous : "";
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override {
        if (m_previous.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
        }
        fs::remove_all(m_folder);
    }
    std::set<std::string> LockFiles() const {
        std::set<std::string> names;
        // Searches subfolders too, so that a lock file put at the wrong depth is reported.
        for (const auto& entry : fs::recursive_directory_iterator(m_folder)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(entry.path().parent_path(), m_folder / "microclient") << entry.path();
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    fs::path m_folder;
    std::string m_previous;
};

} // namespace

// Both locks are held at once: the second open neither waits nor fails, and the two share one
// file.
TEST_F(NamedLockTest, ASecondHolderOpensTheSameLockAndRunsOn) {
    const auto first = kit::OpenNamedLock(u"game");
    const auto second = kit::OpenNamedLock(u"game");
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(LockFiles(), (std::set<std::string>{"instance-game.lock"}));
}

TEST_F(NamedLockTest, NamesCannotReachOutsideTheLockFolder) {
    // Keeps every lock open until the folder is listed.
    std::vector<std::unique_ptr<kit::NamedLock>> held;
    // Bytes that could steer a path are written as % and two hex digits: "a/b" becomes a%2Fb, and
    // 游 becomes its UTF-8 bytes %E6%B8%B8. An empty name still gives a file, instance-.lock.
    for (const char16_t* name : {u"", u"..", u".", u"../../etc/passwd", u"a/b", u"游戏 1"}) {
        held.push_back(kit::OpenNamedLock(name));
        EXPECT_NE(held.back(), nullptr) << kit::CDuiString(name).ToUtf8();
    }
    EXPECT_EQ(LockFiles(), (std::set<std::string>{
                               "instance-.lock",
                               "instance-%2E%2E.lock",
                               "instance-%2E.lock",
                               "instance-%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.lock",
                               "instance-a%2Fb.lock",
                               "instance-%E6%B8%B8%E6%88%8F%201.lock",
                           }));
}
