// Finding and decoding the pictures that layouts name.
#pragma once

#include "kit/platform/Painter.h"

#include <optional>

namespace kit {

class ZipArchive;

// Pictures larger than this are not read from loose files.
inline constexpr std::size_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// The named archive member, or else a readable file of that name in the current folder, decoded
// by the platform's decoder; nothing when neither can be had.
std::optional<TImageInfo> LoadPicture(const CDuiString& name, const ZipArchive* archive);

// Makes every pixel that equals the mask (premultiplied, alpha included) fully transparent.
void ApplyMask(TImageInfo& image, std::uint32_t mask);

} // namespace kit
