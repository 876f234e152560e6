// The kit's PNG reader against Qt's, pixel for pixel with no tolerance: every colour type, bit
// depth, transparency and interlacing, every colour at every alpha, and the shipped pictures. What
// one platform's decoder draws, the other's draws too.
#include "kit/image/PngReader.h"
#include "support/PngEncoder.h"
#include "support/SkinFiles.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using kit::png::ColourType;

namespace {

constexpr int kShownMismatches = 5;

QImage QtDecoded(const PngBytes& file) {
    QImage image = QImage::fromData(file.data(), static_cast<int>(file.size()), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Ours and Qt's, the same size and every pixel equal.
void ExpectSameAsQt(const PngBytes& file, const std::string& what) {
    kit::ReadFailure error;
    const auto ours = kit::ReadPng(file, error);
    ASSERT_TRUE(ours) << what << ": " << error.what;
    const QImage qt = QtDecoded(file);
    ASSERT_FALSE(qt.isNull()) << what << ": Qt cannot read it";
    ASSERT_EQ(ours->nX, qt.width()) << what;
    ASSERT_EQ(ours->nY, qt.height()) << what;
    int mismatches = 0;
    bool qtOpaque = true;
    for (int y = 0; y < qt.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(qt.constScanLine(y));
        for (int x = 0; x < qt.width(); ++x) {
            const std::uint32_t mine = ours->pixels[static_cast<std::size_t>(y) * ours->nX + x];
            qtOpaque = qtOpaque && qAlpha(line[x]) == 0xFF;
            if (mine != line[x] && ++mismatches <= kShownMismatches) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                              << mine << ", Qt's " << line[x];
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << what;
    EXPECT_EQ(ours->bAlpha, !qtOpaque) << what;
}

// Every third pixel takes the first pixel's colour, which the tRNS chunk names transparent.
void AddKey(PngPicture& picture) {
    const auto channels = static_cast<std::size_t>(kit::png::ChannelsOf(picture.colourType));
    const std::vector<std::uint16_t> key(picture.samples.begin(),
                                         picture.samples.begin() + channels);
    for (std::size_t pixel = 0; pixel * channels < picture.samples.size(); pixel += 3) {
        std::copy(key.begin(), key.end(), picture.samples.begin() + pixel * channels);
    }
    for (const std::uint16_t sample : key) {
        picture.transparency.push_back(static_cast<std::uint8_t>(sample >> 8));
        picture.transparency.push_back(static_cast<std::uint8_t>(sample));
    }
}

// Alphas for the palette's first entries, most of them neither 0 nor 255.
void AddPaletteAlpha(PngPicture& picture) {
    const std::size_t entries = picture.palette.size() / 3;
    for (std::size_t entry = 0; entry < (entries + 1) / 2; ++entry) {
        picture.transparency.push_back(static_cast<std::uint8_t>(entry * 37 + 1));
    }
}

struct FormatCase {
    ColourType colourType;
    int bitDepth;
    bool transparency;
};

const FormatCase kFormats[] = {
    {ColourType::Grey, 1, false},
    {ColourType::Grey, 2, false},
    {ColourType::Grey, 4, false},
    {ColourType::Grey, 8, false},
    {ColourType::Grey, 16, false},
    {ColourType::Grey, 1, true},
    {ColourType::Grey, 2, true},
    {ColourType::Grey, 4, true},
    {ColourType::Grey, 8, true},
    {ColourType::Grey, 16, true},
    {ColourType::Rgb, 8, false},
    {ColourType::Rgb, 16, false},
    {ColourType::Rgb, 8, true},
    // 16-bit RGB with a tRNS key is left out: Qt 6.4 reads it into wrong pixels (the keyed ones
    // not transparent, the others' colours shifted). The unit tests check ours.
    {ColourType::Palette, 1, false},
    {ColourType::Palette, 2, false},
    {ColourType::Palette, 4, false},
    {ColourType::Palette, 8, false},
    {ColourType::Palette, 1, true},
    {ColourType::Palette, 2, true},
    {ColourType::Palette, 4, true},
    {ColourType::Palette, 8, true},
    {ColourType::GreyAlpha, 8, false},
    {ColourType::GreyAlpha, 16, false},
    {ColourType::Rgba, 8, false},
    {ColourType::Rgba, 16, false},
};

std::string NameOf(const FormatCase& format) {
    return "type " + std::to_string(static_cast<int>(format.colourType)) + ", " +
           std::to_string(format.bitDepth) + " bits" + (format.transparency ? ", tRNS" : "");
}

} // namespace

TEST(PngReaderAgainstQt, ReadsEveryFormatAsQtDoes) {
    for (const FormatCase& format : kFormats) {
        PngPicture picture = VariedPng(17, 13, format.colourType, format.bitDepth);
        if (format.transparency) {
            if (format.colourType == ColourType::Palette) {
                AddPaletteAlpha(picture);
            } else {
                AddKey(picture);
            }
        }
        for (const bool interlaced : {false, true}) {
            ExpectSameAsQt(EncodePng(picture, {PngFilters::EachInTurn, interlaced}),
                           NameOf(format) + (interlaced ? ", interlaced" : ""));
        }
    }
}

TEST(PngReaderAgainstQt, PremultipliesEveryColourAtEveryAlphaAsQtDoes) {
    // Column x has colour x, row y alpha y.
    PngPicture picture{256, 256, ColourType::Rgba, 8, {}, {}, {}};
    for (std::uint16_t alpha = 0; alpha < 256; ++alpha) {
        for (std::uint16_t value = 0; value < 256; ++value) {
            picture.samples.insert(picture.samples.end(),
                                   {value, static_cast<std::uint16_t>(255 - value),
                                    static_cast<std::uint16_t>(value ^ 0x55), alpha});
        }
    }
    ExpectSameAsQt(EncodePng(picture), "every colour at every alpha");
}

TEST(PngReaderAgainstQt, ReducesSixteenBitsAsQtDoes) {
    // Random 16-bit samples, and the values around each step of 8 bits.
    ExpectSameAsQt(EncodePng(VariedPng(128, 128, ColourType::Rgba, 16)), "16-bit RGBA");
    ExpectSameAsQt(EncodePng(VariedPng(128, 128, ColourType::GreyAlpha, 16)), "16-bit grey, alpha");
    PngPicture steps{256, 3, ColourType::Grey, 16, {}, {}, {}};
    for (const int offset : {-1, 0, 1}) {
        for (int level = 0; level < 256; ++level) {
            steps.samples.push_back(
                static_cast<std::uint16_t>(std::clamp(level * 257 + 128 + offset, 0, 0xFFFF)));
        }
    }
    ExpectSameAsQt(EncodePng(steps), "16-bit grey near each 8-bit step");
}

TEST(PngReaderAgainstQt, ReadsTheShippedPicturesAsQtDoes) {
    const auto pictures = ShippedPngPictures();
    EXPECT_FALSE(pictures.empty());
    for (const auto& [name, bytes] : pictures) {
        ExpectSameAsQt(bytes, name);
    }
    // The window's icon.
    std::ifstream icon(MICROCLIENT_SOURCE_DIR "/resources/icon103.png", std::ios::binary);
    ExpectSameAsQt({std::istreambuf_iterator<char>(icon), {}}, "icon103.png");
}
