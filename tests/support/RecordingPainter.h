// A painter that records what it is asked to draw, for checking the kit's drawing decisions.
#pragma once

#include "kit/platform/Painter.h"

#include <vector>

struct DrawnImage {
    const kit::TImageInfo* image;
    kit::RECT dest;
    kit::RECT source;
    bool blend;
    kit::RECT clip;
};

struct DrawnText {
    kit::CDuiString text;
    kit::RECT rect;
    std::uint32_t colour;
    const kit::TFontInfo* font;
    kit::UINT style;
};

class RecordingPainter final : public kit::IPainter {
public:
    void PushClip(const kit::RECT& clip) override { m_clips.push_back(clip); }
    void PopClip() override { m_clips.pop_back(); }
    void DrawImage(const kit::TImageInfo& image, const kit::RECT& dest, const kit::RECT& source,
                   bool blend) override {
        images.push_back(
            {&image, dest, source, blend, m_clips.empty() ? kit::RECT{} : m_clips.back()});
    }
    void DrawText(const kit::CDuiString& text, const kit::RECT& rect, std::uint32_t colour,
                  const kit::TFontInfo* font, kit::UINT style) override {
        texts.push_back({text, rect, colour, font, style});
    }

    std::vector<DrawnImage> images;
    std::vector<DrawnText> texts;

private:
    std::vector<kit::RECT> m_clips;
};

// A plain picture of one colour, for registering under a name.
inline kit::TImageInfo SolidImage(int width, int height, std::uint32_t pixel) {
    kit::TImageInfo image;
    image.nX = width;
    image.nY = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), pixel);
    image.bAlpha = (pixel >> 24) != 0xFF;
    return image;
}
