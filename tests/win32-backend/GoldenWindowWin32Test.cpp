// The three shipped windows painted with GDI, compared with the pictures the Qt painter made
// (support/GoldenPictures.h, which gives the tolerance and why). Pictures are never written over
// from here: a mismatch writes the rendering and a diff beside.
#include <windows.h>

#include "kit/builder/WindowLayout.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Painter.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "resources/packer/SkinFolder.h"
#include "support/GoldenPictures.h"
#include "support/Installed.h"
#include "support/SkinFiles.h"
#include "tests/win32-backend/FileBytes.h"

#include <gtest/gtest.h>

namespace {

// One layout unit is one device pixel at this scale, so a frame can take the window's size as it
// stands.
constexpr double kUnitScale = 1.0;

// The skin is packed once for the whole suite. Its bytes sit in a static so that they stay in
// place from SetResourceZip until after ReleaseResourceZip, while each test gets a decoder of its
// own.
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
        // The block ends the painter before the frame's pixels are read.
        win32platform::Win32Painter painter(frame, {0, 0}, kUnitScale);
        manager.Paint(painter, {0, 0, golden.cx, golden.cy});
    }
    const golden::Picture actual = {
        golden.cx, golden.cy, {frame.Pixels(), static_cast<std::size_t>(golden.cx) * golden.cy}};
    // When this returns true the test ends here, and the committed picture is neither read nor
    // compared.
    if (golden::Rewrote(golden, actual, golden::kWin32Painter)) {
        return;
    }

    const std::string path = golden::PicturePath(golden);
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes) << "cannot read " << path;
    const auto expected = m_decoder->Decode(*bytes);
    ASSERT_TRUE(expected) << "WIC cannot decode " << path;
    // Sizes are checked fatally first, so the pixel comparison only ever sees two pictures of the
    // same dimensions.
    ASSERT_EQ(expected->nX, golden.cx) << path;
    ASSERT_EQ(expected->nY, golden.cy) << path;

    golden::ExpectLooksAsCommitted(golden, actual, {expected->nX, expected->nY, expected->pixels},
                                   manager, golden::kWin32Painter);
}

// A window keeps its scaled pictures from frame to frame and repaints only what changed: both give
// the very pixels of a whole frame painted afresh, at any scale, and a repaint scales nothing anew.
TEST_P(GoldenWindowWin32Test, KeptPicturesAndRepaintsOfAPartGiveTheSamePixels) {
    const golden::Window& golden = GetParam();
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    ASSERT_TRUE(kit::LoadLayout(manager, ReadSkinFile(golden.layout), builder));
    kit::LayOut(manager, {golden.cx, golden.cy});
    const kit::RECT all{0, 0, golden.cx, golden.cy};
    // The odd size is awkward on purpose of the check at 1.5: 61 units make 91.5 pixels and 47
    // make 70.5, so opposite edges cannot both fall on whole pixels and rounding comes into play.
    const kit::RECT part{golden.cx / 3, golden.cy / 4, golden.cx / 3 + 61, golden.cy / 4 + 47};
    for (const double scale : {kUnitScale, 1.5}) {
        const int width = win32platform::ToDevice(golden.cx, scale);
        const int height = win32platform::ToDevice(golden.cy, scale);
        win32platform::Win32Frame fresh(width, height);
        win32platform::Win32Frame kept(width, height);
        ASSERT_FALSE(fresh.IsEmpty());
        ASSERT_FALSE(kept.IsEmpty());
        {
            win32platform::Win32Painter painter(fresh, {0, 0}, scale);
            manager.Paint(painter, all);
        }
        // Made anew for each scale, so the count below covers this scale's pictures alone. The
        // fresh frame is painted without it and serves as the reference.
        win32platform::ScaledPictures pictures;
        {
            win32platform::Win32Painter painter(kept, {0, 0}, scale, &pictures);
            manager.Paint(painter, all);
        }
        // Taken after the whole window was painted once; the repaint must leave it unchanged.
        const std::size_t made = pictures.Made();
        const ::RECT device{win32platform::ToDevice(part.left, scale),
                            win32platform::ToDevice(part.top, scale),
                            win32platform::ToDevice(part.right, scale),
                            win32platform::ToDevice(part.bottom, scale)};
        // Wiping the part first makes the comparison mean something: without it, a repaint that
        // drew nothing would pass on the pixels left from the first painting. The fill takes
        // device pixels, hence the conversion, while the clip below takes layout units.
        kept.Fill(device, 0);
        {
            win32platform::Win32Painter painter(kept, {0, 0}, scale, &pictures);
            painter.PushClip(part);
            manager.Paint(painter, part);
            painter.PopClip();
        }
        EXPECT_EQ(pictures.Made(), made) << "a repaint at " << scale << " scaled a picture anew";
        const std::uint32_t* expected = fresh.Pixels();
        const std::uint32_t* actual = kept.Pixels();
        int differing = 0;
        // The whole frame is compared, not just the part, so painting that spills over the clip
        // shows up too. Counting the differences gives one failure per scale instead of one per
        // pixel.
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            differing += expected[i] != actual[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << golden.picture << " at scale " << scale;
    }
}

// Both tests above run once for each shipped window.
INSTANTIATE_TEST_SUITE_P(ShippedWindows, GoldenWindowWin32Test,
                         testing::ValuesIn(golden::kShippedWindows), golden::TestName);
