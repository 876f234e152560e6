// Decodes pictures: PNG with the kit's own reader, the rest (icons, BMP, JPEG, GIF) and any PNG
// that reader refuses with the Windows Imaging Component.
#pragma once

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include "kit/platform/PictureDecoder.h"
#include "platform/win32/OleApartment.h"

namespace win32platform {

// A PNG the kit's reader reads touches neither COM nor WIC. The imaging factory is made at the
// first other picture and kept; COM is started then in the apartment given, and without one the
// caller has started COM on this thread already.
class Win32PictureDecoder final : public kit::IPictureDecoder {
public:
    explicit Win32PictureDecoder(OleApartment* apartment = nullptr) : m_apartment(apartment) {}

    // The first frame as premultiplied 0xAARRGGBB pixels; nothing for bytes neither can read.
    std::optional<kit::TImageInfo> Decode(std::span<const std::uint8_t> bytes) override;
    // WIC alone, PNG or not: what Decode falls back on, and what the kit's reader is measured
    // against.
    std::optional<kit::TImageInfo> DecodeWithWic(std::span<const std::uint8_t> bytes);

private:
    IWICImagingFactory* Factory();

    OleApartment* m_apartment;
    Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};

} // namespace win32platform
