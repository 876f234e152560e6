// Small shapes that several pictures share.
#include "Artwork.h"

#include <QPainterPath>

namespace artwork {

QPainterPath Diamond(QPointF centre, double rx, double ry) {
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - ry);
    path.lineTo(centre.x() + rx, centre.y());
    path.lineTo(centre.x(), centre.y() + ry);
    path.lineTo(centre.x() - rx, centre.y());
    path.closeSubpath();
    return path;
}

QPainterPath Sparkle(QPointF centre, double radius) {
    const QPointF c = centre;
    const double r = radius;
    const double w = r * 0.22;
    QPainterPath path;
    path.moveTo(c + QPointF(0, -r));
    path.lineTo(c + QPointF(w, -w));
    path.lineTo(c + QPointF(r, 0));
    path.lineTo(c + QPointF(w, w));
    path.lineTo(c + QPointF(0, r));
    path.lineTo(c + QPointF(-w, w));
    path.lineTo(c + QPointF(-r, 0));
    path.lineTo(c + QPointF(-w, -w));
    path.closeSubpath();
    return path;
}

} // namespace artwork
