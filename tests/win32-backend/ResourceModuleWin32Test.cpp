// The built client's PE resources read as the launcher reads them, and the version block and
// manifest that Windows reads from it.
#include <windows.h>

#include "kit/resource/MenuResource.h"
#include "kit/zip/ZipArchive.h"
#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "platform/win32/Win32ResourceModule.h"
#include "platform/win32/Win32Text.h"
#include "tests/win32-backend/FileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace {

// Opens the built client as a data file and checks its embedded configuration, skin archive, icon,
// menu and manifest against what is expected. The fixture loads the module and wraps it in the
// backend's resource reader, and each of its tests looks up a resource by type and id and hands
// the bytes to the matching parser or a text comparison. The version test stands apart: it uses no
// fixture and asks the Windows version functions about the same path.
const std::string kClient = MICROCLIENT_CLIENT_FILE;
const std::string kConfigFile = MICROCLIENT_SOURCE_DIR "/resources/config.xml";

constexpr int kSkinId = 101;
constexpr int kIconId = 103;
constexpr int kConfigId = 104;
constexpr int kMenuId = 105;
// Paired with types that do exist, so that only the id can make the lookup fail.
constexpr int kMissingId = 999;
// Numbered types; <windows.h> names them as pointers (RT_ICON, RT_MENU, RT_MANIFEST).
constexpr int kIconType = 3;
constexpr int kMenuType = 4;
constexpr int kManifestType = 24;
constexpr int kManifestId = 1;
constexpr int kSmallestIconSide = 48;

constexpr int kShowGameCommand = 40006;
constexpr int kQuitGameCommand = 40007;

// The version block's language (Chinese, PRC) and code page (UTF-16).
constexpr WORD kVersionLanguage = 0x0804;
constexpr WORD kVersionCodePage = 1200;
// The eight hexadecimal digits are the language followed by the code page: 0804, then 04b0, which
// is 1200 in decimal. This key and the two constants above must change together.
constexpr std::wstring_view kFileVersionKey = L"\\StringFileInfo\\080404b0\\FileVersion";
constexpr std::wstring_view kTranslationKey = L"\\VarFileInfo\\Translation";
constexpr std::wstring_view kClientVersion = L"1.0.0.1";

// The client loaded as data, only for its resources, unloaded when done.
struct ModuleRelease {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleRelease>;

// Copies every byte, zeros included, so that comparisons cover the whole resource and a mismatch
// prints as text.
std::string Text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

class ClientResources : public testing::Test {
protected:
    // The flags map the file for its resources without running its code or resolving its imports.
    // A failed assertion here keeps the test body from running, so the tests can use m_resources
    // without a null check.
    void SetUp() override {
        m_module.reset(::LoadLibraryExW(win32platform::ToWide(kClient).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_NE(m_module, nullptr) << "LoadLibraryExW failed for " << kClient << ": "
                                     << win32platform::DescribeError(::GetLastError());
        m_resources = std::make_unique<win32platform::Win32ResourceModule>(m_module.get());
    }

    // Declared before the reader so that it is destroyed after it: the library stays loaded for as
    // long as the reader exists.
    ModuleHandle m_module;
    std::unique_ptr<win32platform::Win32ResourceModule> m_resources;
};

} // namespace

TEST_F(ClientResources, ConfigurationIsTheDocumentAsWritten) {
    const auto expected = ReadFileBytes(kConfigFile);
    ASSERT_TRUE(expected) << "cannot read " << kConfigFile;
    // Both spellings must find the same resource, so the type name is matched without regard to
    // case.
    for (const char* type : {"XML", "xml"}) {
        const auto config = m_resources->Find(type, kConfigId);
        ASSERT_TRUE(config) << type << " " << kConfigId << " in " << kClient;
        EXPECT_EQ(Text(*config), Text(*expected)) << type;
    }
}

TEST_F(ClientResources, SkinArchiveHoldsTheThreeLayouts) {
    const auto skin = m_resources->Find("ZIPRES", kSkinId);
    ASSERT_TRUE(skin) << "ZIPRES " << kSkinId << " in " << kClient;
    kit::ZipArchive archive;
    kit::ReadFailure error;
    ASSERT_TRUE(archive.Open(*skin, error)) << error.Describe();
    for (const char* layout : {"login.xml", "loginWebWnd.xml", "playGameWindow.xml"}) {
        EXPECT_TRUE(archive.Contains(layout)) << layout;
        EXPECT_TRUE(archive.Read(layout, error)) << layout << ": " << error.what;
    }
}

TEST_F(ClientResources, IconDecodesToAPicture) {
    // This type holds a single icon image, not the group that lists several sizes, so the decoder
    // gets one picture.
    const auto icon = m_resources->Find(kIconType, kIconId);
    ASSERT_TRUE(icon) << "icon " << kIconId << " in " << kClient;
    win32platform::Win32PictureDecoder decoder;
    const auto picture = decoder.Decode(*icon);
    ASSERT_TRUE(picture) << "the icon's " << icon->size() << " bytes";
    EXPECT_GE(picture->nX, kSmallestIconSide);
    EXPECT_GE(picture->nY, kSmallestIconSide);
}

TEST_F(ClientResources, MenuHasTheTrayCommands) {
    const auto menu = m_resources->Find(kMenuType, kMenuId);
    ASSERT_TRUE(menu) << "menu " << kMenuId << " in " << kClient;
    kit::ReadFailure error;
    const auto parsed = kit::ParseMenuResource(*menu, error);
    ASSERT_TRUE(parsed) << error.Describe();
    // Must stop the test on a mismatch, as the lines below index both items.
    ASSERT_EQ(parsed->items.size(), 2u);
    EXPECT_EQ(parsed->items[0].commandId, kShowGameCommand);
    EXPECT_EQ(parsed->items[0].text, u"显示游戏界面");
    EXPECT_EQ(parsed->items[1].commandId, kQuitGameCommand);
    EXPECT_EQ(parsed->items[1].text, u"退出游戏");
}

TEST_F(ClientResources, MissingIdsGiveNothing) {
    EXPECT_FALSE(m_resources->Find("XML", kMissingId));
    EXPECT_FALSE(m_resources->Find("ZIPRES", kMissingId));
    // The id exists under another type, so here only the unknown type name can make the lookup
    // fail.
    EXPECT_FALSE(m_resources->Find("NOSUCHTYPE", kConfigId));
    EXPECT_FALSE(m_resources->Find(kIconType, kMissingId));
    EXPECT_FALSE(m_resources->Find(kMenuType, kMissingId));
}

TEST_F(ClientResources, ManifestAsksForCommonControlsAndDpiAwareness) {
    const auto manifest = m_resources->Find(kManifestType, kManifestId);
    ASSERT_TRUE(manifest) << "manifest " << kManifestId << " in " << kClient;
    const std::string text = Text(*manifest);
    // The last string has no closing bracket so that it matches whether or not the element carries
    // attributes.
    for (const char* expected :
         {"requestedExecutionLevel level=\"asInvoker\"", "Microsoft.Windows.Common-Controls",
          "version=\"6.0.0.0\"", "<dpiAware"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
}

TEST(ClientVersion, IsReadByWindows) {
    const std::wstring path = win32platform::ToWide(kClient);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // A size of zero is how the call reports failure, and the reason is then in GetLastError.
    ASSERT_NE(size, 0u) << "GetFileVersionInfoSizeW failed for " << kClient << ": "
                        << win32platform::DescribeError(::GetLastError());
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        << "GetFileVersionInfoW failed for " << kClient << ": "
        << win32platform::DescribeError(::GetLastError());

    // VerQueryValueW sets this to point into the block, so the block must outlive its use and
    // nothing is freed. The key constants can be passed through data() because they view whole
    // literals, which end in a zero.
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), kFileVersionKey.data(), &value, &length))
        << "no FileVersion in " << kClient;
    EXPECT_EQ(std::wstring_view(static_cast<const wchar_t*>(value)), kClientVersion);

    ASSERT_TRUE(::VerQueryValueW(block.data(), kTranslationKey.data(), &value, &length))
        << "no Translation in " << kClient;
    // For this entry the length is in bytes: one language and code page pair takes 4, and both
    // words are read below.
    ASSERT_GE(length, 2 * sizeof(WORD));
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], kVersionLanguage);
    EXPECT_EQ(translation[1], kVersionCodePage);
}
