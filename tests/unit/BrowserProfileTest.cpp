// Copies of one client that run at once keep their own web profiles.
#include "app/BrowserProfile.h"
#include "kit/string/CDuiString.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The locks go to a private runtime folder for the test's duration.
class BrowserProfileTest : public testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_previous = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_previous) {
            setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    ScratchFolder m_folder{"profile-locks"};
    std::optional<std::string> m_previous;
};

} // namespace

TEST_F(BrowserProfileTest, EachCopyTakesTheFirstFreeProfile) {
    ClaimedProfile first = ClaimBrowserProfile(u"Quillmere");
    ClaimedProfile second = ClaimBrowserProfile(u"Quillmere");
    EXPECT_EQ(first.slot, 1) << "a lone copy keeps the profile it always had";
    EXPECT_EQ(second.slot, 2);
    first = {}; // the first copy ends
    EXPECT_EQ(ClaimBrowserProfile(u"Quillmere").slot, 1) << "the next copy takes its place";
}

TEST_F(BrowserProfileTest, ClientsDoNotShareSlots) {
    // A name with a dot and digits cannot be taken for another client's later slot.
    const ClaimedProfile held = ClaimBrowserProfile(u"a");
    const ClaimedProfile second = ClaimBrowserProfile(u"a");
    ASSERT_EQ(second.slot, 2);
    for (const char16_t* other : {u"a.2", u"a-2", u"A", u"", u"../a"}) {
        EXPECT_EQ(ClaimBrowserProfile(other).slot, 1) << kit::CDuiString(other).ToUtf8();
    }
}

TEST(BrowserProfile, WithoutAUsableLockFolderACopyRunsAsALoneOne) {
    ScratchFolder folder{"profile-locks"};
    // The lock folder's place is taken by a file, as when the runtime folder holds the program.
    folder.Write("microclient", "not a folder");
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    const ClaimedProfile first = ClaimBrowserProfile(u"game");
    const ClaimedProfile second = ClaimBrowserProfile(u"game");
    if (previous != nullptr) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(first.slot, 1);
    EXPECT_EQ(first.lock, nullptr);
    EXPECT_EQ(second.slot, 1);
}

TEST_F(BrowserProfileTest, WithEverySlotHeldACopyKeepsNothing) {
    std::vector<ClaimedProfile> copies;
    for (int i = 0; i < kMaxProfileSlots; ++i) {
        copies.push_back(ClaimBrowserProfile(u"game"));
        EXPECT_EQ(copies.back().slot, i + 1);
    }
    const ClaimedProfile last = ClaimBrowserProfile(u"game");
    EXPECT_EQ(last.slot, 0);
    EXPECT_EQ(last.lock, nullptr);
}
