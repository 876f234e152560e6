// Reading test files and writing pixels as PNG files through WIC's encoder.
#include "tests/win32-backend/PictureFiles.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "platform/win32/Win32Diagnostics.h"

#include <algorithm>
#include <fstream>
#include <iterator>

using Microsoft::WRL::ComPtr;

namespace {

// Turns premultiplied 32-bit pixels into a PNG file and reads whole files back as bytes. A write
// first checks the picture's size, then has WIC encode the converted pixels into a memory stream,
// and opens the file only once the encoding is complete. The WIC and stream calls go through one
// helper that fills the caller's error text, so the first failure ends the write with its reason.
// The calling thread must have COM initialised.
constexpr int kBytesPerPixel = 4;
constexpr std::uint32_t kChannelMax = 255;

// A PNG file holds straight (not premultiplied) colour.
std::vector<std::uint8_t> StraightBgra(std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * kBytesPerPixel);
    // Shifts 0, 8 and 16 give blue, green and red, the byte order of 32bppBGRA. Half of alpha is
    // added to round to nearest: 0x80402010 has alpha 128, so blue 16 becomes (16 * 255 + 64) /
    // 128 = 32, and the four bytes are 32, 64, 128, 128. Alpha 0 would divide by zero and gives
    // black. A channel above its alpha would pass 255 and wrap in the cast, hence the minimum.
    for (const std::uint32_t pixel : pixels) {
        const std::uint32_t alpha = pixel >> 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t value = (pixel >> shift) & 0xFF;
            bytes.push_back(static_cast<std::uint8_t>(
                alpha == 0 ? 0 : std::min(kChannelMax, (value * kChannelMax + alpha / 2) / alpha)));
        }
        bytes.push_back(static_cast<std::uint8_t>(alpha));
    }
    return bytes;
}

// True means failure, so calls chained with || stop at the first one that fails. The error text is
// left alone on success.
bool Failed(HRESULT result, const char* call, const std::string& path, std::string& error) {
    if (SUCCEEDED(result)) {
        return false;
    }
    error =
        std::string(call) + " failed for " + path + ": " + win32platform::DescribeResult(result);
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

bool WritePngFile(const std::string& path, int width, int height,
                  std::span<const std::uint32_t> pixels, std::string& error) {
    // The sign tests come first so that the casts never see a negative number, and the product is
    // formed in size_t rather than int. An empty 0 x 0 picture is refused too, although its counts
    // agree.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "no " + std::to_string(width) + " x " + std::to_string(height) +
                " picture to write to " + path;
        return false;
    }
    ComPtr<IWICImagingFactory> factory;
    if (Failed(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory)),
               "CoCreateInstance of the WIC imaging factory", path, error)) {
        return false;
    }
    // Encoded into memory first: the file is written by the C++ library, which takes the same
    // paths as the reads.
    ComPtr<IStream> stream;
    // TRUE makes the stream own its memory and free it on the last release, so the handle fetched
    // further down must not be freed here.
    if (Failed(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), "CreateStreamOnHGlobal", path,
               error)) {
        return false;
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (Failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder),
               "IWICImagingFactory::CreateEncoder", path, error) ||
        Failed(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache),
               "IWICBitmapEncoder::Initialize", path, error)) {
        return false;
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    if (Failed(encoder->CreateNewFrame(&frame, nullptr), "IWICBitmapEncoder::CreateNewFrame", path,
               error) ||
        Failed(frame->Initialize(nullptr), "IWICBitmapFrameEncode::Initialize", path, error) ||
        Failed(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)),
               "IWICBitmapFrameEncode::SetSize", path, error)) {
        return false;
    }
    // SetPixelFormat also writes to its argument: an encoder that lacks the format puts its
    // nearest one there and still succeeds. Only the comparison afterwards shows that BGRA bytes
    // will be read as such.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (Failed(frame->SetPixelFormat(&format), "IWICBitmapFrameEncode::SetPixelFormat", path,
               error)) {
        return false;
    }
    if (format != GUID_WICPixelFormat32bppBGRA) {
        error = "WIC's PNG encoder does not take 32-bit BGRA pixels for " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes = StraightBgra(pixels);
    const UINT stride = static_cast<UINT>(width) * kBytesPerPixel;
    // The order is fixed: pixels, then the frame's commit, then the encoder's. The stream holds a
    // complete PNG only after the last.
    if (Failed(frame->WritePixels(static_cast<UINT>(height), stride,
                                  static_cast<UINT>(bytes.size()), bytes.data()),
               "IWICBitmapFrameEncode::WritePixels", path, error) ||
        Failed(frame->Commit(), "IWICBitmapFrameEncode::Commit", path, error) ||
        Failed(encoder->Commit(), "IWICBitmapEncoder::Commit", path, error)) {
        return false;
    }
    HGLOBAL memory = nullptr;
    if (Failed(::GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream", path,
               error)) {
        return false;
    }
    // The stream's own size is used because the memory block behind it may be larger than what was
    // written.
    STATSTG status{};
    if (Failed(stream->Stat(&status, STATFLAG_NONAME), "IStream::Stat", path, error)) {
        return false;
    }
    const void* encoded = ::GlobalLock(memory);
    if (encoded == nullptr) {
        error =
            "GlobalLock failed for " + path + ": " + win32platform::DescribeError(::GetLastError());
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(encoded),
               static_cast<std::streamsize>(status.cbSize.QuadPart));
    ::GlobalUnlock(memory);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
