// A PNG row's bytes into pixels: its filter undone in place, then its samples turned into the
// kit's premultiplied 0xAARRGGBB pixels, rounded as Qt rounds so that both platforms agree.
#pragma once

#include "kit/image/PngChunks.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

// Undoes one row's filter against the row above it (zeros above a pass's first row); bytes to
// the left of a pixel are bytesPerPixel back. False for a filter type the format does not have.
bool Unfilter(std::uint8_t filter, std::span<std::uint8_t> row, std::span<const std::uint8_t> above,
              std::size_t bytesPerPixel);

// Turns unfiltered rows of one picture into pixels: one choice of loop per picture, made here,
// and no call per pixel.
class PngPixelWriter {
public:
    // The palette and transparency are the picture's chunks, as PngChunks holds them.
    explicit PngPixelWriter(const PngChunks& chunks);

    // Writes a row's count pixels to out, step pixels apart. False when a pixel names a palette
    // entry the palette does not have (BadIndex says which).
    bool Write(const std::uint8_t* row, std::size_t count, std::uint32_t* out, std::size_t step);

    // Whether every pixel written so far is fully opaque.
    bool Opaque() const;
    int BadIndex() const { return m_badIndex; }
    std::size_t PaletteSize() const { return m_paletteSize; }

private:
    enum class Layout {
        GreyPacked, // 1, 2 or 4 bits
        Grey8,
        Grey16,
        GreyAlpha8,
        GreyAlpha16,
        Rgb8,
        Rgb16,
        Rgba8,
        Rgba16,
        Palette, // 1, 2, 4 or 8 bits
    };

    Layout m_layout;
    int m_bitDepth;
    // The transparent colour of a grey or RGB picture, as raw samples.
    bool m_hasKey = false;
    std::array<std::uint32_t, 3> m_key{};
    // Premultiplied; entries past the palette's end stay transparent black, never shown.
    std::array<std::uint32_t, png::kMaxPaletteEntries> m_palette{};
    std::size_t m_paletteSize = 0;
    std::uint32_t m_common = ~0u; // the bits every pixel written has
    int m_badIndex = -1;
};

} // namespace kit
