// The three shipped windows rendered and compared with committed pictures. Run with
// MICROCLIENT_UPDATE_GOLDENS=1 to write new pictures; a mismatch writes a diff picture beside.
#include "kit/builder/WindowLayout.h"
#include "kit/zip/ZipArchive.h"
#include "platform/qt/QtPictureDecoder.h"
#include "resources/packer/SkinFolder.h"
#include "support/Installed.h"
#include "support/SkinFiles.h"
#include "tests/qt/Rendering.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kGoldenDir = MICROCLIENT_FIXTURES_DIR "/golden/";

struct Golden {
    const char* layout;
    int cx, cy;
    const char* picture;
};

// Pixels may differ by one step per channel (rounding); anything more is a change.
int CountDifferences(const QImage& a, const QImage& b, QImage& diff) {
    diff = QImage(a.size(), QImage::Format_ARGB32);
    diff.fill(0xFF000000);
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > 1) {
                ++count;
                diff.setPixel(x, y, 0xFFFF0000);
            }
        }
    }
    return count;
}

class GoldenWindowTest : public testing::TestWithParam<Golden> {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto packed = PackSkinFolder(MICROCLIENT_SOURCE_DIR "/skin", error);
        ASSERT_TRUE(packed) << error;
        s_skin = std::move(*packed);
        ASSERT_TRUE(kit::CPaintManagerUI::SetResourceZip(s_skin));
    }
    static void TearDownTestSuite() { kit::CPaintManagerUI::ReleaseResourceZip(); }

    static std::vector<std::uint8_t> s_skin;
    Installed<qtplatform::QtPictureDecoder> m_decoder;
};

std::vector<std::uint8_t> GoldenWindowTest::s_skin;

} // namespace

TEST_P(GoldenWindowTest, LooksAsCommitted) {
    const Golden& golden = GetParam();
    kit::CPaintManagerUI manager;
    kit::CDialogBuilder builder;
    ASSERT_TRUE(kit::LoadLayout(manager, ReadSkinFile(golden.layout), builder))
        << builder.GetLastError();
    const QImage image =
        RenderWindow(manager, golden.cx, golden.cy).convertToFormat(QImage::Format_ARGB32);
    const QString path = QString::fromStdString(kGoldenDir + golden.picture);
    if (qEnvironmentVariableIsSet("MICROCLIENT_UPDATE_GOLDENS")) {
        ASSERT_TRUE(image.save(path, "PNG"));
        return;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull())
        << "no golden picture " << path.toStdString() << " (run with MICROCLIENT_UPDATE_GOLDENS=1)";
    ASSERT_EQ(expected.size(), image.size());
    QImage diff;
    const int differences = CountDifferences(image, expected, diff);
    if (differences > 0) {
        const QString actualPath = QString::fromStdString(testing::TempDir()) + golden.picture;
        const QString diffPath =
            QString::fromStdString(testing::TempDir()) + "diff-" + golden.picture;
        image.save(actualPath, "PNG");
        diff.save(diffPath, "PNG");
        ADD_FAILURE() << differences << " pixels differ from " << path.toStdString()
                      << "; rendered " << actualPath.toStdString() << ", differences in "
                      << diffPath.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedWindows, GoldenWindowTest,
    testing::Values(Golden{"login.xml", 997, 595, "login-997x595.png"},
                    Golden{"playGameWindow.xml", 1286, 768, "play-1286x768.png"},
                    Golden{"playGameWindow.xml", 500, 300, "play-500x300.png"},
                    Golden{"loginWebWnd.xml", 576, 355, "loginweb-576x355.png"}),
    [](const testing::TestParamInfo<Golden>& param) {
        std::string name = param.param.picture;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });
