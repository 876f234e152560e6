// The three shipped windows painted with GDI, compared with the pictures the Qt painter made
// (support/GoldenPictures.h, which gives the tolerance and why). Pictures are never written over
// from here: a mismatch writes the rendering and a diff beside.
#include <windows.h>

#include "kit/builder/WindowLayout.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "resources/packer/SkinFolder.h"
#include "support/GoldenPictures.h"
#include "support/Installed.h"
#include "support/SkinFiles.h"
#include "tests/win32-backend/FileBytes.h"

#include <gtest/gtest.h>

namespace {

constexpr double kUnitScale = 1.0;

class GoldenWindowWin32Test : public testing::TestWithParam<golden::Window> {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto packed = PackSkinFolder(MICROCLIENT_SOURCE_DIR "/skin", error);
        ASSERT_TRUE(packed) << error;
        s_skin = std::move(*packed);
        kit::ReadFailure why;
        ASSERT_TRUE(kit::CPaintManagerUI::SetResourceZip(s_skin, why)) << why.what;
    }
    static void TearDownTestSuite() { kit::CPaintManagerUI::ReleaseResourceZip(); }

    static std::vector<std::uint8_t> s_skin;
    Installed<win32platform::Win32PictureDecoder> m_decoder;
};

std::vector<std::uint8_t> GoldenWindowWin32Test::s_skin;

} // namespace

TEST_P(GoldenWindowWin32Test, LooksAsCommitted) {
    const golden::Window& golden = GetParam();
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    ASSERT_TRUE(kit::LoadLayout(manager, ReadSkinFile(golden.layout), builder))
        << kit::DescribeLayoutError(golden.layout, builder);
    kit::LayOut(manager, {golden.cx, golden.cy});

    win32platform::Win32Frame frame(golden.cx, golden.cy);
    ASSERT_FALSE(frame.IsEmpty());
    {
        win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
        manager.Paint(painter, {0, 0, golden.cx, golden.cy});
    }
    const golden::Picture actual = {
        golden.cx, golden.cy, {frame.Pixels(), static_cast<std::size_t>(golden.cx) * golden.cy}};
    if (golden::Rewrote(golden, actual, golden::kWin32Painter)) {
        return;
    }

    const std::string path = golden::PicturePath(golden);
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes) << "cannot read " << path;
    const auto expected = m_decoder->Decode(*bytes);
    ASSERT_TRUE(expected) << "WIC cannot decode " << path;
    ASSERT_EQ(expected->nX, golden.cx) << path;
    ASSERT_EQ(expected->nY, golden.cy) << path;

    golden::ExpectLooksAsCommitted(golden, actual, {expected->nX, expected->nY, expected->pixels},
                                   manager, golden::kWin32Painter);
}

INSTANTIATE_TEST_SUITE_P(ShippedWindows, GoldenWindowWin32Test,
                         testing::ValuesIn(golden::kShippedWindows), golden::TestName);
