// Reads PNG files into the kit's pictures without the platform: every colour type and bit depth,
// transparency, all five filters and interlacing, rounded as Qt rounds. Gamma and colour profiles
// are ignored, as the platform decoders ignore them by default.
#pragma once

#include "kit/core/ReadFailure.h"
#include "kit/platform/Painter.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kit {

// Larger pictures than this are refused before anything is allocated, as the platform decoders
// refuse them.
inline constexpr std::uint64_t kMaxPngPixels = 8192ULL * 8192ULL;
// Nor wider or taller than libpng reads by default (Qt reads PNG through it): this also keeps the
// rows' working memory small beside the pixels'.
inline constexpr std::uint32_t kMaxPngSide = 1000000;

bool HasPngSignature(std::span<const std::uint8_t> bytes);

// The picture as premultiplied 0xAARRGGBB pixels, or nothing with what failed.
std::optional<TImageInfo> ReadPng(std::span<const std::uint8_t> bytes, ReadFailure& error);

} // namespace kit
