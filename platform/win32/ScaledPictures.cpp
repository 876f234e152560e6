// Pictures as a window draws them: each part of a picture scaled to a size in device pixels, made
// once and kept from frame to frame, so that a repaint only copies them into place.
#include "platform/win32/ScaledPictures.h"

#include "platform/win32/Win32Resample.h"

#include <algorithm>

namespace win32platform {

const Win32Frame* ScaledPictures::Scaled(const kit::TImageInfo& image, const kit::RECT& part,
                                         int width, int height) {
    if (image.serial == 0 || width <= 0 || height <= 0) {
        return nullptr;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > kLargestPart) {
        return nullptr;
    }
    const Key key{image.serial, part, width, height};
    ++m_clock;
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            entry.lastUse = m_clock;
            return entry.frame.get();
        }
    }
    MakeRoom(pixels);
    auto frame = std::make_unique<Win32Frame>(width, height);
    if (frame->IsEmpty()) {
        return nullptr;
    }
    const PixelView view{
        image.pixels.data() + static_cast<std::size_t>(part.top) * image.nX + part.left,
        part.right - part.left, part.bottom - part.top, static_cast<std::size_t>(image.nX)};
    ResamplePart(view, width, height, {0, 0, width, height}, frame->Pixels(),
                 static_cast<std::size_t>(width));
    ++m_made;
    m_pixels += pixels;
    m_entries.push_back({key, std::move(frame), m_clock});
    return m_entries.back().frame.get();
}

// A picture of another size (the window resized, moved to another DPI) goes once the newer ones
// fill the room.
void ScaledPictures::MakeRoom(std::size_t pixels) {
    while (!m_entries.empty() && m_pixels + pixels > kKeptPixels) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        m_pixels -= static_cast<std::size_t>(oldest->frame->Width()) *
                    static_cast<std::size_t>(oldest->frame->Height());
        m_entries.erase(oldest);
    }
}

} // namespace win32platform
