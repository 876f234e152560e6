// The cloaked mage who stands at the login window's left.
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <tuple>

namespace artwork {

namespace {

// Lays a brush over a shape without touching its outline. The rectangle is two units larger than
// the bounds so soft edges are covered, and the clip trims it. The clip replaces one the caller
// had set; restore brings that back.
void Shade(QPainter& p, const QPainterPath& shape, const QBrush& brush) {
    p.save();
    p.setClipPath(shape);
    p.fillRect(shape.boundingRect().adjusted(-2, -2, 2, 2), brush);
    p.restore();
}

// Shared by the larger pieces of the figure, so their outlines match in colour and weight.
const QPen kOutline(QColor(4, 8, 22), 1.5);

void DrawCloak(QPainter& p) {
    // The cloak's lining shows where it billows out behind the figure.
    QPainterPath lining(QPointF(112, 200));
    // The left side swings out to about x 44, further than the cloak's own left edge. The cloak
    // covers the rest, so only a strip along the left stays visible.
    lining.cubicTo(76, 270, 50, 380, 44, 462);
    lining.cubicTo(40, 510, 42, 560, 52, 592);
    lining.cubicTo(120, 592, 200, 592, 260, 590);
    lining.cubicTo(200, 400, 170, 260, 112, 200);
    lining.closeSubpath();
    QLinearGradient liningFill(0, 260, 0, 592);
    liningFill.setColorAt(0, QColor(60, 30, 104));
    liningFill.setColorAt(1, QColor(22, 10, 48));
    p.setPen(kOutline);
    p.setBrush(liningFill);
    p.drawPath(lining);

    // The hem runs from the right edge back to the left one; the cloak reuses it.
    QPainterPath hem;
    hem.moveTo(338, 586);
    hem.cubicTo(290, 598, 250, 580, 206, 590);
    hem.cubicTo(160, 600, 120, 582, 72, 590);
    QPainterPath cloak;
    cloak.moveTo(160, 180);
    cloak.cubicTo(210, 182, 236, 196, 248, 232);
    cloak.cubicTo(268, 330, 290, 470, 338, 586);
    // The right edge ends at (338,586), exactly where the hem starts, so the join adds no stray
    // line. Afterwards the path stands at (72,590), from where the left edge climbs. Move the
    // hem's ends and the neighbouring curves must follow.
    cloak.connectPath(hem);
    cloak.cubicTo(80, 470, 84, 330, 94, 236);
    cloak.cubicTo(98, 196, 126, 182, 160, 180);
    cloak.closeSubpath();
    QLinearGradient light(50, 0, 330, 0);
    light.setColorAt(0, QColor(56, 112, 204));
    light.setColorAt(0.4, QColor(30, 70, 156));
    light.setColorAt(1, QColor(10, 24, 68));
    // Only the brush changes here; the outline pen set for the lining still applies.
    p.setBrush(light);
    p.drawPath(cloak);
    // One brush holds one gradient, so the darkening towards the hem is a second layer over the
    // left-to-right light. It is clear down to y 300 and strongest at 596.
    QLinearGradient dusk(0, 300, 0, 596);
    dusk.setColorAt(0, QColor(0, 0, 20, 0));
    dusk.setColorAt(1, QColor(0, 0, 20, 120));
    Shade(p, cloak, dusk);
    p.save();
    // Keeps the folds and the rim light inside the cloth; both are drawn with wide pens that would
    // otherwise spill over the edge.
    p.setClipPath(cloak);
    p.setBrush(Qt::NoBrush);
    // Folds: soft dark grooves that follow the fall of the cloth.
    for (const auto& [top, bottom, width] : {std::tuple{QPointF(110, 260), QPointF(86, 590), 8.0},
                                             std::tuple{QPointF(224, 250), QPointF(268, 590), 9.0},
                                             std::tuple{QPointF(244, 330), QPointF(312, 580), 6.0},
                                             std::tuple{QPointF(96, 380), QPointF(70, 560), 4.0}}) {
        QPainterPath fold;
        fold.moveTo(top);
        // The control point is the middle of the fold moved 10 to the right, which bows the line:
        // from (110,260) to (86,590) it is (108,425).
        fold.quadTo(QPointF((top.x() + bottom.x()) / 2 + 10, (top.y() + bottom.y()) / 2), bottom);
        p.setPen(QPen(QColor(2, 8, 30, 90), width, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(fold);
    }
    // The feather's glow catches the cloak's left side.
    QLinearGradient rim(56, 0, 170, 0);
    rim.setColorAt(0, QColor(150, 210, 255, 170));
    rim.setColorAt(1, QColor(150, 210, 255, 0));
    // The clip hides the outer half of this pen, so the light is 2.5 units wide. It fades out by x
    // 170 and leaves the cloak's right side dark.
    p.setPen(QPen(QBrush(rim), 5));
    p.drawPath(cloak);
    p.restore();
    p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap));
    // Drawn after the restore so the clip does not cut its round ends, and raised by 4 so the trim
    // lies on the cloth above the hem.
    p.drawPath(hem.translated(0, -4));
}

void DrawRobe(QPainter& p) {
    // The robe shows between the cloak's gold-trimmed edges.
    QPainterPath robe(QPointF(162, 196));
    // The robe is painted on top of the finished cloak, not under it; the gold lines along its
    // sides make it read as an opening.
    robe.cubicTo(172, 300, 198, 460, 218, 590);
    robe.cubicTo(180, 598, 140, 598, 108, 588);
    robe.cubicTo(128, 460, 150, 300, 162, 196);
    robe.closeSubpath();
    QLinearGradient robeFill(0, 196, 0, 596);
    robeFill.setColorAt(0, QColor(76, 44, 128));
    robeFill.setColorAt(1, QColor(30, 14, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(robeFill);
    p.drawPath(robe);
    p.save();
    // The centre line runs down to 598, past the robe's lower edge, and the clip trims it there.
    p.setClipPath(robe);
    p.setPen(QPen(QColor(236, 196, 92, 150), 1.5));
    p.drawLine(QPointF(163, 330), QPointF(163, 598));
    // Diamonds every 36 units, from 380 down to 560, starting below the sash.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(236, 196, 92, 150));
        p.setPen(Qt::NoPen);
        p.drawPath(Diamond(QPointF(163, 380 + i * 36), 4, 6));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap));
    // Two separate strokes from the neck down. They retrace the robe's side curves, the left one
    // in the opposite direction, so the hem gets no gold. Any change to those curves has to be
    // repeated here.
    QPainterPath edges;
    edges.moveTo(162, 196);
    edges.cubicTo(150, 300, 128, 460, 108, 588);
    edges.moveTo(162, 196);
    edges.cubicTo(172, 300, 198, 460, 218, 590);
    p.drawPath(edges);
    // Drawn after the gold edges and slightly wider than the robe at this height, so it covers
    // them as a belt would.
    QPainterPath sash(QPointF(144, 318));
    sash.cubicTo(158, 324, 172, 324, 186, 318);
    sash.cubicTo(188, 328, 188, 336, 186, 342);
    sash.cubicTo(172, 348, 158, 348, 144, 342);
    sash.cubicTo(142, 334, 142, 326, 144, 318);
    sash.closeSubpath();
    QLinearGradient sashFill(0, 318, 0, 348);
    sashFill.setColorAt(0, kPaleGold);
    sashFill.setColorAt(1, kDarkGold);
    p.setPen(QPen(QColor(60, 36, 8), 1));
    p.setBrush(sashFill);
    p.drawPath(sash);
    p.setBrush(QColor(60, 150, 240));
    p.drawEllipse(QPointF(165, 333), 4.5, 4.5);
}

// Has to follow the staff, because the hand is meant to cover it, and precede the hood, whose
// mantle overlaps the shoulder.
void DrawArm(QPainter& p) {
    // The sleeve reaches out to the staff.
    QPainterPath sleeve(QPointF(104, 204));
    sleeve.cubicTo(84, 240, 62, 276, 38, 316);
    sleeve.cubicTo(50, 332, 66, 340, 84, 342);
    sleeve.cubicTo(102, 302, 126, 264, 140, 224);
    sleeve.cubicTo(136, 206, 118, 198, 104, 204);
    sleeve.closeSubpath();
    QLinearGradient sleeveFill(40, 0, 140, 0);
    sleeveFill.setColorAt(0, QColor(66, 124, 214));
    sleeveFill.setColorAt(1, QColor(22, 54, 130));
    p.setPen(kOutline);
    p.setBrush(sleeveFill);
    p.drawPath(sleeve);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 44));
    // A flat dark ellipse at the cuff reads as the inside of the sleeve; the gold trim and the
    // hand then overlap it.
    p.drawEllipse(QPointF(60, 326), 17, 8);
    p.setPen(QPen(kGold, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(40, 318), QPointF(82, 340));
    // The gloved hand closes round the staff.
    p.setPen(kOutline);
    p.setBrush(QColor(40, 32, 64));
    p.drawRoundedRect(QRectF(45, 298, 21, 25), 7, 7);
    p.setPen(QPen(QColor(96, 86, 128), 1));
    // Three lines divide the glove into four fingers.
    for (double y : {305.0, 311.0, 317.0}) {
        p.drawLine(QPointF(48, y), QPointF(62, y));
    }
}

void DrawHood(QPainter& p) {
    // Hood and mantle.
    QPainterPath hood(QPointF(186, 70));
    hood.cubicTo(212, 100, 218, 146, 220, 176);
    hood.cubicTo(242, 196, 252, 214, 240, 224);
    hood.cubicTo(200, 216, 130, 218, 92, 216);
    hood.cubicTo(86, 206, 102, 190, 116, 176);
    hood.cubicTo(114, 130, 136, 84, 186, 70);
    hood.closeSubpath();
    QLinearGradient hoodFill(110, 80, 230, 210);
    hoodFill.setColorAt(0, QColor(70, 130, 220));
    hoodFill.setColorAt(0.6, QColor(26, 64, 148));
    hoodFill.setColorAt(1, QColor(12, 30, 80));
    p.setPen(kOutline);
    p.setBrush(hoodFill);
    p.drawPath(hood);
    p.save();
    p.setClipPath(hood);
    // The light is centred left of the hood, so it brightens only the side towards the feather and
    // fades out by x 170.
    QRadialGradient glint(QPointF(80, 120), 90);
    glint.setColorAt(0, QColor(160, 220, 255, 110));
    glint.setColorAt(1, QColor(160, 220, 255, 0));
    p.fillRect(QRectF(60, 60, 200, 170), glint);
    p.restore();
    p.setPen(QPen(kGold, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath mantleHem;
    mantleHem.moveTo(92, 214);
    // Follows the mantle's lower edge closely but is its own curve, so reshaping the hood means
    // adjusting this one as well.
    mantleHem.cubicTo(130, 220, 200, 218, 240, 223);
    p.drawPath(mantleHem);

    QPainterPath face(QPointF(162, 112));
    face.cubicTo(186, 112, 198, 142, 194, 168);
    face.cubicTo(186, 186, 140, 186, 132, 168);
    face.cubicTo(128, 142, 140, 112, 162, 112);
    face.closeSubpath();
    // The face is left as a hollow: dark blue low in the middle, almost black towards the rim.
    QRadialGradient shadow(QPointF(162, 160), 40);
    shadow.setColorAt(0, QColor(22, 28, 60));
    shadow.setColorAt(1, QColor(2, 4, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawPath(face);
    p.save();
    p.setClipPath(face);
    for (const QPointF eye : {QPointF(151, 146), QPointF(174, 146)}) {
        // The glow fades to zero at 11, the radius of the ellipse it fills, so no rim shows around
        // the eye.
        QRadialGradient glow(eye, 11);
        glow.setColorAt(0, QColor(120, 220, 255, 210));
        glow.setColorAt(1, QColor(120, 220, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(eye, 11, 11);
        p.setBrush(QColor(230, 250, 255));
        p.drawEllipse(eye, 3.4, 1.8);
    }
    p.restore();
    p.setPen(QPen(kGold, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Stroked after the clip is gone, so the full width of the gold shows and covers the hollow's
    // edge.
    p.drawPath(face);
}

void DrawBeardAndMedallions(QPainter& p) {
    // A long silver beard spills over the mantle.
    QPainterPath beard(QPointF(136, 168));
    // The top starts at y 168, inside the face, so the beard hides the chin and the gold trim
    // there. The tip at 290 stays above the sash, which begins at 318.
    beard.cubicTo(150, 178, 176, 178, 190, 168);
    beard.cubicTo(194, 210, 182, 250, 164, 290);
    beard.cubicTo(150, 256, 132, 214, 136, 168);
    beard.closeSubpath();
    QLinearGradient silver(0, 168, 0, 290);
    silver.setColorAt(0, QColor(240, 244, 250));
    silver.setColorAt(1, QColor(150, 162, 186));
    p.setPen(QPen(QColor(60, 70, 96), 1));
    p.setBrush(silver);
    p.drawPath(beard);
    p.save();
    p.setClipPath(beard);
    p.setPen(QPen(QColor(120, 132, 160, 150), 1));
    for (int i = 0; i < 6; ++i) {
        const double x = 144 + i * 8;
        QPainterPath strand;
        strand.moveTo(x, 180);
        // Strands start 8 apart, from x 144 to 184, but end at a fifth of their distance from 164,
        // so they gather towards the tip: the outer two finish at 160 and 168.
        strand.quadTo(x - 4 + (164 - x) * 0.3, 236, 164 + (x - 164) * 0.2, 286);
        p.drawPath(strand);
    }
    p.restore();

    // Medallions pin the mantle at both shoulders.
    for (const QPointF at : {QPointF(118, 208), QPointF(210, 208)}) {
        // The bright spot sits two units up and left of the centre, which makes the disc look
        // domed.
        QRadialGradient medal(at + QPointF(-2, -2), 8);
        medal.setColorAt(0, kPaleGold);
        medal.setColorAt(1, kDarkGold);
        p.setPen(QPen(QColor(60, 36, 8), 1));
        p.setBrush(medal);
        p.drawEllipse(at, 7.5, 7.5);
        p.setBrush(QColor(60, 150, 240));
        p.drawEllipse(at, 3, 3);
    }
}

} // namespace

// The order is the depth of the figure: the staff stands before cloak and robe but behind the
// hand, the hood lies over the sleeve, and the beard over the hood. Coordinates are fixed, so the
// caller sizes and places him with the painter's transform. Pen and brush are left changed.
void DrawMage(QPainter& p) {
    DrawCloak(p);
    DrawRobe(p);
    DrawQuillStaff(p);
    DrawArm(p);
    DrawHood(p);
    DrawBeardAndMedallions(p);
}

} // namespace artwork
