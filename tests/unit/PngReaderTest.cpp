// The kit's PNG reader: every colour type and bit depth into premultiplied pixels, every filter
// and interlacing to the same pixels, and each kind of broken file refused with what failed.
#include "kit/image/PngReader.h"
#include "support/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

using kit::png::ColourType;

namespace {

struct PixelCase {
    const char* name;
    PngPicture picture;
    std::vector<std::uint32_t> pixels; // premultiplied 0xAARRGGBB
    bool alpha;
};

// Three pixels in a row unless a case says otherwise.
PngPicture Row(ColourType type, int depth, std::vector<std::uint16_t> samples,
               PngBytes palette = {}, PngBytes transparency = {}) {
    const auto count = static_cast<std::uint32_t>(samples.size() / kit::png::ChannelsOf(type));
    return {count, 1, type, depth, std::move(samples), std::move(palette), std::move(transparency)};
}

const PixelCase kPixelCases[] = {
    // Grey levels spread over the 8 bits; a row of 1-bit samples that ends inside its byte.
    {"Grey1",
     Row(ColourType::Grey, 1, {0, 1, 1, 0, 1}),
     {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
     false},
    {"Grey2",
     Row(ColourType::Grey, 2, {0, 1, 2, 3}),
     {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF},
     false},
    {"Grey4", Row(ColourType::Grey, 4, {0, 5, 15}), {0xFF000000, 0xFF555555, 0xFFFFFFFF}, false},
    {"Grey8",
     Row(ColourType::Grey, 8, {0, 0x7F, 0xFF}),
     {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF},
     false},
    // 16-bit samples are rounded, not cut: 0x00FF is nearer 1 than 0.
    {"Grey16",
     Row(ColourType::Grey, 16, {0x00FF, 0x0080, 0x807F, 0xFFFF}),
     {0xFF010101, 0xFF000000, 0xFF808080, 0xFFFFFFFF},
     false},
    {"Grey8Transparent",
     Row(ColourType::Grey, 8, {0, 0x7F, 0xFF}, {}, {0x00, 0x7F}),
     {0xFF000000, 0x00000000, 0xFFFFFFFF},
     true},
    // Only a key's low bits count below 16 bits.
    {"Grey2TransparentLowBits",
     Row(ColourType::Grey, 2, {1, 2, 3}, {}, {0x01, 0x02}),
     {0xFF555555, 0x00000000, 0xFFFFFFFF},
     true},
    // The key is matched before 16 bits become 8: 0x8080 stays although it too reads as 0x80.
    {"Grey16Transparent",
     Row(ColourType::Grey, 16, {0x80FF, 0x8080}, {}, {0x80, 0xFF}),
     {0x00000000, 0xFF808080},
     true},
    {"Rgb8", Row(ColourType::Rgb, 8, {1, 2, 3, 0xFF, 0x80, 0}), {0xFF010203, 0xFFFF8000}, false},
    {"Rgb16", Row(ColourType::Rgb, 16, {0x1234, 0x80FF, 0x00FF}), {0xFF128001}, false},
    {"Rgb8Transparent",
     Row(ColourType::Rgb, 8, {1, 2, 3, 1, 2, 4}, {}, {0x00, 1, 0x00, 2, 0x00, 3}),
     {0x00000000, 0xFF010204},
     true},
    {"Rgb16Transparent",
     Row(ColourType::Rgb, 16, {0x1234, 0x80FF, 0x00FF, 0x1234, 0x80FF, 0x00FE}, {},
         {0x12, 0x34, 0x80, 0xFF, 0x00, 0xFF}),
     {0x00000000, 0xFF128001},
     true},
    {"Palette1",
     Row(ColourType::Palette, 1, {1, 0, 1}, {10, 20, 30, 40, 50, 60}),
     {0xFF28323C, 0xFF0A141E, 0xFF28323C},
     false},
    {"Palette2",
     Row(ColourType::Palette, 2, {3, 2, 1, 0}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}),
     {0xFF030303, 0xFF020202, 0xFF010101, 0xFF000000},
     false},
    {"Palette4",
     Row(ColourType::Palette, 4, {15, 0}, PngBytes(16 * 3, 0x11)),
     {0xFF111111, 0xFF111111},
     false},
    // tRNS gives the first entries their alpha; the rest stay opaque.
    {"Palette8Transparent",
     Row(ColourType::Palette, 8, {0, 1, 2}, {200, 100, 50, 255, 255, 255, 7, 8, 9}, {128, 0}),
     {0x80643219, 0x00000000, 0xFF070809},
     true},
    // Colour scaled by alpha, rounded as Qt's qPremultiply rounds.
    {"GreyAlpha8",
     Row(ColourType::GreyAlpha, 8, {200, 128, 0x50, 0, 0x50, 0xFF}),
     {0x80646464, 0x00000000, 0xFF505050},
     true},
    {"GreyAlpha16",
     Row(ColourType::GreyAlpha, 16, {0xFFFF, 0x7FFF, 0x1234, 0xFFFF}),
     {0x7F7F7F7F, 0xFF121212},
     true},
    {"Rgba8",
     Row(ColourType::Rgba, 8, {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255}),
     {0x80643219, 0x00000000, 0xFF0A141E},
     true},
    {"Rgba8Opaque", Row(ColourType::Rgba, 8, {200, 100, 50, 255}), {0xFFC86432}, false},
    // Scaled in 16 bits, then rounded to 8, as Qt does: green 0x7F7F at alpha 0x0180 is 1, where
    // rounding first would give 0.
    {"Rgba16",
     Row(ColourType::Rgba, 16, {0x8000, 0x7F7F, 0x0000, 0x0180, 1, 2, 3, 0xFFFF}),
     {0x01010100, 0xFF000000},
     true},
};

// Cases print as their names in test lists and failures.
void PrintTo(const PixelCase& test, std::ostream* out) {
    *out << test.name;
}

class PngPixelsTest : public testing::TestWithParam<PixelCase> {};

} // namespace

TEST_P(PngPixelsTest, DecodesToPremultipliedPixels) {
    const PixelCase& test = GetParam();
    const PngBytes file = EncodePng(test.picture);
    kit::ReadFailure error;
    const auto image = kit::ReadPng(file, error);
    ASSERT_TRUE(image) << error.what;
    EXPECT_EQ(image->nX, static_cast<int>(test.picture.width));
    EXPECT_EQ(image->nY, static_cast<int>(test.picture.height));
    ASSERT_EQ(image->pixels.size(), test.pixels.size());
    for (std::size_t i = 0; i < test.pixels.size(); ++i) {
        EXPECT_EQ(image->pixels[i], test.pixels[i])
            << "pixel " << i << ": " << std::hex << image->pixels[i] << " not " << test.pixels[i];
    }
    EXPECT_EQ(image->bAlpha, test.alpha);
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, PngPixelsTest, testing::ValuesIn(kPixelCases),
                         [](const testing::TestParamInfo<PixelCase>& param) {
                             return param.param.name;
                         });

namespace {

struct EncodingCase {
    const char* name;
    PngPicture picture;
};

// Pixels 1, 2, 3, 4, 6 and 8 bytes wide, and pictures too small for some interlace passes.
const EncodingCase kEncodingCases[] = {
    {"Rgb8_13x11", VariedPng(13, 11, ColourType::Rgb, 8)},
    {"Rgba16_9x7", VariedPng(9, 7, ColourType::Rgba, 16)},
    {"Rgb16_7x6", VariedPng(7, 6, ColourType::Rgb, 16)},
    {"GreyAlpha8_5x12", VariedPng(5, 12, ColourType::GreyAlpha, 8)},
    {"Grey1_17x5", VariedPng(17, 5, ColourType::Grey, 1)},
    {"Palette4_6x9", VariedPng(6, 9, ColourType::Palette, 4)},
    {"GreyAlpha8_1x1", VariedPng(1, 1, ColourType::GreyAlpha, 8)},
    {"Rgba8_3x2", VariedPng(3, 2, ColourType::Rgba, 8)},
    {"Rgba8_2x9", VariedPng(2, 9, ColourType::Rgba, 8)},
};

void PrintTo(const EncodingCase& test, std::ostream* out) {
    *out << test.name;
}

class PngEncodingsTest : public testing::TestWithParam<EncodingCase> {};

} // namespace

TEST_P(PngEncodingsTest, EveryFilterAndInterlacingGivesTheSamePixels) {
    const PngPicture& picture = GetParam().picture;
    kit::ReadFailure error;
    const auto plain = kit::ReadPng(EncodePng(picture), error);
    ASSERT_TRUE(plain) << error.what;
    for (const PngFilters filters :
         {PngFilters::None, PngFilters::Sub, PngFilters::Up, PngFilters::Average, PngFilters::Paeth,
          PngFilters::EachInTurn}) {
        for (const bool interlaced : {false, true}) {
            // The data split over many IDAT chunks, as some encoders write it.
            const PngEncoding encoding{filters, interlaced, 7};
            const auto image = kit::ReadPng(EncodePng(picture, encoding), error);
            const std::string what = "filters " + std::to_string(static_cast<int>(filters)) +
                                     (interlaced ? ", interlaced" : "");
            ASSERT_TRUE(image) << what << ": " << error.what;
            EXPECT_EQ(image->pixels, plain->pixels) << what;
            EXPECT_EQ(image->bAlpha, plain->bAlpha) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngEncodingsTest, testing::ValuesIn(kEncodingCases),
                         [](const testing::TestParamInfo<EncodingCase>& param) {
                             return param.param.name;
                         });

TEST(PngReader, ReadsOpaqueRgbAsItsSamples) {
    // The reference the encodings above are compared with.
    const PngPicture picture = VariedPng(13, 11, ColourType::Rgb, 8);
    kit::ReadFailure error;
    const auto image = kit::ReadPng(EncodePng(picture, {PngFilters::EachInTurn, true}), error);
    ASSERT_TRUE(image) << error.what;
    ASSERT_EQ(image->pixels.size(), std::size_t{13} * 11);
    for (std::size_t i = 0; i < image->pixels.size(); ++i) {
        const std::uint16_t* rgb = &picture.samples[i * 3];
        const std::uint32_t expected =
            0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
        ASSERT_EQ(image->pixels[i], expected) << "pixel " << i;
    }
    EXPECT_FALSE(image->bAlpha);
}

TEST(PngReader, SkipsAncillaryChunksAndFaultyTransparency) {
    const PngPicture picture = Row(ColourType::Rgb, 8, {1, 2, 3, 4, 5, 6});
    std::vector<PngChunk> chunks = PngChunksOf(picture);
    // After IHDR: gamma, a text, an unknown ancillary chunk, a suggested palette, and a tRNS of
    // a grey picture's size, which an RGB one cannot use.
    chunks.insert(chunks.begin() + 1, {{"gAMA", {0, 0, 0xB1, 0x8F}},
                                       {"tEXt", {'a', 0, 'b'}},
                                       {"abCd", {1, 2, 3}},
                                       {"PLTE", {9, 9, 9}},
                                       {"tRNS", {0, 1}}});
    // And one after the image data.
    chunks.insert(chunks.end() - 1, {"zzZz", {}});
    kit::ReadFailure error;
    const auto image = kit::ReadPng(PngFileOf(chunks), error);
    ASSERT_TRUE(image) << error.what;
    EXPECT_EQ(image->pixels, (kit::PixelVector{0xFF010203, 0xFF040506}));
    EXPECT_FALSE(image->bAlpha);
}

TEST(PngReader, DropsAnAncillaryChunkWhoseCrcIsWrong) {
    // A transparent key for the first pixel, in a tRNS chunk damaged on the way.
    PngPicture picture = Row(ColourType::Rgb, 8, {1, 2, 3, 4, 5, 6}, {}, {0, 1, 0, 2, 0, 3});
    PngBytes file = EncodePng(picture);
    const std::size_t transparencyCrc = 33 + 8 + 6;
    file[transparencyCrc] ^= 1;
    kit::ReadFailure error;
    const auto image = kit::ReadPng(file, error);
    ASSERT_TRUE(image) << error.what;
    EXPECT_EQ(image->pixels, (kit::PixelVector{0xFF010203, 0xFF040506}));
    EXPECT_FALSE(image->bAlpha);
}

TEST(PngReader, KnowsItsSignature) {
    const PngBytes file = EncodePng(Row(ColourType::Grey, 8, {1}));
    EXPECT_TRUE(kit::HasPngSignature(file));
    EXPECT_TRUE(kit::HasPngSignature(std::span(file).first(8)));
    EXPECT_FALSE(kit::HasPngSignature(std::span(file).first(7)));
    EXPECT_FALSE(kit::HasPngSignature(PngBytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0}));
}

namespace {

using Damage = std::function<PngBytes()>;

struct DamageCase {
    const char* name;
    Damage damage;
    std::string error;
};

// 3 x 2 RGBA: its IHDR lies at offset 8, its IDAT (35 bytes) at 33, its IEND at 80.
PngPicture Small() {
    return VariedPng(3, 2, ColourType::Rgba, 8);
}

std::vector<PngChunk> SmallChunks() {
    return PngChunksOf(Small());
}

PngBytes WithChunks(const std::function<void(std::vector<PngChunk>&)>& change) {
    std::vector<PngChunk> chunks = SmallChunks();
    change(chunks);
    return PngFileOf(chunks);
}

PngChunk& Find(std::vector<PngChunk>& chunks, const std::string& type) {
    return *std::find_if(chunks.begin(), chunks.end(),
                         [&](const PngChunk& chunk) { return chunk.type == type; });
}

PngBytes WithHeader(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                    int compression = 0, int filterMethod = 0, int interlace = 0) {
    return WithChunks([&](std::vector<PngChunk>& chunks) {
        Find(chunks, "IHDR").data =
            PngHeaderData(width, height, depth, static_cast<ColourType>(colourType), false);
        Find(chunks, "IHDR").data[10] = static_cast<std::uint8_t>(compression);
        Find(chunks, "IHDR").data[11] = static_cast<std::uint8_t>(filterMethod);
        Find(chunks, "IHDR").data[12] = static_cast<std::uint8_t>(interlace);
    });
}

// The picture's rows, changed, as its IDAT data.
PngBytes WithRows(const std::function<void(PngBytes&)>& change) {
    PngBytes rows = PngRowBytes(Small());
    change(rows);
    return WithChunks(
        [&](std::vector<PngChunk>& chunks) { Find(chunks, "IDAT").data = Deflated(rows); });
}

PngBytes Cut(PngBytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

PngBytes PaletteOfTwo(std::uint16_t index) {
    return EncodePng(Row(ColourType::Palette, 2, {0, 1, index}, {1, 1, 1, 2, 2, 2}));
}

const std::size_t kRowBytes = 1 + 3 * 4;

const DamageCase kDamageCases[] = {
    {"NoBytes", [] { return PngBytes{}; }, "PNG: no PNG signature"},
    {"BadSignature",
     [] {
         PngBytes file = EncodePng(Small());
         file[1] = 'Q';
         return file;
     },
     "PNG: no PNG signature"},
    {"SignatureOnly", [] { return Cut(EncodePng(Small()), 8); },
     "PNG: the file ends without an IEND chunk"},
    {"BadCrc",
     [] {
         PngBytes file = EncodePng(Small());
         file[8 + 8 + 13] ^= 1; // IHDR's CRC
         return file;
     },
     "PNG: CRC mismatch in the IHDR chunk at offset 8"},
    {"BadCrcInData",
     [] {
         PngBytes file = EncodePng(Small());
         file[33 + 8] ^= 1; // IDAT's first byte
         return file;
     },
     "PNG: CRC mismatch in the IDAT chunk at offset 33"},
    {"NoHeader", [] { return WithChunks([](auto& chunks) { chunks.erase(chunks.begin()); }); },
     "PNG: the first chunk is IDAT, not IHDR"},
    {"SecondHeader",
     [] { return WithChunks([](auto& chunks) { chunks.insert(chunks.begin() + 1, chunks[0]); }); },
     "PNG: a second IHDR chunk at offset 33"},
    {"ShortHeader", [] { return WithChunks([](auto& chunks) { chunks[0].data.pop_back(); }); },
     "PNG: IHDR chunk has 12 bytes, not 13"},
    {"ZeroWidth", [] { return WithHeader(0, 2, 8, 6); },
     "PNG: a picture of 0 x 2 pixels has no pixels"},
    {"ZeroHeight", [] { return WithHeader(3, 0, 8, 6); },
     "PNG: a picture of 3 x 0 pixels has no pixels"},
    {"WiderThanTheFormat", [] { return WithHeader(0x80000000u, 1, 8, 6); },
     "PNG: a picture of 2147483648 x 1 pixels is larger than the format allows"},
    {"TooLarge", [] { return WithHeader(8193, 8192, 8, 6); },
     "PNG: 8193 x 8192 RGBA is larger than the limit of 67108864 pixels"},
    {"TooLargeByOverflow", [] { return WithHeader(0x7FFFFFFF, 0x7FFFFFFF, 16, 6); },
     "PNG: 2147483647 x 2147483647 RGBA 16-bit is larger than the limit of 67108864 pixels"},
    // Few pixels, but rows of 8 MB: refused, as libpng refuses them.
    {"WiderThanLibpngReads", [] { return WithHeader(1000001, 1, 8, 6); },
     "PNG: 1000001 x 1 RGBA is wider or taller than the limit of 1000000 pixels"},
    {"TallerThanLibpngReads", [] { return WithHeader(1, 1000001, 8, 6); },
     "PNG: 1 x 1000001 RGBA is wider or taller than the limit of 1000000 pixels"},
    // Allowed in size, but 35 bytes cannot hold 256 MB of pixels: refused before allocating.
    {"ImplausiblyLarge", [] { return WithHeader(8192, 8192, 8, 6); },
     "PNG: 35 bytes of IDAT cannot inflate to the 268443648 bytes 8192 x 8192 RGBA needs"},
    {"UnknownColourType", [] { return WithHeader(3, 2, 8, 5); }, "PNG: unknown colour type 5"},
    {"BadBitDepth", [] { return WithHeader(3, 2, 4, 2); },
     "PNG: bit depth 4 is not allowed for colour type 2"},
    {"PaletteOf16Bits", [] { return WithHeader(3, 2, 16, 3); },
     "PNG: bit depth 16 is not allowed for colour type 3"},
    {"UnknownCompression", [] { return WithHeader(3, 2, 8, 6, 1); },
     "PNG: unknown compression method 1"},
    {"UnknownFilterMethod", [] { return WithHeader(3, 2, 8, 6, 0, 1); },
     "PNG: unknown filter method 1"},
    {"UnknownInterlace", [] { return WithHeader(3, 2, 8, 6, 0, 0, 2); },
     "PNG: unknown interlace method 2"},
    {"CutInData", [] { return Cut(EncodePng(Small()), 50); },
     "PNG: the IDAT chunk at offset 33 (35 bytes) runs past the end of the file (50 bytes)"},
    {"CutInChunkHeader", [] { return Cut(EncodePng(Small()), 40); },
     "PNG: the chunk at offset 33 is cut short: 40 bytes in the file"},
    {"NoEnd", [] { return WithChunks([](auto& chunks) { chunks.pop_back(); }); },
     "PNG: the file ends without an IEND chunk"},
    {"NoImageData",
     [] { return WithChunks([](auto& chunks) { chunks.erase(chunks.begin() + 1); }); },
     "PNG: no IDAT chunk before IEND"},
    {"ImageDataApart",
     [] {
         return WithChunks([](auto& chunks) {
             PngBytes& data = Find(chunks, "IDAT").data;
             const PngBytes second(data.begin() + 10, data.end());
             data.resize(10);
             chunks.insert(chunks.end() - 1, {{"tEXt", {'a', 0}}, {"IDAT", second}});
         });
     },
     "PNG: the IDAT chunk at offset 69 is apart from the IDAT chunks before it"},
    {"InvalidChunkType",
     [] { return WithChunks([](auto& chunks) {
              chunks.insert(chunks.end() - 1, {"ab1d", {}});
          }); },
     "PNG: the chunk at offset 80 has no valid type"},
    {"UnknownCriticalChunk",
     [] { return WithChunks([](auto& chunks) {
              chunks.insert(chunks.end() - 1, {"ABCD", {}});
          }); },
     "PNG: unknown critical chunk ABCD at offset 80"},
    {"ImageDataTruncated",
     [] {
         return WithChunks([](auto& chunks) {
             PngBytes& data = Find(chunks, "IDAT").data;
             data.resize(data.size() - 8);
         });
     },
     "PNG: the IDAT data ends before 3 x 2 RGBA is complete"},
    {"CheckValueMissing",
     [] {
         return WithChunks([](auto& chunks) {
             PngBytes& data = Find(chunks, "IDAT").data;
             data.resize(data.size() - 4);
         });
     },
     "PNG: the IDAT data ends before its compressed stream does"},
    {"CheckValueWrong",
     [] { return WithChunks([](auto& chunks) { Find(chunks, "IDAT").data.back() ^= 1; }); },
     "PNG: corrupt IDAT data (incorrect data check)"},
    {"CorruptImageData",
     [] { return WithChunks([](auto& chunks) { Find(chunks, "IDAT").data[0] = 0; }); },
     "PNG: corrupt IDAT data (incorrect header check)"},
    {"RowMissing", [] { return WithRows([](PngBytes& rows) { rows.resize(kRowBytes); }); },
     "PNG: IDAT inflates to fewer bytes than 3 x 2 RGBA needs"},
    {"ByteMissing", [] { return WithRows([](PngBytes& rows) { rows.pop_back(); }); },
     "PNG: IDAT inflates to fewer bytes than 3 x 2 RGBA needs"},
    {"ByteTooMany", [] { return WithRows([](PngBytes& rows) { rows.push_back(0); }); },
     "PNG: IDAT inflates to more bytes than 3 x 2 RGBA needs"},
    {"UnknownFilter", [] { return WithRows([](PngBytes& rows) { rows[kRowBytes] = 5; }); },
     "PNG: row 1 of 3 x 2 RGBA has unknown filter type 5"},
    {"PaletteIndexOutOfRange", [] { return PaletteOfTwo(3); },
     "PNG: a pixel in row 0 names palette entry 3 of a palette of 2"},
    {"PaletteMissing",
     [] {
         PngPicture picture = Row(ColourType::Palette, 8, {0});
         return EncodePng(picture);
     },
     "PNG: a palette picture has no PLTE chunk before its IDAT"},
    {"PaletteInGrey",
     [] {
         return EncodePng(Row(ColourType::Grey, 8, {0}, {1, 2, 3}));
     },
     "PNG: a grey picture has a PLTE chunk at offset 33"},
    {"PaletteOfBadSize",
     [] {
         return EncodePng(Row(ColourType::Palette, 8, {0}, {1, 2}));
     },
     "PNG: the PLTE chunk at offset 33 has 2 bytes, not 1 to 256 entries of 3"},
    {"PaletteTwice",
     [] {
         PngPicture picture = Row(ColourType::Palette, 8, {0}, {1, 2, 3});
         std::vector<PngChunk> chunks = PngChunksOf(picture);
         chunks.insert(chunks.begin() + 1, chunks[1]);
         return PngFileOf(chunks);
     },
     "PNG: a second PLTE chunk at offset 48"},
};

void PrintTo(const DamageCase& test, std::ostream* out) {
    *out << test.name;
}

class PngDamageTest : public testing::TestWithParam<DamageCase> {};

} // namespace

TEST_P(PngDamageTest, IsRefusedWithWhatFailed) {
    const DamageCase& test = GetParam();
    kit::ReadFailure error;
    EXPECT_FALSE(kit::ReadPng(test.damage(), error));
    EXPECT_EQ(error.what, test.error);
    EXPECT_EQ(error.line, 0);
}

INSTANTIATE_TEST_SUITE_P(Damages, PngDamageTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& param) {
                             return param.param.name;
                         });

TEST(PngReader, RefusesEveryCutOfAFile) {
    const PngBytes file =
        EncodePng(VariedPng(9, 7, ColourType::Rgba, 16), {PngFilters::EachInTurn, true});
    kit::ReadFailure error;
    ASSERT_TRUE(kit::ReadPng(file, error)) << error.what;
    for (std::size_t size = 0; size < file.size(); ++size) {
        error = {};
        EXPECT_FALSE(kit::ReadPng(std::span(file).first(size), error)) << size << " bytes";
        EXPECT_FALSE(error.what.empty()) << size << " bytes";
    }
}
