// The application icon: a golden quill over a blue crest.
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

// Draws in a 48-unit square under the caller's transform, so the icon and the login banner share
// it at different sizes. Pen and brush are left changed.
void DrawCrest(QPainter& p) {
    QPainterPath crest;
    crest.moveTo(24, 2);
    crest.cubicTo(33, 6, 40, 6, 44, 6);
    crest.cubicTo(44, 26, 38, 38, 24, 46);
    crest.cubicTo(10, 38, 4, 26, 4, 6);
    crest.cubicTo(8, 6, 15, 6, 24, 2);
    crest.closeSubpath();
    QLinearGradient body(0, 0, 0, 48);
    body.setColorAt(0, QColor(34, 92, 190));
    body.setColorAt(1, QColor(12, 32, 86));
    p.setPen(QPen(QColor(236, 196, 92), 2.5));
    p.setBrush(body);
    p.drawPath(crest);

    // The same outline is filled again with light that fades to nothing 18 units out, leaving the
    // body gradient untouched beyond that.
    QRadialGradient glow(24, 20, 18);
    glow.setColorAt(0, QColor(120, 190, 255, 150));
    glow.setColorAt(1, QColor(120, 190, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(crest);

    QPainterPath quill;
    quill.moveTo(33, 10);
    quill.cubicTo(26, 14, 18, 24, 15, 37);
    quill.cubicTo(20, 30, 25, 27, 30, 24);
    quill.cubicTo(27, 24, 25, 24, 23, 25);
    quill.cubicTo(28, 21, 32, 16, 33, 10);
    quill.closeSubpath();
    // The gradient runs along the feather, from its lower point (15,37) to its tip (33,10).
    QLinearGradient feather(15, 37, 33, 10);
    feather.setColorAt(0, QColor(255, 236, 170));
    feather.setColorAt(1, QColor(255, 255, 255));
    p.setBrush(feather);
    p.drawPath(quill);
    p.setPen(QPen(QColor(236, 196, 92), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 37), QPointF(13, 41));
}

// Icon 103: a quill over a crest, readable at 16 pixels and at 48.
QImage DrawIcon() {
    // The image is as large as the crest's own 48-unit square, so no scaling is needed here.
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawCrest(p);
    return image;
}

} // namespace artwork
