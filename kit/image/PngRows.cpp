#include "kit/image/PngRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kit {

using namespace png; // colour types, filters, chunk sizes

namespace {

constexpr std::uint32_t kOpaque = 0xFF;
constexpr std::uint32_t kOpaque16 = 0xFFFF;
constexpr int kAlphaShift = 24;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kByteBits = 8;
constexpr int kByteMask = 0xFF;
constexpr int kWideDepth = 16;
constexpr std::uint32_t kHalfByte = 0x80;   // half of 1 << 8, for rounding
constexpr std::uint32_t kHalfWide = 0x8000; // half of 1 << 16
constexpr std::size_t kWideSampleBytes = 2;
constexpr std::size_t kGreyAlphaSamples = ChannelsOf(ColourType::GreyAlpha);
constexpr std::size_t kRgbSamples = ChannelsOf(ColourType::Rgb);
constexpr std::size_t kRgbaSamples = ChannelsOf(ColourType::Rgba);

constexpr std::uint32_t Pixel(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                              std::uint32_t blue) {
    return alpha << kAlphaShift | red << kRedShift | green << kGreenShift | blue;
}

// value * alpha / 255, rounded as Qt's qPremultiply rounds (qrgb.h).
constexpr std::uint32_t ScaleByAlpha(std::uint32_t value, std::uint32_t alpha) {
    const std::uint32_t product = value * alpha;
    return (product + (product >> kByteBits) + kHalfByte) >> kByteBits;
}

constexpr std::uint32_t Premultiplied(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                                      std::uint32_t blue) {
    if (alpha == kOpaque) {
        return Pixel(alpha, red, green, blue);
    }
    return Pixel(alpha, ScaleByAlpha(red, alpha), ScaleByAlpha(green, alpha),
                 ScaleByAlpha(blue, alpha));
}

// A 16-bit sample in 8 bits: value / 257, rounded, as Qt reduces them (QRgba64::toArgb32).
constexpr std::uint32_t EightBits(std::uint32_t value) {
    const std::uint32_t rounded = value + kHalfByte;
    return (rounded - (rounded >> kByteBits)) >> kByteBits;
}

// value * alpha / 65535 in 16 bits, as QRgba64::premultiplied rounds: Qt scales 16-bit pictures
// before it reduces them, and so does this reader.
constexpr std::uint32_t ScaleByAlpha16(std::uint32_t value, std::uint32_t alpha) {
    const std::uint32_t product = value * alpha;
    return (product + (product >> kWideDepth) + kHalfWide) >> kWideDepth;
}

constexpr std::uint32_t Premultiplied16(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                                        std::uint32_t blue) {
    if (alpha == kOpaque16) {
        return Pixel(kOpaque, EightBits(red), EightBits(green), EightBits(blue));
    }
    return Pixel(EightBits(alpha), EightBits(ScaleByAlpha16(red, alpha)),
                 EightBits(ScaleByAlpha16(green, alpha)), EightBits(ScaleByAlpha16(blue, alpha)));
}

constexpr std::uint32_t Grey(std::uint32_t value) {
    return Pixel(kOpaque, value, value, value);
}

std::uint32_t WideSample(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << kByteBits | bytes[1];
}

// The index-th sample of a row of 1-, 2-, 4- or 8-bit samples, packed from the high bit down.
std::uint32_t PackedSample(const std::uint8_t* row, std::size_t index, int depth) {
    const std::size_t bit = index * static_cast<std::size_t>(depth);
    const int shift = kByteBits - depth - static_cast<int>(bit % kByteBits);
    return (static_cast<std::uint32_t>(row[bit / kByteBits]) >> shift) & ((1u << depth) - 1);
}

// Writes pixelAt(0 .. count - 1) step apart; gives the bits all of them have.
template <class PixelAt>
std::uint32_t WritePixels(std::size_t count, std::uint32_t* out, std::size_t step,
                          PixelAt pixelAt) {
    std::uint32_t common = ~0u;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixelAt(i);
        out[i * step] = pixel;
        common &= pixel;
    }
    return common;
}

// The bytes of a pixel (or of 8 bytes of a row) side by side in one word, added or averaged
// byte by byte with no carry from one into the next: fast whether or not the compiler
// vectorises the loops.
using Lanes = std::uint64_t;
constexpr Lanes kLowSevenBits = 0x7F7F7F7F7F7F7F7FULL;
constexpr Lanes kHighBits = 0x8080808080808080ULL;
constexpr Lanes kAllButLowestBits = 0xFEFEFEFEFEFEFEFEULL;
constexpr std::size_t kLaneCount = sizeof(Lanes);

constexpr Lanes AddBytes(Lanes a, Lanes b) {
    return ((a & kLowSevenBits) + (b & kLowSevenBits)) ^ ((a ^ b) & kHighBits);
}

// (a + b) / 2 in each byte, rounded down as the Average filter does.
constexpr Lanes AverageBytes(Lanes a, Lanes b) {
    return (a & b) + (((a ^ b) & kAllButLowestBits) >> 1);
}

template <std::size_t Count> Lanes Load(const std::uint8_t* bytes) {
    Lanes lanes = 0;
    std::memcpy(&lanes, bytes, Count);
    return lanes;
}

template <std::size_t Count> void Store(std::uint8_t* bytes, Lanes lanes) {
    std::memcpy(bytes, &lanes, Count);
}

// The neighbour nearest to left + above - aboveLeft; ties go to left, then above. Written to
// compile to conditional moves: a branch here is mispredicted on almost every byte.
inline int Paeth(int left, int above, int aboveLeft) {
    const int toLeft = std::abs(above - aboveLeft); // |estimate - left|
    const int toAbove = std::abs(left - aboveLeft); // |estimate - above|
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    const int nearer = toAbove <= toAboveLeft ? above : aboveLeft;
    return toLeft <= std::min(toAbove, toAboveLeft) ? left : nearer;
}

// Paeth's rows, channel by channel spelt out when compiled: each channel's last byte stays in a
// register of its own, and the channels' chains of dependence run side by side.
template <std::size_t Width, std::size_t... Channel>
void PaethRow(std::uint8_t* bytes, const std::uint8_t* up, std::size_t size,
              std::index_sequence<Channel...> /*channels*/) {
    std::array<int, Width> left{};
    std::array<int, Width> aboveLeft{};
    const auto unfilter = [&](std::size_t i, std::size_t channel) {
        const int above = up[i + channel];
        left[channel] =
            (bytes[i + channel] + Paeth(left[channel], above, aboveLeft[channel])) & kByteMask;
        aboveLeft[channel] = above;
        bytes[i + channel] = static_cast<std::uint8_t>(left[channel]);
    };
    for (std::size_t i = 0; i < size; i += Width) {
        (unfilter(i, Channel), ...);
    }
}

// One filter undone, with the pixel's width known when compiled. Each pixel's bytes to the left
// are carried in a register from the last one; nothing left of the first pixel counts as zeros,
// which every filter's rule then reduces to the right start. Rows of whole pixels only: a row of
// 1-, 2- or 4-bit samples has Width 1.
template <std::size_t Width>
void UnfilterRow(Filter filter, std::uint8_t* bytes, const std::uint8_t* up, std::size_t size) {
    switch (filter) {
    case Filter::None:
        return;
    case Filter::Sub: {
        Lanes left = 0;
        for (std::size_t i = 0; i < size; i += Width) {
            left = AddBytes(Load<Width>(bytes + i), left);
            Store<Width>(bytes + i, left);
        }
        return;
    }
    case Filter::Up: {
        std::size_t i = 0;
        for (; i + kLaneCount <= size; i += kLaneCount) {
            Store<kLaneCount>(bytes + i,
                              AddBytes(Load<kLaneCount>(bytes + i), Load<kLaneCount>(up + i)));
        }
        for (; i < size; ++i) {
            bytes[i] = static_cast<std::uint8_t>(bytes[i] + up[i]);
        }
        return;
    }
    case Filter::Average: {
        Lanes left = 0;
        for (std::size_t i = 0; i < size; i += Width) {
            left = AddBytes(Load<Width>(bytes + i), AverageBytes(left, Load<Width>(up + i)));
            Store<Width>(bytes + i, left);
        }
        return;
    }
    case Filter::Paeth:
        PaethRow<Width>(bytes, up, size, std::make_index_sequence<Width>());
        return;
    }
}

} // namespace

bool Unfilter(std::uint8_t filter, std::span<std::uint8_t> row, std::span<const std::uint8_t> above,
              std::size_t bytesPerPixel) {
    if (filter >= kFilterCount) {
        return false;
    }
    const auto type = static_cast<Filter>(filter);
    switch (bytesPerPixel) {
    case 1:
        UnfilterRow<1>(type, row.data(), above.data(), row.size());
        return true;
    case 2:
        UnfilterRow<2>(type, row.data(), above.data(), row.size());
        return true;
    case 3:
        UnfilterRow<3>(type, row.data(), above.data(), row.size());
        return true;
    case 4:
        UnfilterRow<4>(type, row.data(), above.data(), row.size());
        return true;
    case 6:
        UnfilterRow<6>(type, row.data(), above.data(), row.size());
        return true;
    case 8:
        UnfilterRow<8>(type, row.data(), above.data(), row.size());
        return true;
    }
    return false; // no colour type and depth has other widths
}

PngPixelWriter::PngPixelWriter(const PngChunks& chunks) : m_bitDepth(chunks.header.bitDepth) {
    const bool wide = m_bitDepth == kWideDepth;
    const std::span<const std::uint8_t> key = chunks.transparency;
    // Only a key's low bits count at depths under 16.
    const std::uint32_t sampleMask = (1u << m_bitDepth) - 1;
    switch (chunks.header.colourType) {
    case ColourType::Grey:
        m_layout = wide                      ? Layout::Grey16
                   : m_bitDepth == kByteBits ? Layout::Grey8
                                             : Layout::GreyPacked;
        if (key.size() == kGreyKeySize) {
            m_hasKey = true;
            m_key[0] = WideSample(key.data()) & sampleMask;
        }
        break;
    case ColourType::Rgb:
        m_layout = wide ? Layout::Rgb16 : Layout::Rgb8;
        if (key.size() == kRgbKeySize) {
            m_hasKey = true;
            for (std::size_t channel = 0; channel < m_key.size(); ++channel) {
                m_key[channel] = WideSample(key.data() + channel * kWideSampleBytes) & sampleMask;
            }
        }
        break;
    case ColourType::GreyAlpha:
        m_layout = wide ? Layout::GreyAlpha16 : Layout::GreyAlpha8;
        break;
    case ColourType::Rgba:
        m_layout = wide ? Layout::Rgba16 : Layout::Rgba8;
        break;
    case ColourType::Palette:
        m_layout = Layout::Palette;
        m_paletteSize = chunks.palette.size() / kPaletteEntrySize;
        for (std::size_t i = 0; i < m_paletteSize; ++i) {
            const std::uint8_t* entry = chunks.palette.data() + i * kPaletteEntrySize;
            const std::uint32_t alpha = i < key.size() ? key[i] : kOpaque;
            m_palette[i] = Premultiplied(alpha, entry[0], entry[1], entry[2]);
        }
        break;
    }
}

bool PngPixelWriter::Opaque() const {
    return (m_common >> kAlphaShift) == kOpaque;
}

bool PngPixelWriter::Write(const std::uint8_t* row, std::size_t count, std::uint32_t* out,
                           std::size_t step) {
    const int depth = m_bitDepth;
    const bool hasKey = m_hasKey;
    const std::array<std::uint32_t, 3> key = m_key;
    std::uint32_t common = ~0u;
    switch (m_layout) {
    case Layout::GreyPacked: {
        const std::uint32_t scale = kOpaque / ((1u << depth) - 1); // exact at 1, 2 and 4 bits
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint32_t value = PackedSample(row, i, depth);
            return hasKey && value == key[0] ? 0u : Grey(value * scale);
        });
        break;
    }
    case Layout::Grey8:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint32_t value = row[i];
            return hasKey && value == key[0] ? 0u : Grey(value);
        });
        break;
    case Layout::Grey16:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint32_t value = WideSample(row + i * kWideSampleBytes);
            return hasKey && value == key[0] ? 0u : Grey(EightBits(value));
        });
        break;
    case Layout::GreyAlpha8:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint8_t* pixel = row + i * kGreyAlphaSamples;
            return Premultiplied(pixel[1], pixel[0], pixel[0], pixel[0]);
        });
        break;
    case Layout::GreyAlpha16:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint8_t* pixel = row + i * kGreyAlphaSamples * kWideSampleBytes;
            const std::uint32_t value = WideSample(pixel);
            return Premultiplied16(WideSample(pixel + kWideSampleBytes), value, value, value);
        });
        break;
    case Layout::Rgb8:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint8_t* pixel = row + i * kRgbSamples;
            if (hasKey && pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2]) {
                return 0u;
            }
            return Pixel(kOpaque, pixel[0], pixel[1], pixel[2]);
        });
        break;
    case Layout::Rgb16:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint8_t* pixel = row + i * kRgbSamples * kWideSampleBytes;
            const std::uint32_t red = WideSample(pixel);
            const std::uint32_t green = WideSample(pixel + kWideSampleBytes);
            const std::uint32_t blue = WideSample(pixel + 2 * kWideSampleBytes);
            if (hasKey && red == key[0] && green == key[1] && blue == key[2]) {
                return 0u;
            }
            return Pixel(kOpaque, EightBits(red), EightBits(green), EightBits(blue));
        });
        break;
    case Layout::Rgba8:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint8_t* pixel = row + i * kRgbaSamples;
            return Premultiplied(pixel[3], pixel[0], pixel[1], pixel[2]);
        });
        break;
    case Layout::Rgba16:
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint8_t* pixel = row + i * kRgbaSamples * kWideSampleBytes;
            return Premultiplied16(WideSample(pixel + 3 * kWideSampleBytes), WideSample(pixel),
                                   WideSample(pixel + kWideSampleBytes),
                                   WideSample(pixel + 2 * kWideSampleBytes));
        });
        break;
    case Layout::Palette: {
        std::uint32_t highest = 0;
        common = WritePixels(count, out, step, [&](std::size_t i) {
            const std::uint32_t index = depth == kByteBits ? row[i] : PackedSample(row, i, depth);
            highest = std::max(highest, index);
            return m_palette[index];
        });
        if (highest >= m_paletteSize) {
            m_badIndex = static_cast<int>(highest);
            return false;
        }
        break;
    }
    }
    m_common &= common;
    return true;
}

} // namespace kit
