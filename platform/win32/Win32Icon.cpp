#include "platform/win32/Win32Icon.h"

#include "platform/win32/Win32CallFailure.h"
#include "platform/win32/Win32Frame.h"
#include "platform/win32/Win32Resample.h"

#include <string>
#include <vector>

namespace win32platform {
namespace {

// Icons take straight alpha; the kit's pictures are premultiplied.
std::uint32_t Unpremultiply(std::uint32_t pixel) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0 || alpha == 255) {
        return alpha == 0 ? 0 : pixel;
    }
    std::uint32_t out = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t value = (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha;
        out |= std::min<std::uint32_t>(value, 255) << shift;
    }
    return out;
}

} // namespace

HICON MakeIcon(const kit::TImageInfo& picture, int size) {
    if (picture.nX <= 0 || picture.nY <= 0 || size <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.nX) * picture.nY) {
        return nullptr;
    }
    const std::string subject = "a " + std::to_string(size) + " px icon";
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    ResamplePart(
        {picture.pixels.data(), picture.nX, picture.nY, static_cast<std::size_t>(picture.nX)}, size,
        size, {0, 0, size, size}, pixels.data(), static_cast<std::size_t>(size));
    for (std::uint32_t& pixel : pixels) {
        pixel = Unpremultiply(pixel);
    }

    const BITMAPINFO info = FrameBitmapInfo(size, size);
    void* bits = nullptr;
    const HBITMAP colour = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (colour == nullptr || bits == nullptr) {
        ReportCallFailure("CreateDIBSection", subject);
        return nullptr;
    }
    std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    // With a 32-bit colour bitmap the alpha decides; the mask is still required, all zero.
    const std::size_t maskRow = static_cast<std::size_t>((size + 15) / 16) * 2; // word-aligned
    const std::vector<std::uint8_t> maskBits(maskRow * size, 0);
    const HBITMAP mask = ::CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmColor = colour;
    parts.hbmMask = mask;
    const HICON icon = mask != nullptr ? ::CreateIconIndirect(&parts) : nullptr;
    if (icon == nullptr) {
        ReportCallFailure(mask == nullptr ? "CreateBitmap" : "CreateIconIndirect", subject);
    }
    // The icon holds copies of both bitmaps.
    ::DeleteObject(colour);
    if (mask != nullptr) {
        ::DeleteObject(mask);
    }
    return icon;
}

} // namespace win32platform
