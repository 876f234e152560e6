/*
 * Carries out the kit's drawing calls with one QPainter that stays open on the target for this
 * object's lifetime. Clips form a stack whose top is put on the painter after each push or pop,
 * and pictures and text are drawn within it. Each drawing call leaves composition mode and clip as
 * it found them, since the next one relies on that.
 */
#include "platform/qt/QtPainter.h"

#include "kit/core/UIDefs.h"
#include "platform/qt/QtText.h"

#include <QFont>
#include <QGuiApplication>

namespace qtplatform {
namespace {

// The kit's right and bottom edges lie just outside the rectangle: {10, 10, 30, 20} becomes 20
// wide and 10 high.
QRect ToQRect(const kit::RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Centre wins over right, and vertical centre over bottom, when both flags are set.
Qt::Alignment ToAlignment(kit::UINT style) {
    Qt::Alignment alignment = Qt::AlignLeft;
    if ((style & kit::DT_CENTER) != 0) {
        alignment = Qt::AlignHCenter;
    } else if ((style & kit::DT_RIGHT) != 0) {
        alignment = Qt::AlignRight;
    }
    if ((style & kit::DT_VCENTER) != 0) {
        alignment |= Qt::AlignVCenter;
    } else if ((style & kit::DT_BOTTOM) != 0) {
        alignment |= Qt::AlignBottom;
    } else {
        alignment |= Qt::AlignTop;
    }
    return alignment;
}

} // namespace

// The result borrows the pixels, so the kit picture must outlive it and keep its buffer. Rows are
// taken as packed, four bytes a pixel.
QImage WrapImage(const kit::TImageInfo& image) {
    return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.nX, image.nY,
                  image.nX * 4, QImage::Format_ARGB32_Premultiplied);
}

QtPainter::QtPainter(QPaintDevice& target) : m_painter(&target) {
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

void QtPainter::PushClip(const kit::RECT& clip) {
    QRect r = ToQRect(clip);
    if (!m_clips.empty()) {
        // Each entry is stored already cut to the one below, so the top alone is the whole clip:
        // 0..100 and then 50..200 leaves 50..100.
        r = r.intersected(m_clips.back());
    }
    m_clips.push_back(r);
    ApplyClip();
}

void QtPainter::PopClip() {
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    ApplyClip();
}

void QtPainter::ApplyClip() {
    if (m_clips.empty()) {
        m_painter.setClipping(false);
    } else {
        m_painter.setClipRect(m_clips.back());
    }
}

void QtPainter::DrawImage(const kit::TImageInfo& image, const kit::RECT& dest,
                          const kit::RECT& source, bool blend) {
    if (image.pixels.empty()) {
        return;
    }
    const QImage whole = WrapImage(image);
    const QRect sourceRect = ToQRect(source);
    // A part is cut out first, so that smooth scaling never samples its neighbours.
    const QImage part = sourceRect == whole.rect() ? whole : whole.copy(sourceRect);
    // Without blending, the source replaces the target's pixels, alpha included, instead of being
    // laid over them.
    m_painter.setCompositionMode(blend ? QPainter::CompositionMode_SourceOver
                                       : QPainter::CompositionMode_Source);
    m_painter.drawImage(ToQRect(dest), part);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtPainter::DrawText(const kit::CDuiString& text, const kit::RECT& rect, std::uint32_t colour,
                         const kit::TFontInfo* font, kit::UINT style) {
    QFont qfont = QGuiApplication::font();
    if (font != nullptr) {
        qfont.setFamily(ToQString(font->sFontName));
        // Qt accepts only pixel sizes above zero, so others fall back to 12.
        qfont.setPixelSize(font->iSize > 0 ? font->iSize : 12);
        qfont.setBold(font->bBold);
        qfont.setItalic(font->bItalic);
        qfont.setUnderline(font->bUnderline);
    }
    m_painter.setFont(qfont);
    // The colour's alpha byte is not used: text is always opaque.
    m_painter.setPen(QColor(static_cast<int>((colour >> 16) & 0xFF),
                            static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>(colour & 0xFF)));
    const QRect box = ToQRect(rect);
    // The text's own clip to its box must not outlast this call; restore brings back the one from
    // the stack.
    m_painter.save();
    m_painter.setClipRect(box, m_clips.empty() ? Qt::ReplaceClip : Qt::IntersectClip);
    m_painter.drawText(box, static_cast<int>(ToAlignment(style) | Qt::TextSingleLine),
                       ToQString(text));
    m_painter.restore();
}

} // namespace qtplatform
