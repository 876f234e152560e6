// Decodes pictures (PNG, icons, BMP, JPEG, GIF) with the Windows Imaging Component.
#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include "kit/platform/PictureDecoder.h"

namespace win32platform {

// COM must be initialised on the calling thread before the first Decode; the imaging factory is
// made then and kept.
class Win32PictureDecoder final : public kit::IPictureDecoder {
public:
    // The first frame as premultiplied 0xAARRGGBB pixels; nothing for bytes WIC cannot read.
    std::optional<kit::TImageInfo> Decode(std::span<const std::uint8_t> bytes) override;

private:
    IWICImagingFactory* Factory();

    Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};

} // namespace win32platform
