// Pictures as a window draws them: each part of a picture scaled to a size in device pixels, made
// once and kept from frame to frame, so that a repaint only copies them into place.
#pragma once

#include "platform/win32/Win32Frame.h"

#include "kit/platform/Painter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace win32platform {

class ScaledPictures {
public:
    // The most pixels kept at once (the least recently drawn go first), and the most one part may
    // have to be kept at all: a larger one is scaled afresh, and only where it shows.
    static constexpr std::size_t kKeptPixels = 16u * 1024u * 1024u;
    static constexpr std::size_t kLargestPart = kKeptPixels / 2;

    // The part (inside the picture) of a kept picture (serial not 0), scaled to width × height;
    // null when it is not kept, or no frame can be made for it.
    const Win32Frame* Scaled(const kit::TImageInfo& image, const kit::RECT& part, int width,
                             int height);

    std::size_t Count() const { return m_entries.size(); }
    // How many parts have been scaled since the window was made.
    std::size_t Made() const { return m_made; }

private:
    struct Key {
        std::uint64_t serial;
        kit::RECT part;
        int width;
        int height;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::unique_ptr<Win32Frame> frame;
        std::uint64_t lastUse;
    };

    void MakeRoom(std::size_t pixels);

    std::vector<Entry> m_entries;
    std::size_t m_pixels = 0;
    std::uint64_t m_clock = 0;
    std::size_t m_made = 0;
};

} // namespace win32platform
