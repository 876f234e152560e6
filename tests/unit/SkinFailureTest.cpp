// A window whose skin cannot be built: the design's fixed message box, and the reader's reason
// (file, line, what) on one line of standard error, before the process ends with code 1.
#include "kit/window/WindowImplBase.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "resources/packer/SkinFolder.h"
#include "resources/packer/ZipWriter.h"
#include "support/Installed.h"
#include "support/SkinFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kZipResourceId = 7;

// Dialogs for a process that is about to end: each box goes to standard error, where the test
// reads it once the process has gone.
class ReportingDialogs final : public kit::IDialogs {
public:
    int MessageBox(kit::HWND owner, const kit::CDuiString& text, const kit::CDuiString& caption,
                   kit::UINT type) override {
        std::fprintf(stderr, "box \"%s\" \"%s\" type 0x%x%s\n", caption.ToUtf8().c_str(),
                     text.ToUtf8().c_str(), type, owner == nullptr ? "" : " with an owner");
        return kit::IDOK;
    }
};

// Diagnostics as a platform writes them for a process with standard error: one line each.
class ReportingDiagnostics final : public kit::IDiagnostics {
public:
    void Report(std::string_view category, kit::DiagnosticLevel /*level*/,
                std::string_view message) override {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(category.size()), category.data(),
                     static_cast<int>(message.size()), message.data());
    }
};

// A window built from login.xml of the skin archive held in the executable, as the login window
// is.
class SkinnedWindow final : public kit::WindowImplBase {
protected:
    kit::CDuiString GetWindowClassName() const override { return kit::CDuiString(u"Skinned"); }
    kit::CDuiString GetSkinFolder() override { return {}; }
    kit::CDuiString GetSkinFile() override { return kit::CDuiString(u"login.xml"); }
    kit::UILIB_RESOURCETYPE GetResourceType() const override { return kit::UILIB_ZIPRESOURCE; }
    int GetResourceID() const override { return kZipResourceId; }
};

// Opens the window from an executable whose skin archive resource holds these bytes. Returns only
// when the window was built.
void OpenWindowWithSkin(const std::vector<std::uint8_t>& archive) {
    const kit::ResourceEntry entries[] = {
        {"ZIPRES", 0, kZipResourceId, archive.data(), archive.data() + archive.size()}};
    const kit::ResourceModule module(entries);
    kit::CPaintManagerUI::ReleaseResourceZip();
    kit::CPaintManagerUI::SetResourceDll(&module);
    headless::HeadlessWindowSystem windows;
    Installed<ReportingDialogs> dialogs;
    Installed<ReportingDiagnostics> diagnostics;
    SkinnedWindow window;
    window.Create(nullptr, kit::CDuiString(u"wd"), 0, 0);
    kit::CPaintManagerUI::SetResourceDll(nullptr);
    kit::CPaintManagerUI::ReleaseResourceZip();
}

std::vector<std::uint8_t> PackFolder(const std::string& folder) {
    std::string error;
    auto archive = PackSkinFolder(folder, error);
    EXPECT_TRUE(archive) << error;
    return archive.value_or(std::vector<std::uint8_t>{});
}

const std::string kBox = "box \"Duilib\" \"加载资源文件失败\" type 0x10\n";

} // namespace

TEST(SkinFailure, ALayoutThatCannotBeReadIsReportedWithItsLineAndTheBox) {
    const auto archive = PackFolder(MICROCLIENT_FIXTURES_DIR "/broken-skin");
    EXPECT_EXIT(OpenWindowWithSkin(archive), testing::ExitedWithCode(1),
                testing::Eq("microclient: login.xml:3: value of attribute 'name' is not in double "
                            "quotes\n" +
                            kBox));
}

TEST(SkinFailure, AnArchiveThatDoesNotOpenIsReportedWithTheReadersReason) {
    EXPECT_EXIT(OpenWindowWithSkin(Bytes("not a zip archive")), testing::ExitedWithCode(1),
                testing::Eq("microclient: archive: end of central directory not found\n" + kBox));
}

TEST(SkinFailure, AMissingLayoutIsReportedByName) {
    ZipWriter writer;
    writer.Add("Main.xml", Bytes("<Window/>"));
    std::string error;
    const auto archive = writer.Write(error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EXIT(OpenWindowWithSkin(*archive), testing::ExitedWithCode(1),
                testing::Eq("microclient: login.xml: not in the archive\n" + kBox));
}

TEST(SkinFailure, TheReasonIsOneLineOfPlainText) {
    // A control character in an element name (here the start of a terminal escape) is not written.
    ZipWriter writer;
    writer.Add("login.xml", Bytes("<Window>\n<Con\x1b[31mtainer>\n</Window>\n"));
    std::string error;
    const auto archive = writer.Write(error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EXIT(OpenWindowWithSkin(*archive), testing::ExitedWithCode(1),
                testing::Eq("microclient: login.xml:3: end tag </Window> does not match "
                            "<Con [31mtainer>\n" +
                            kBox));
}

TEST(SkinFailure, TheShippedSkinBuildsWithoutAWord) {
    testing::internal::CaptureStderr();
    OpenWindowWithSkin(PackFolder(MICROCLIENT_SOURCE_DIR "/skin"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
