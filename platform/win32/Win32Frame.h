// An offscreen picture that GDI draws on and our code reads and writes: a 32-bit top-down DIB
// section selected into a memory DC of its own. Pixels are 0xAARRGGBB in native byte order,
// premultiplied, rows without padding: the kit's own picture format.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32platform {

class Win32Frame {
public:
    // All pixels 0 (transparent). A frame that cannot be made says so on standard error and is
    // empty: no DC, no pixels, size 0.
    Win32Frame(int width, int height);
    ~Win32Frame();
    Win32Frame(const Win32Frame&) = delete;
    Win32Frame& operator=(const Win32Frame&) = delete;

    bool IsEmpty() const { return m_pixels == nullptr; }
    HDC Dc() const { return m_dc; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixels, once GDI has finished drawing on them.
    std::uint32_t* Pixels();
    // A row of the pixels; after Pixels() when GDI has drawn since.
    std::uint32_t* Row(int y) { return m_pixels + static_cast<std::size_t>(y) * m_width; }

    // Sets every pixel of the rectangle (clipped to the frame) to the value.
    void Fill(const ::RECT& rc, std::uint32_t pixel);

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    std::uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// The header that describes a w × h frame's pixels to GDI.
BITMAPINFO FrameBitmapInfo(int width, int height);

} // namespace win32platform
