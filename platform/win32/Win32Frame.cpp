#include "platform/win32/Win32Frame.h"

#include "platform/win32/Win32CallFailure.h"

#include <algorithm>
#include <string>

namespace win32platform {

BITMAPINFO FrameBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // negative: rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

Win32Frame::Win32Frame(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const std::string subject =
        "a " + std::to_string(width) + " x " + std::to_string(height) + " frame";
    m_dc = ::CreateCompatibleDC(nullptr);
    if (m_dc == nullptr) {
        ReportCallFailure("CreateCompatibleDC", subject);
        return;
    }
    const BITMAPINFO info = FrameBitmapInfo(width, height);
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap == nullptr || bits == nullptr) {
        ReportCallFailure("CreateDIBSection", subject);
        ::DeleteDC(m_dc);
        m_dc = nullptr;
        return;
    }
    m_previous = ::SelectObject(m_dc, m_bitmap);
    m_pixels = static_cast<std::uint32_t*>(bits); // a new DIB section is zero-filled
    m_width = width;
    m_height = height;
}

Win32Frame::~Win32Frame() {
    if (m_dc != nullptr) {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
    }
    if (m_bitmap != nullptr) {
        ::DeleteObject(m_bitmap);
    }
}

std::uint32_t* Win32Frame::Pixels() {
    ::GdiFlush();
    return m_pixels;
}

void Win32Frame::Fill(const ::RECT& rc, std::uint32_t pixel) {
    const int left = std::max(0, static_cast<int>(rc.left));
    const int right = std::min(m_width, static_cast<int>(rc.right));
    const int top = std::max(0, static_cast<int>(rc.top));
    const int bottom = std::min(m_height, static_cast<int>(rc.bottom));
    if (IsEmpty() || left >= right) {
        return;
    }
    ::GdiFlush();
    for (int y = top; y < bottom; ++y) {
        std::fill(Row(y) + left, Row(y) + right, pixel);
    }
}

} // namespace win32platform
