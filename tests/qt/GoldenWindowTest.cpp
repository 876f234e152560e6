// The three shipped windows rendered by the Qt painter, which drew the committed pictures, and
// compared with them (support/GoldenPictures.h); MICROCLIENT_UPDATE_GOLDENS=1 writes them anew.
#include "kit/builder/WindowLayout.h"
#include "kit/zip/ZipArchive.h"
#include "platform/qt/QtPictureDecoder.h"
#include "resources/packer/SkinFolder.h"
#include "support/GoldenPictures.h"
#include "support/Installed.h"
#include "support/SkinFiles.h"
#include "tests/qt/Rendering.h"

#include <gtest/gtest.h>

namespace {

// The straight 0xAARRGGBB pixels of a 32-bit image, whose rows have no padding.
golden::Picture PixelsOf(const QImage& image) {
    // Callers convert to Format_ARGB32 first, since the cast takes four bytes for each pixel. The
    // width is widened before the multiplication, so the product is taken in size_t and not in
    // int.
    return {image.width(),
            image.height(),
            {reinterpret_cast<const std::uint32_t*>(image.constBits()),
             static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height())}};
}

class GoldenWindowTest : public testing::TestWithParam<golden::Window> {
protected:
    // Runs once for the whole suite, so the skin folder is packed a single time however many
    // windows are tested.
    static void SetUpTestSuite() {
        std::string error;
        auto packed = PackSkinFolder(MICROCLIENT_SOURCE_DIR "/skin", error);
        ASSERT_TRUE(packed) << error;
        // Kept in a static member, so the archive's bytes outlast every test that reads pictures
        // through the resource zip, whether or not SetResourceZip copies them.
        s_skin = std::move(*packed);
        ASSERT_TRUE(kit::CPaintManagerUI::SetResourceZip(s_skin));
    }
    static void TearDownTestSuite() { kit::CPaintManagerUI::ReleaseResourceZip(); }

    static std::vector<std::uint8_t> s_skin;
    // GoogleTest makes a new fixture for each test, so the decoder exists before the test body
    // builds its manager and goes after it.
    Installed<qtplatform::QtPictureDecoder> m_decoder;
};

std::vector<std::uint8_t> GoldenWindowTest::s_skin;

} // namespace

TEST_P(GoldenWindowTest, LooksAsCommitted) {
    const golden::Window& golden = GetParam();
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    ASSERT_TRUE(kit::LoadLayout(manager, ReadSkinFile(golden.layout), builder))
        << builder.GetLastError();
    const QImage image =
        RenderWindow(manager, golden.cx, golden.cy).convertToFormat(QImage::Format_ARGB32);
    // On true the test ends here, before the committed picture is opened, so a first run can write
    // a picture that does not exist yet.
    if (golden::Rewrote(golden, PixelsOf(image), golden::kQtPainter)) {
        return;
    }
    const std::string path = golden::PicturePath(golden);
    // A missing or unreadable file gives a null image, and converting that gives null again, so
    // the check below still catches it.
    const QImage expected =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull())
        << "no golden picture " << path << " (run with MICROCLIENT_UPDATE_GOLDENS=1)";
    // Stops the test on a different size, because the comparison after it pairs the pixels of both
    // pictures.
    ASSERT_EQ(expected.size(), image.size());
    golden::ExpectLooksAsCommitted(golden, PixelsOf(image), PixelsOf(expected), manager,
                                   golden::kQtPainter);
}

INSTANTIATE_TEST_SUITE_P(ShippedWindows, GoldenWindowTest,
                         testing::ValuesIn(golden::kShippedWindows), golden::TestName);
