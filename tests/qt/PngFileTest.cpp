// The PNG files the golden-picture checks write (new pictures, renderings, differences) read back
// in Qt as the colours that were written.
#include "support/PngFile.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// One picture of six pixels as handed to the writer and as Qt must read it back.
struct Case {
    const char* name;
    PixelColour colour;
    std::array<std::uint32_t, 6> written;
    std::array<std::uint32_t, 6> read; // straight 0xAARRGGBB, as QImage::Format_ARGB32 holds it
};

// Straight colours must survive unchanged, even under alpha 0x01. Premultiplied ones are divided
// by their alpha: in 0x80402000 red is 64 * 255 / 128 = 127.5, rounded to 0x80, and green is 32 *
// 255 / 128 = 63.75, rounded to 0x40. Where a channel equals alpha, as in 0x40404040, it comes
// back as 0xFF.
const Case kCases[] = {
    {"Straight",
     PixelColour::Straight,
     {0xFF102030, 0x80FF8000, 0x00000000, 0x01FFFFFF, 0xFFFFFFFF, 0x7F000000},
     {0xFF102030, 0x80FF8000, 0x00000000, 0x01FFFFFF, 0xFFFFFFFF, 0x7F000000}},
    // Scaled back by alpha, rounded; a transparent pixel has no colour.
    {"Premultiplied",
     PixelColour::Premultiplied,
     {0xFF102030, 0x80402000, 0x00000000, 0x01010101, 0xFFFFFFFF, 0x40404040},
     {0xFF102030, 0x80804000, 0x00000000, 0x01FFFFFF, 0xFFFFFFFF, 0x40FFFFFF}},
};

class PngFileTest : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(PngFileTest, ReadsBackAsWritten) {
    constexpr int kWidth = 3;
    constexpr int kHeight = 2;
    const Case& test = GetParam();
    // Deleted with its contents when the test ends, also after a failed assertion.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("picture.png").toStdString();
    std::string error;
    ASSERT_TRUE(WritePngFile(path, kWidth, kHeight, test.written, test.colour, error)) << error;

    const QImage image =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
    // An unreadable file gives a null image of width 0, so the test stops here before any pixel is
    // asked for.
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The table is row by row: pixel (1, 1) is entry 1 * 3 + 1 = 4.
            EXPECT_EQ(image.pixel(x, y), test.read[static_cast<std::size_t>(y) * kWidth + x])
                << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, PngFileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

TEST(PngFile, SaysWhatItCouldNotWrite) {
    const std::array<std::uint32_t, 1> pixel = {0xFF000000};
    std::string error;
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(
        WritePngFile("/nonexistent-folder/picture.png", 1, 1, pixel, PixelColour::Straight, error));
    EXPECT_EQ(error, "cannot write /nonexistent-folder/picture.png");
    // Two pixels are asked for but one is given, so the writer refuses. The message replaces the
    // earlier one in the same string.
    EXPECT_FALSE(WritePngFile("picture.png", 2, 1, pixel, PixelColour::Straight, error));
    EXPECT_EQ(error, "no 2 x 1 picture to write to picture.png");
}
