// Pictures decoded by WIC as the kit draws them: premultiplied 0xAARRGGBB pixels, nothing for
// bytes that are no picture.
#include <windows.h>

#include "platform/win32/Win32PictureDecoder.h"
#include "tests/win32-backend/FileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

const std::string kIconFile = MICROCLIENT_SOURCE_DIR "/resources/icon103.png";
constexpr int kIconSide = 48;

struct KnownPixel {
    int x, y;
    std::uint32_t premultiplied;
};

// Read from the file with an independent PNG reader: the centre is opaque RGB(171, 188, 201); the
// corner is fully transparent.
constexpr KnownPixel kOpaquePixel{24, 24, 0xFFABBCC9};
constexpr KnownPixel kTransparentPixel{0, 0, 0x00000000};

// One pixel, RGBA (200, 100, 50, 128): premultiplied each colour is about half, the same whether
// rounded or truncated: 0x80643219.
constexpr std::array<std::uint8_t, 70> kHalfAlphaPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x38, 0x91, 0x62, 0xd4, 0x00, 0x00, 0x05, 0x35, 0x01, 0xdf, 0x73, 0x62,
    0xe3, 0xdb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
constexpr std::uint32_t kHalfAlphaPremultiplied = 0x80643219;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature and the header chunk (length, type, 13 bytes of data, CRC): no pixels.
constexpr std::size_t kSignatureAndHeaderBytes = 8 + 4 + 4 + 13 + 4;
constexpr std::size_t kRandomBytes = 4096;
constexpr unsigned kRandomSeed = 20240601;

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::mt19937 generator(kRandomSeed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& value : bytes) {
        value = static_cast<std::uint8_t>(byte(generator));
    }
    return bytes;
}

std::uint32_t PixelAt(const kit::TImageInfo& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.nX + x];
}

std::vector<std::uint8_t> ReadIcon() {
    auto bytes = ReadFileBytes(kIconFile);
    EXPECT_TRUE(bytes) << "cannot read " << kIconFile;
    return bytes.value_or(std::vector<std::uint8_t>());
}

} // namespace

TEST(Win32PictureDecoder, DecodesTheIconToPremultipliedPixels) {
    win32platform::Win32PictureDecoder decoder;
    const auto image = decoder.Decode(ReadIcon());
    ASSERT_TRUE(image) << kIconFile;
    ASSERT_EQ(image->nX, kIconSide);
    ASSERT_EQ(image->nY, kIconSide);
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(kIconSide) * kIconSide);
    EXPECT_TRUE(image->bAlpha);
    for (const KnownPixel& known : {kOpaquePixel, kTransparentPixel}) {
        EXPECT_EQ(PixelAt(*image, known.x, known.y), known.premultiplied)
            << "pixel (" << known.x << ", " << known.y << ")";
    }
}

TEST(Win32PictureDecoder, PremultipliesHalfAlpha) {
    win32platform::Win32PictureDecoder decoder;
    const auto image = decoder.Decode(kHalfAlphaPng);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->nX, 1);
    ASSERT_EQ(image->nY, 1);
    EXPECT_EQ(image->pixels[0], kHalfAlphaPremultiplied) << std::hex << image->pixels[0];
    EXPECT_TRUE(image->bAlpha);
}

TEST(Win32PictureDecoder, GivesNothingForBytesThatAreNoPicture) {
    const std::vector<std::uint8_t> icon = ReadIcon();
    ASSERT_FALSE(icon.empty());
    std::vector<std::uint8_t> signedRandom(kPngSignature.begin(), kPngSignature.end());
    const std::vector<std::uint8_t> random = RandomBytes(kRandomBytes);
    signedRandom.insert(signedRandom.end(), random.begin(), random.end());
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"no bytes", {}},
        {"the icon cut in half", {icon.begin(), icon.begin() + icon.size() / 2}},
        {"the icon's signature and header only",
         {icon.begin(), icon.begin() + kSignatureAndHeaderBytes}},
        {"random bytes", random},
        {"a PNG signature before random bytes", signedRandom},
    };
    win32platform::Win32PictureDecoder decoder;
    for (const auto& c : cases) {
        EXPECT_FALSE(decoder.Decode(c.bytes)) << c.what << " (" << c.bytes.size() << " bytes)";
    }
}
