/*
 * Draws a page's look with GDI and, for captures, encodes the same drawing as a PNG through WIC.
 * WritePagePng paints into an off-screen bitmap by calling PaintPage, so a capture and a direct
 * paint at the same size come from the same code. It then sets the alpha that GDI leaves out and
 * passes the pixels to the encoder. AddressColour supplies a repeatable colour from an address's
 * text.
 */
#include "PagePainter.h"

#include "StandInLog.h"

#include "platform/win32/Win32Diagnostics.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>

namespace standin {
namespace {

using Microsoft::WRL::ComPtr;

constexpr int kTextMargin = 4;
// Below this brightness (of 255) the address is written in white.
constexpr unsigned kDarkBelow = 128;
constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
constexpr unsigned kChannel = 0xff;
constexpr std::uint32_t kOpaque = 0xff000000u;

// The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 299 * 255 / 1000
// = 76 and counts as dark; pure green gives 149 and does not.
bool IsDark(COLORREF colour) {
    // Perceived brightness, in thousandths of each channel.
    const unsigned brightness =
        (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
    return brightness < kDarkBelow;
}

void Fill(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// Logs the failed call and returns the result unchanged, so a caller can report an error and pass
// it on in one step.
HRESULT Failed(const char* call, HRESULT result) {
    Warn(std::string("CapturePreview: ") + call +
         " failed: " + win32platform::DescribeResult(result));
    return result;
}

} // namespace

COLORREF AddressColour(std::wstring_view address) {
    std::uint32_t hash = kFnvOffset;
    // FNV-1a over the UTF-8 bytes, wrapping at 32 bits. The unsigned byte keeps values from 0x80
    // up from being sign-extended into the upper bits of the hash.
    for (const unsigned char byte : Utf8(address)) {
        hash = (hash ^ byte) * kFnvPrime;
    }
    return RGB((hash >> 16) & kChannel, (hash >> 8) & kChannel, hash & kChannel);
}

// The order of drawing decides what shows: later rectangles cover earlier ones, and the text goes
// on top.
void PaintPage(HDC dc, SIZE size, const PageLook& look) {
    Fill(dc, RECT{0, 0, size.cx, size.cy}, look.background);
    for (const PageRectangle& rectangle : look.rectangles) {
        Fill(dc, rectangle.area, rectangle.colour);
    }
    if (look.text.empty()) {
        return;
    }
    // The saved state gives the caller back its own font, text colour and background mode
    // afterwards.
    const int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsDark(look.background) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT textArea{kTextMargin, kTextMargin, size.cx - kTextMargin, size.cy - kTextMargin};
    DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &textArea,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    RestoreDC(dc, saved);
}

HRESULT WritePagePng(const PageLook& look, SIZE size, IStream* stream) {
    if (size.cx <= 0 || size.cy <= 0) {
        Warn("CapturePreview: the view is " + std::to_string(size.cx) + "x" +
             std::to_string(size.cy) + ", nothing to capture");
        return E_FAIL;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy; // top-down rows, as WIC takes them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return Failed("CreateDIBSection", HRESULT_FROM_WIN32(GetLastError()));
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PaintPage(dc, size, look);
    // GDI may batch its drawing, which must be finished before the pixels are touched directly.
    GdiFlush();
    // GDI leaves the alpha channel at zero: the view is opaque.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const size_t count = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy);
    for (size_t i = 0; i < count; ++i) {
        pixels[i] |= kOpaque;
    }

    HRESULT result = S_OK;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // Four bytes a pixel leave no row padding: a width of 800 gives a stride of 3200.
    const UINT stride = static_cast<UINT>(size.cx) * 4;
    // The chain stops at the first failure and keeps its code in result, yet still goes on to the
    // cleanup below. The frame has to be committed before the encoder.
    if (FAILED(result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&factory)))) {
        result = Failed("CoCreateInstance(WICImagingFactory)", result);
    } else if (FAILED(result =
                          factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder))) {
        result = Failed("CreateEncoder(PNG)", result);
    } else if (FAILED(result = encoder->Initialize(stream, WICBitmapEncoderNoCache))) {
        result = Failed("IWICBitmapEncoder::Initialize", result);
    } else if (FAILED(result = encoder->CreateNewFrame(&frame, nullptr)) ||
               FAILED(result = frame->Initialize(nullptr))) {
        result = Failed("CreateNewFrame", result);
    } else if (FAILED(result =
                          frame->SetSize(static_cast<UINT>(size.cx), static_cast<UINT>(size.cy))) ||
               FAILED(result = frame->SetPixelFormat(&format))) {
        result = Failed("SetSize/SetPixelFormat", result);
    } else if (FAILED(result = frame->WritePixels(static_cast<UINT>(size.cy), stride,
                                                  stride * static_cast<UINT>(size.cy),
                                                  static_cast<BYTE*>(bits)))) {
        result = Failed("WritePixels", result);
    } else if (FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit())) {
        result = Failed("Commit", result);
    }
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return result;
}

} // namespace standin
