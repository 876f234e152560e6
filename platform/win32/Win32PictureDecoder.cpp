#include "platform/win32/Win32PictureDecoder.h"

#include "kit/image/PngReader.h"
#include "kit/platform/Diagnostics.h"
#include "platform/win32/Win32Diagnostics.h"

#include <limits>
#include <string>

namespace win32platform {
namespace {

using Microsoft::WRL::ComPtr;

// Larger pictures than this are refused rather than allocated.
constexpr UINT kMaxPixels = 8192 * 8192;
constexpr UINT kBytesPerPixel = 4;
constexpr std::uint32_t kOpaqueAlpha = 0xFF;

// Notes, not warnings: the caller says which picture could not be read.
std::nullopt_t NotRead(std::size_t size, const char* call, HRESULT result) {
    kit::Note(kWin32Diagnostics, "WIC cannot read a picture of " + std::to_string(size) +
                                     " bytes: " + call + " gave " + DescribeResult(result));
    return std::nullopt;
}

} // namespace

IWICImagingFactory* Win32PictureDecoder::Factory() {
    if (m_factory == nullptr) {
        if (m_apartment != nullptr) {
            m_apartment->Start();
        }
        const HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                                CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_factory));
        if (FAILED(result)) {
            kit::Warn(kWin32Diagnostics, "CoCreateInstance of the WIC imaging factory failed: " +
                                             DescribeResult(result));
            return nullptr;
        }
    }
    return m_factory.Get();
}

std::optional<kit::TImageInfo> Win32PictureDecoder::Decode(std::span<const std::uint8_t> bytes) {
    // PNG, the skin's format, is read by the kit's own reader: faster than WIC, and without
    // starting COM. WIC still gets what that reader refuses.
    if (kit::HasPngSignature(bytes)) {
        kit::ReadFailure error;
        if (auto image = kit::ReadPng(bytes, error)) {
            return image;
        }
        kit::Note(kWin32Diagnostics, "the kit's PNG reader cannot read a picture of " +
                                         std::to_string(bytes.size()) + " bytes (" + error.what +
                                         "): WIC tries it");
    }
    return DecodeWithWic(bytes);
}

std::optional<kit::TImageInfo>
Win32PictureDecoder::DecodeWithWic(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<DWORD>::max()) {
        return std::nullopt;
    }
    IWICImagingFactory* factory = Factory();
    if (factory == nullptr) {
        return std::nullopt;
    }
    ComPtr<IWICStream> stream;
    HRESULT result = factory->CreateStream(&stream);
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICImagingFactory::CreateStream", result);
    }
    // WIC only reads from the memory; the bytes outlive the stream.
    result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()));
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICStream::InitializeFromMemory", result);
    }
    ComPtr<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder);
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICImagingFactory::CreateDecoderFromStream", result);
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    result = decoder->GetFrame(0, &frame);
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICBitmapDecoder::GetFrame", result);
    }
    UINT width = 0;
    UINT height = 0;
    result = frame->GetSize(&width, &height);
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICBitmapFrameDecode::GetSize", result);
    }
    if (width == 0 || height == 0 || width > kMaxPixels / height) {
        kit::Note(kWin32Diagnostics, "a picture of " + std::to_string(width) + " x " +
                                         std::to_string(height) + " pixels is not decoded");
        return std::nullopt;
    }
    ComPtr<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(&converter);
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICImagingFactory::CreateFormatConverter", result);
    }
    result =
        converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom);
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICFormatConverter::Initialize", result);
    }
    kit::TImageInfo info;
    info.nX = static_cast<int>(width);
    info.nY = static_cast<int>(height);
    info.pixels.resize(static_cast<std::size_t>(width) * height);
    // Premultiplied BGRA bytes are premultiplied 0xAARRGGBB words on a little-endian machine.
    result = converter->CopyPixels(nullptr, width * kBytesPerPixel, width * height * kBytesPerPixel,
                                   reinterpret_cast<BYTE*>(info.pixels.data()));
    if (FAILED(result)) {
        return NotRead(bytes.size(), "IWICFormatConverter::CopyPixels", result);
    }
    for (const std::uint32_t pixel : info.pixels) {
        if ((pixel >> 24) != kOpaqueAlpha) {
            info.bAlpha = true;
            break;
        }
    }
    return info;
}

} // namespace win32platform
