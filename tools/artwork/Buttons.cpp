// The play window's caption buttons and the login window's round badges.
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace artwork {

namespace {

// Side of one square button frame in pixels. The plate (2.5 to 24.5) and the glyph centre (13.5)
// are literals fitted to 27, so changing this alone moves the frames apart without resizing what
// is drawn in them.
constexpr int kFrame = 27;

// Colours of one key: top and bottom end the vertical body gradient, rim is the thin line just
// inside its edge.
struct Plate {
    QColor top;
    QColor bottom;
    QColor rim;
};

// Power turns red only when hot or pushed; at rest it shares the blue plate of the other glyphs.
// Normal leaves the switch and takes the final return, so a value comes back for any state.
Plate PlateFor(Glyph glyph, ButtonState state) {
    const bool danger = glyph == Glyph::Power;
    switch (state) {
    case ButtonState::Hot:
        return danger ? Plate{{238, 96, 84}, {170, 36, 32}, {255, 176, 164}}
                      : Plate{{104, 164, 242}, {46, 104, 194}, {196, 226, 255}};
    case ButtonState::Pushed:
        // Pushed plates are darker at the top than at the bottom, the reverse of the other states,
        // which makes the key look hollow.
        return danger ? Plate{{104, 18, 18}, {146, 34, 30}, {186, 84, 74}}
                      : Plate{{16, 42, 100}, {30, 70, 142}, {84, 124, 194}};
    case ButtonState::Normal:
        break;
    }
    return Plate{{66, 126, 214}, {24, 62, 140}, {142, 190, 246}};
}

// Angles run counterclockwise from three o'clock, as in QPainter::drawArc. The sine is negated
// because y grows downward: radius 6 at 80 degrees gives an offset of about (1.04, -5.91), near
// the top.
QPointF OnCircle(QPointF centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

// Draws in frame coordinates around c. The cases change pen and brush and do not put them back, so
// the caller has to save and restore the painter.
void DrawGlyph(QPainter& p, Glyph glyph, QPointF c) {
    const QPen stroke(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(stroke);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    // drawArc counts in sixteenths of a degree. The arc starts at 125 and sweeps 290
    // counterclockwise, ending at 415, which is 55, so the 70-degree gap is centred on 90,
    // straight up.
    case Glyph::Power:
        // The gap at the top leaves room for the switch's stem.
        p.drawArc(QRectF(c.x() - 6.5, c.y() - 5.5, 13, 13), 125 * 16, 290 * 16);
        p.drawLine(QPointF(c.x(), c.y() - 7.5), QPointF(c.x(), c.y() + 0.5));
        break;
    case Glyph::Windows: {
        const QRectF back(c.x() - 3.5, c.y() - 7.5, 11, 9);
        const QRectF front(c.x() - 7.5, c.y() - 3.5, 11, 9);
        // The front window hides the back one's outline where they overlap.
        QPainterPath visible;
        // The clip is the whole frame minus the front window grown by one pixel, so a thin gap
        // also separates the two outlines.
        visible.addRect(QRectF(0, 0, kFrame, kFrame));
        QPainterPath hidden;
        hidden.addRect(front.adjusted(-1, -1, 1, 1));
        p.save();
        p.setClipPath(visible.subtracted(hidden));
        p.setPen(QPen(Qt::white, 1.3));
        p.drawRect(back);
        p.fillRect(QRectF(back.left(), back.top(), back.width(), 2.2), Qt::white);
        // The clip must go before the front window is drawn, because it excludes exactly that
        // area. Restoring also brings back the 2.0 pen, hence the second setPen.
        p.restore();
        p.setPen(QPen(Qt::white, 1.3));
        p.drawRect(front);
        p.fillRect(QRectF(front.left(), front.top(), front.width(), 2.2), Qt::white);
        break;
    }
    case Glyph::Bar:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(c.x() - 6, c.y() + 2.5, 12, 3), 1, 1);
        break;
    case Glyph::Refresh: {
        constexpr double radius = 6;
        // From 80 degrees the arc sweeps 290 counterclockwise to 370, which is 10, leaving a gap
        // between 10 and 80 at the upper right for the arrow head.
        constexpr double start = 80;
        constexpr double span = 290;
        p.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), int(start * 16),
                  int(span * 16));
        // The head sits on the arc's upper end and turns it clockwise, across the gap.
        const double a = start * std::numbers::pi / 180.0;
        const QPointF tip = OnCircle(c, radius, start);
        // Unit tangent at the arc's start, pointing clockwise on screen: at 80 degrees it is about
        // (0.98, 0.17), right and slightly down. Turning it a quarter gives across, which points
        // away from the centre.
        const QPointF along(std::sin(a), std::cos(a));
        const QPointF across(along.y(), -along.x());
        QPainterPath head;
        // The point lies 4.5 ahead of the arc's end and the base 1 behind it, so the triangle
        // covers the round cap of the stroke.
        head.moveTo(tip + along * 4.5);
        head.lineTo(tip - along * 1.0 + across * 4.2);
        head.lineTo(tip - along * 1.0 - across * 4.2);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(head);
        break;
    }
    }
}

void DrawButtonFrame(QPainter& p, Glyph glyph, ButtonState state) {
    const Plate plate = PlateFor(glyph, state);
    const QRectF square(2.5, 2.5, 22, 22);
    QLinearGradient body(0, square.top(), 0, square.bottom());
    body.setColorAt(0, plate.top);
    body.setColorAt(1, plate.bottom);
    p.setPen(QPen(QColor(8, 20, 52, 160), 1));
    p.setBrush(body);
    // The dark edge runs from 1.5 to 25.5; with its one-pixel pen it covers 1 to 26 and stays
    // inside the 27-pixel frame.
    p.drawRoundedRect(square.adjusted(-1, -1, 1, 1), 5.5, 5.5);
    p.setPen(QPen(plate.rim, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    if (state != ButtonState::Pushed) {
        // A soft sheen over the upper half reads as a raised, glassy key.
        QLinearGradient sheen(0, square.top(), 0, square.center().y());
        sheen.setColorAt(0, QColor(255, 255, 255, 70));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        // The lower edge lands at 24.5 - 11 = 13.5, where the gradient has reached zero alpha, so
        // the sheen ends without a visible line.
        p.drawRoundedRect(square.adjusted(1.5, 1.5, -1.5, -11), 3.5, 3.5);
    }
    // Only the glyph moves down when pushed; the plate keeps its place.
    const double sink = state == ButtonState::Pushed ? 1.0 : 0.0;
    DrawGlyph(p, glyph, QPointF(13.5, 13.5 + sink));
}

// A round glassy badge; the caller draws its mark on top.
void DrawBadge(QPainter& p, QPointF centre, double radius, QColor light, QColor dark) {
    p.setPen(Qt::NoPen);
    // This full-size disc stays visible as a dark ring, since the body drawn over it is 1.5
    // smaller in radius.
    p.setBrush(dark.darker(170));
    p.drawEllipse(centre, radius, radius);
    QLinearGradient body(0, centre.y() - radius, 0, centre.y() + radius);
    body.setColorAt(0, light);
    body.setColorAt(1, dark);
    p.setBrush(body);
    p.drawEllipse(centre, radius - 1.5, radius - 1.5);
    QRadialGradient glow(centre + QPointF(0, radius * 0.55), radius * 0.8);
    glow.setColorAt(0, QColor(255, 200, 255, 90));
    glow.setColorAt(1, QColor(255, 200, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(centre, radius - 1.5, radius - 1.5);
    QLinearGradient sheen(0, centre.y() - radius, 0, centre.y());
    sheen.setColorAt(0, QColor(255, 255, 255, 120));
    sheen.setColorAt(1, QColor(255, 255, 255, 10));
    p.setBrush(sheen);
    // The ellipse ends close to the centre line: for radius 17 it starts 14.5 above the centre and
    // is 14.45 high.
    p.drawEllipse(
        QRectF(centre.x() - radius * 0.7, centre.y() - radius + 2.5, radius * 1.4, radius * 0.85));
}

// A QImage made from a size alone has undefined pixels, so it must be cleared before anything is
// blended onto it.
QImage NewTransparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage DrawButtonSheet(Glyph glyph) {
    QImage image(3 * kFrame, kFrame, QImage::Format_ARGB32_Premultiplied);
    // The band's own colours under the plate keep every pixel opaque and the edges seamless.
    for (int y = 0; y < kFrame; ++y) {
        // The colour depends on the row alone, so it is looked up once per row and repeated across
        // all three frames.
        const QRgb colour = TitleBandColor(y).rgba();
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, colour);
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const ButtonState states[] = {ButtonState::Normal, ButtonState::Hot, ButtonState::Pushed};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(i * kFrame, 0);
        // Set after the translation, the clip is in frame coordinates and keeps soft edges out of
        // the neighbouring frame. The restore below undoes both, so each offset counts from the
        // sheet's left edge: 0, 27, 54.
        p.setClipRect(0, 0, kFrame, kFrame);
        DrawButtonFrame(p, glyph, states[i]);
        p.restore();
    }
    return image;
}

QImage DrawCloseBadge() {
    QImage image = NewTransparent(39, 43);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(19.5, 21.5);
    DrawBadge(p, c, 17, QColor(200, 128, 236), QColor(104, 36, 156));
    // The shadow cross goes first, one pixel lower and slightly wider, so that it shows around the
    // white one.
    p.setPen(QPen(QColor(60, 10, 90, 110), 3.6, Qt::SolidLine, Qt::RoundCap));
    const double arm = 6.2;
    const QPointF shadow(0, 1);
    p.drawLine(c + shadow + QPointF(-arm, -arm), c + shadow + QPointF(arm, arm));
    p.drawLine(c + shadow + QPointF(arm, -arm), c + shadow + QPointF(-arm, arm));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    p.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
    return image;
}

QImage DrawMinimizeBadge(ButtonState state) {
    QImage image = NewTransparent(31, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor light(200, 128, 236);
    QColor dark(104, 36, 156);
    if (state == ButtonState::Hot) {
        light = QColor(226, 170, 252);
        dark = QColor(138, 64, 196);
    } else if (state == ButtonState::Pushed) {
        light = QColor(150, 82, 190);
        dark = QColor(70, 20, 112);
    }
    // Only the bar uses c, so pressing sinks it by half a pixel while the badge stays centred on
    // 16.
    const QPointF c(15.5, 16 + (state == ButtonState::Pushed ? 0.5 : 0.0));
    DrawBadge(p, QPointF(15.5, 16), 13.5, light, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 10, 90, 110));
    p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 0.5, 12, 3.2), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 1.5, 12, 3.2), 1.5, 1.5);
    return image;
}

} // namespace artwork
