// Decodes pictures (PNG, icons, BMP, JPEG, GIF) with the Windows Imaging Component.
#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include "kit/platform/PictureDecoder.h"
#include "platform/win32/OleApartment.h"

namespace win32platform {

// The imaging factory is made at the first Decode and kept. COM is started then in the apartment
// given; without one, the caller has started COM on this thread already.
class Win32PictureDecoder final : public kit::IPictureDecoder {
public:
    explicit Win32PictureDecoder(OleApartment* apartment = nullptr) : m_apartment(apartment) {}

    // The first frame as premultiplied 0xAARRGGBB pixels; nothing for bytes WIC cannot read.
    std::optional<kit::TImageInfo> Decode(std::span<const std::uint8_t> bytes) override;

private:
    IWICImagingFactory* Factory();

    OleApartment* m_apartment;
    Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};

} // namespace win32platform
