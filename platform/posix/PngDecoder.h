// A fast path for PNG pictures: straight into premultiplied pixels with libpng.
#pragma once

#include "kit/platform/Painter.h"

#include <optional>
#include <span>

namespace posixplatform {

bool IsPng(std::span<const std::uint8_t> bytes);

// Nothing when the bytes are not a PNG that libpng can read, or it is larger than maxPixels.
std::optional<kit::TImageInfo> DecodePng(std::span<const std::uint8_t> bytes, long long maxPixels);

} // namespace posixplatform
