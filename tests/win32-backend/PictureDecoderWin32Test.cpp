// Pictures decoded as the kit draws them: premultiplied 0xAARRGGBB pixels, nothing for bytes that
// are no picture. PNG goes to the kit's own reader without COM, and falls back on WIC; the two
// read the same pixels.
#include <windows.h>

#include "kit/image/PngReader.h"
#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32PictureDecoder.h"
#include "support/Installed.h"
#include "support/PngEncoder.h"
#include "support/SkinFiles.h"
#include "tests/win32-backend/FileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>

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

namespace {

// A 1 x 1 BMP of RGB(10, 20, 30): a file header, an information header, one padded row.
constexpr std::array<std::uint8_t, 58> kBitmap = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                    // file header
    40,  0,   0,  0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, // 1 x 1, 24 bits
    4,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, // no compression
    30,  20,  10, 0};                                                  // blue, green, red
constexpr std::uint32_t kBitmapPixel = 0xFF0A141E;

class RecordingDiagnostics final : public kit::IDiagnostics {
public:
    void Report(std::string_view /*category*/, kit::DiagnosticLevel level,
                std::string_view message) override {
        if (level == kit::DiagnosticLevel::Note) {
            notes.emplace_back(message);
        }
    }
    std::vector<std::string> notes;
};

// The differences between two decodings of one picture: how many pixels, by how many steps at
// most in any channel.
struct Difference {
    int pixels = 0;
    int steps = 0;
};

Difference Compare(const kit::TImageInfo& a, const kit::TImageInfo& b) {
    Difference difference;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] == b.pixels[i]) {
            continue;
        }
        ++difference.pixels;
        for (int shift = 0; shift < 32; shift += 8) {
            const int stepsApart = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                            static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            difference.steps = std::max(difference.steps, stepsApart);
        }
    }
    return difference;
}

} // namespace

TEST(Win32PictureDecoder, ReadsPngWithoutCom) {
    win32platform::Win32PictureDecoder onMainThread;
    const auto bitmap = onMainThread.Decode(kBitmap);
    ASSERT_TRUE(bitmap) << "WIC cannot read the BMP even with COM";
    EXPECT_EQ(bitmap->pixels[0], kBitmapPixel);

    // A thread that never initialises COM: WIC cannot be made there, the kit's reader needs none.
    std::optional<kit::TImageInfo> png;
    std::optional<kit::TImageInfo> bmp;
    std::thread([&] {
        win32platform::Win32PictureDecoder decoder;
        png = decoder.Decode(kHalfAlphaPng);
        bmp = decoder.Decode(kBitmap);
    }).join();
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixels[0], kHalfAlphaPremultiplied);
    EXPECT_FALSE(bmp) << "the thread has COM after all: the test shows nothing";
}

TEST(Win32PictureDecoder, FallsBackOnWicForAPngTheKitRefuses) {
    // Index 3 of a palette of 2, which the kit's reader refuses; WIC shows it all the same.
    const PngBytes file =
        EncodePng({3, 1, kit::png::ColourType::Palette, 2, {0, 1, 3}, {1, 1, 1, 2, 2, 2}, {}});
    Installed<RecordingDiagnostics> diagnostics;
    win32platform::Win32PictureDecoder decoder;
    const auto image = decoder.Decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->nX, 3);
    EXPECT_EQ(image->pixels[0], 0xFF010101u);
    ASSERT_EQ(diagnostics->notes.size(), 1u);
    EXPECT_EQ(diagnostics->notes[0], "the kit's PNG reader cannot read a picture of " +
                                         std::to_string(file.size()) +
                                         " bytes (PNG: a pixel in row 0 names palette entry 3 of "
                                         "a palette of 2): WIC tries it");
}

TEST(Win32PictureDecoder, ReadsPngAsWicDoes) {
    std::vector<std::pair<std::string, PngBytes>> files = ShippedPngPictures();
    kit::ReadFailure error;
    using kit::png::ColourType;
    for (const ColourType type : {ColourType::Grey, ColourType::Rgb, ColourType::Palette,
                                  ColourType::GreyAlpha, ColourType::Rgba}) {
        for (const int depth : {1, 2, 4, 8, 16}) {
            if (!kit::png::AllowsBitDepth(type, depth)) {
                continue;
            }
            const std::string name = "type " + std::to_string(static_cast<int>(type)) + ", " +
                                     std::to_string(depth) + " bits";
            files.emplace_back(name, EncodePng(VariedPng(17, 13, type, depth)));
            files.emplace_back(name + ", interlaced", EncodePng(VariedPng(17, 13, type, depth),
                                                                {PngFilters::Paeth, true}));
        }
    }

    win32platform::Win32PictureDecoder decoder;
    for (const auto& [name, bytes] : files) {
        const auto ours = kit::ReadPng(bytes, error);
        const auto wic = decoder.DecodeWithWic(bytes);
        ASSERT_TRUE(ours) << name << ": " << error.what;
        ASSERT_TRUE(wic) << name;
        ASSERT_EQ(ours->pixels.size(), wic->pixels.size()) << name;
        EXPECT_EQ(ours->bAlpha, wic->bAlpha) << name;
        const Difference difference = Compare(*ours, *wic);
        // Wine's WIC keeps a 16-bit sample's high byte where Qt, and so the kit, rounds; scaled
        // by alpha that is up to two steps.
        const bool wide = name.find("16 bits") != std::string::npos;
        EXPECT_LE(difference.steps, wide ? 2 : 0)
            << name << ": " << difference.pixels << " pixels differ";
    }
}
