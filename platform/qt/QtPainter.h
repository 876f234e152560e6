// Draws for the kit into a premultiplied 32-bit image or straight onto a widget.
#pragma once

#include "kit/platform/Painter.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <vector>

namespace qtplatform {

class QtPainter final : public kit::IPainter {
public:
    // An image target must be QImage::Format_ARGB32_Premultiplied; the target outlives the
    // painter.
    explicit QtPainter(QPaintDevice& target);

    void PushClip(const kit::RECT& clip) override;
    void PopClip() override;
    void DrawImage(const kit::TImageInfo& image, const kit::RECT& dest, const kit::RECT& source,
                   bool blend) override;
    void DrawText(const kit::CDuiString& text, const kit::RECT& rect, std::uint32_t colour,
                  const kit::TFontInfo* font, kit::UINT style) override;

private:
    void ApplyClip();

    QPainter m_painter;
    std::vector<QRect> m_clips;
};

// Wraps a kit picture's pixels without copying them.
QImage WrapImage(const kit::TImageInfo& image);

} // namespace qtplatform
