// Decodes pictures: PNG with the kit's own reader, the rest (icons, BMP, JPEG, GIF) and any PNG
// that reader refuses with the Windows Imaging Component.
#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include "kit/platform/PictureDecoder.h"

namespace win32platform {

// A PNG the kit's reader reads touches neither COM nor WIC. For anything else COM must be
// initialised on the calling thread; the imaging factory is made at the first such picture and
// kept.
class Win32PictureDecoder final : public kit::IPictureDecoder {
public:
    // The first frame as premultiplied 0xAARRGGBB pixels; nothing for bytes neither can read.
    std::optional<kit::TImageInfo> Decode(std::span<const std::uint8_t> bytes) override;
    // WIC alone, PNG or not: what Decode falls back on, and what the kit's reader is measured
    // against.
    std::optional<kit::TImageInfo> DecodeWithWic(std::span<const std::uint8_t> bytes);

private:
    IWICImagingFactory* Factory();

    Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};

} // namespace win32platform
