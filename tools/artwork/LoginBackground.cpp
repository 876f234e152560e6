// The login window's picture: its alpha is the window's shape, its panel hosts the login page.
#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace artwork {

namespace {

// Window coordinates. The close mark and the tabs sit on the configuration's rectangles, and the
// panel must cover the login page's (287,167)-(863,522) completely.
const QRectF kPanel(276, 124, 602, 406);
// DrawCloseMark takes only the centre of this rectangle, (845,149).
const QRectF kCloseMark(820, 128, 50, 42);
// Tabs and captions are paired by index, and DrawTabs loops to a literal 4, so the two arrays and
// that bound have to change together.
const QRectF kTabs[] = {
    {320, 180, 120, 30}, {440, 180, 120, 30}, {563, 180, 120, 30}, {685, 180, 120, 30}};
// Read back with QString::fromUtf8, so these literals must stay UTF-8.
const char* const kTabCaptions[] = {"官网", "充值", "客服", "论坛"};
// Horizontal centre of the banner, the panel's light and the sigil; moving it moves all three. The
// panel's own centre is 577.
constexpr double kBannerCentre = 576;

// Walks the outline clockwise, replacing each corner with a 45-degree cut. The cut must not exceed
// half the shorter side, or the edges would cross. With kPanel and 10, the path starts at
// (286,124).
QPainterPath Chamfered(const QRectF& r, double cut) {
    QPainterPath path;
    path.moveTo(r.left() + cut, r.top());
    path.lineTo(r.right() - cut, r.top());
    path.lineTo(r.right(), r.top() + cut);
    path.lineTo(r.right(), r.bottom() - cut);
    path.lineTo(r.right() - cut, r.bottom());
    path.lineTo(r.left() + cut, r.bottom());
    path.lineTo(r.left(), r.bottom() - cut);
    path.lineTo(r.left(), r.top() + cut);
    path.closeSubpath();
    return path;
}

// Both ends are absolute y values, so each shape needs its own gradient. The quick change between
// 0.45 and 0.55 gives a polished-metal break across the middle: for the panel, 124 to 530, it
// falls between about 307 and 347.
QLinearGradient GoldGradient(double top, double bottom) {
    QLinearGradient gold(0, top, 0, bottom);
    gold.setColorAt(0, kPaleGold);
    gold.setColorAt(0.45, kGold);
    gold.setColorAt(0.55, QColor(196, 146, 56));
    gold.setColorAt(1, QColor(246, 214, 120));
    return gold;
}

void DrawPanel(QPainter& p) {
    // The chamfers stay small so the close button's whole rectangle is part of the window.
    const QPainterPath outer = Chamfered(kPanel, 10);
    p.setPen(Qt::NoPen);
    // Three shapes are stacked from largest to smallest, and each leaves a rim of the one below: 4
    // units of gold, then 2 of dark brown, then the blue field.
    p.setBrush(GoldGradient(kPanel.top(), kPanel.bottom()));
    p.drawPath(outer);
    p.setBrush(QColor(40, 26, 8));
    p.drawPath(Chamfered(kPanel.adjusted(4, 4, -4, -4), 8));

    const QPainterPath field = Chamfered(kPanel.adjusted(6, 6, -6, -6), 7);
    // The field's lower corners are about 460 from this centre, inside the radius of 520, so the
    // last colour is approached but not fully reached.
    QRadialGradient night(QPointF(kBannerCentre, 170), 520);
    night.setColorAt(0, QColor(36, 74, 146));
    night.setColorAt(0.45, QColor(16, 36, 86));
    night.setColorAt(1, kNightBlue);
    p.setBrush(night);
    p.drawPath(field);

    // A faint sigil under the page; it shows wherever the page leaves itself see-through.
    p.save();
    // The larger circle spans y 180 to 560 while the field ends at 524; without the clip it would
    // run over the gold frame and out of the panel.
    p.setClipPath(field);
    const QPointF sigil(kBannerCentre, 370);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(236, 196, 92, 26), 2));
    p.drawEllipse(sigil, 190, 190);
    p.drawEllipse(sigil, 150, 150);
    p.setPen(QPen(QColor(236, 196, 92, 18), 1.2));
    // Twelve spokes, 30 degrees apart, cross the ring between the two circles, each with a hollow
    // diamond at 170, halfway between 150 and 190.
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(sigil + dir * 150, sigil + dir * 190);
        p.drawPath(Diamond(sigil + dir * 170, 5, 5));
    }
    // The two start angles give one triangle pointing up and one pointing down. Together they form
    // a six-pointed star whose points touch the inner circle.
    for (double turn : {-std::numbers::pi / 2, std::numbers::pi / 2}) {
        QPolygonF triangle;
        for (int i = 0; i < 3; ++i) {
            const double a = turn + i * 2 * std::numbers::pi / 3;
            triangle << sigil + QPointF(std::cos(a), std::sin(a)) * 150;
        }
        p.drawPolygon(triangle);
    }
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(236, 196, 92, 150), 1));
    p.drawPath(Chamfered(kPanel.adjusted(11, 11, -11, -11), 5));

    // Gold studs ride the chamfers so the frame reads as forged, not drawn.
    const QPointF corners[] = {kPanel.topLeft() + QPointF(9, 9), kPanel.topRight() + QPointF(-9, 9),
                               kPanel.bottomLeft() + QPointF(9, -9),
                               kPanel.bottomRight() + QPointF(-9, -9)};
    for (const QPointF& c : corners) {
        p.setPen(QPen(QColor(60, 36, 8), 1));
        // Rebuilt for each stud because the gradient's ends depend on that stud's y.
        p.setBrush(GoldGradient(c.y() - 8, c.y() + 8));
        p.drawPath(Diamond(c, 8, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kRoyalBlue.lighter(130));
        p.drawEllipse(c, 2.6, 2.6);
    }
}

void DrawContentAreas(QPainter& p) {
    p.setPen(QPen(QColor(236, 196, 92, 170), 1));
    // The line runs between the tabs, which end at 210, and the two areas, which begin at 222.
    p.drawLine(QPointF(296, 212.5), QPointF(854, 212.5));
    const QRectF areas[] = {{298, 222, 266, 290}, {578, 222, 274, 290}};
    for (const QRectF& area : areas) {
        p.setPen(QPen(QColor(70, 112, 184), 1));
        // With alpha 200, a little over a fifth of the field and sigil still shows through.
        p.setBrush(QColor(4, 10, 30, 200));
        // The half-unit inset keeps the one-unit border wholly inside the area.
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        QLinearGradient header(0, area.top(), 0, area.top() + 26);
        header.setColorAt(0, QColor(40, 84, 160));
        header.setColorAt(1, QColor(16, 38, 86));
        p.setPen(Qt::NoPen);
        p.setBrush(header);
        // The header is inset by one so the border stays visible. It ends 27 below the area's top,
        // where the gold line, centred on 27.5, takes over.
        p.drawRoundedRect(QRectF(area.left() + 1, area.top() + 1, area.width() - 2, 26), 3, 3);
        p.setPen(QPen(QColor(236, 196, 92, 140), 1));
        p.drawLine(QPointF(area.left() + 1, area.top() + 27.5),
                   QPointF(area.right() - 1, area.top() + 27.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        // The header covers 1 to 27 below the area's top, so 14 is its middle.
        p.drawPath(Diamond(QPointF(area.left() + 14, area.top() + 14), 4, 6));
    }
}

void DrawTabs(QPainter& p) {
    QFont font(kCaptionFont);
    // A pixel size keeps the captions independent of the image's dots per inch, so they fit the
    // fixed plates.
    font.setPixelSize(17);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(font);
    for (int i = 0; i < 4; ++i) {
        const QRectF plate = kTabs[i].adjusted(1.5, 0.5, -1.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(plate, 6, 6);
        p.setPen(Qt::NoPen);
        // The gold plate goes down first and the blue body, inset by 1.5, leaves it showing as a
        // rim.
        p.setBrush(GoldGradient(plate.top(), plate.bottom()));
        p.drawPath(shape);
        QLinearGradient body(0, plate.top(), 0, plate.bottom());
        body.setColorAt(0, QColor(58, 112, 196));
        body.setColorAt(0.5, QColor(28, 68, 146));
        body.setColorAt(1, QColor(14, 36, 88));
        p.setBrush(body);
        p.drawRoundedRect(plate.adjusted(1.5, 1.5, -1.5, -1.5), 4.5, 4.5);
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.drawLine(QPointF(plate.left() + 6, plate.top() + 3),
                   QPointF(plate.right() - 6, plate.top() + 3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(236, 196, 92, 200));
        p.drawPath(Diamond(QPointF(plate.left() + 12, plate.center().y()), 3, 4));
        p.drawPath(Diamond(QPointF(plate.right() - 12, plate.center().y()), 3, 4));

        // Letter spacing also trails the last glyph; shift by half of it to truly centre.
        const QRectF text = plate.translated(2, 0);
        // The dark copy is drawn first, one unit right and down, so the gold caption lies on its
        // own shadow.
        p.setPen(QColor(4, 10, 30, 200));
        p.drawText(text.translated(1, 1), Qt::AlignCenter, QString::fromUtf8(kTabCaptions[i]));
        p.setPen(kPaleGold);
        p.drawText(text, Qt::AlignCenter, QString::fromUtf8(kTabCaptions[i]));
    }
}

void DrawCloseMark(QPainter& p) {
    const QPointF c = kCloseMark.center();
    // Discs shrink from shadow (19) to gold (18) to blue well (14), which leaves a gold ring 4
    // units wide.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(c + QPointF(0, 1.5), 19, 19);
    p.setBrush(GoldGradient(c.y() - 18, c.y() + 18));
    p.drawEllipse(c, 18, 18);
    // The light is centred 4 units above the middle, so the well is brighter towards the top.
    QRadialGradient well(c + QPointF(0, -4), 16);
    well.setColorAt(0, QColor(46, 96, 180));
    well.setColorAt(1, kDeepBlue);
    p.setBrush(well);
    p.drawEllipse(c, 14, 14);
    const double arm = 6;
    p.setPen(QPen(QColor(0, 0, 0, 120), 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-arm, -arm + 1), c + QPointF(arm, arm + 1));
    p.drawLine(c + QPointF(arm, -arm + 1), c + QPointF(-arm, arm + 1));
    p.setPen(QPen(kPaleGold, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    p.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
}

// A ribbon with swallow tails, the crest on top and the title in gold.
void DrawBanner(QPainter& p) {
    // Painted from back to front: tails, band, title, plaque, crest. Each later piece hides the
    // edges of those below it, so the order matters.
    const double cx = kBannerCentre;
    // Every x offset is multiplied by side, so one set of numbers draws both tails: the notch at
    // 204 falls at x 780 on the right and 372 on the left.
    for (int side : {-1, 1}) {
        QPainterPath tail;
        // The tail starts at 150 while the band reaches 168, so 18 units lie hidden under the band
        // and no gap can open.
        tail.moveTo(cx + side * 150, 62);
        tail.lineTo(cx + side * 222, 62);
        tail.lineTo(cx + side * 204, 90);
        tail.lineTo(cx + side * 222, 118);
        tail.lineTo(cx + side * 150, 118);
        tail.closeSubpath();
        p.setPen(QPen(QColor(60, 36, 8), 1));
        p.setBrush(GoldGradient(62, 118));
        p.drawPath(tail);
        QLinearGradient cloth(0, 66, 0, 114);
        cloth.setColorAt(0, QColor(26, 60, 130));
        cloth.setColorAt(1, QColor(8, 20, 56));
        p.setPen(Qt::NoPen);
        p.setBrush(cloth);
        QPainterPath inner;
        inner.moveTo(cx + side * 150, 66);
        inner.lineTo(cx + side * 214, 66);
        inner.lineTo(cx + side * 199, 90);
        inner.lineTo(cx + side * 214, 114);
        inner.lineTo(cx + side * 150, 114);
        inner.closeSubpath();
        p.drawPath(inner);
        // The fold where the tail tucks behind the band.
        QPainterPath fold;
        fold.moveTo(cx + side * 168, 118);
        fold.lineTo(cx + side * 184, 118);
        fold.lineTo(cx + side * 168, 128);
        fold.closeSubpath();
        p.setBrush(QColor(6, 14, 36));
        p.drawPath(fold);
    }

    QPainterPath band;
    band.moveTo(cx - 168, 52);
    // A quadratic curve passes halfway between its ends and its control point in the middle, so
    // the top edge peaks at y 45, not 38, and the lower one sags to 125.
    band.quadTo(cx, 38, cx + 168, 52);
    band.lineTo(cx + 168, 118);
    band.quadTo(cx, 132, cx - 168, 118);
    band.closeSubpath();
    p.setPen(QPen(QColor(60, 36, 8), 1));
    p.setBrush(GoldGradient(40, 130));
    p.drawPath(band);
    QPainterPath cloth;
    cloth.moveTo(cx - 162, 57);
    cloth.quadTo(cx, 43, cx + 162, 57);
    cloth.lineTo(cx + 162, 113);
    cloth.quadTo(cx, 127, cx - 162, 113);
    cloth.closeSubpath();
    QLinearGradient blue(0, 44, 0, 126);
    blue.setColorAt(0, QColor(52, 104, 194));
    blue.setColorAt(0.5, QColor(22, 56, 128));
    blue.setColorAt(1, QColor(10, 26, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPath(cloth);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(236, 196, 92, 120), 1));
    p.drawPath(cloth);

    QFont titleFont(kTitleFont);
    titleFont.setPixelSize(44);
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QPainterPath title;
    // As a path, the title can be stroked and filled with a gradient, which plain text drawing
    // would not give as directly.
    title.addText(0, 0, titleFont, QStringLiteral("Quillmere"));
    const QRectF bounds = title.boundingRect();
    // The text was laid out at the origin; moving the centre of its actual outline to (576,96)
    // centres the visible letters, whatever their side bearings.
    title.translate(cx - bounds.center().x(), 96 - bounds.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawPath(title.translated(2, 3));
    // The pen straddles the outline and the gold fill drawn last covers its inner half, so 1.5
    // units of dark edge remain outside the letters. Filling first would make them thinner.
    p.setPen(QPen(QColor(54, 30, 6), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);
    QLinearGradient letters(0, 78, 0, 114);
    letters.setColorAt(0, QColor(255, 248, 214));
    letters.setColorAt(0.5, QColor(246, 206, 100));
    letters.setColorAt(1, QColor(188, 124, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(letters);
    p.drawPath(title);

    // The Chinese name sits on a small plaque hung from the band.
    const QRectF plaque(cx - 36, 122, 72, 26);
    p.setPen(QPen(QColor(60, 36, 8), 1));
    p.setBrush(GoldGradient(plaque.top(), plaque.bottom()));
    p.drawRoundedRect(plaque, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kDeepBlue);
    p.drawRoundedRect(plaque.adjusted(2.5, 2.5, -2.5, -2.5), 3.5, 3.5);
    QFont caption(kCaptionFont);
    caption.setPixelSize(16);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    p.setFont(caption);
    p.setPen(kPaleGold);
    // The shift of 3 is half the letter spacing of 6, the same correction the tabs use.
    p.drawText(plaque.translated(3, 0), Qt::AlignCenter, QString::fromUtf8("羽境"));

    // The crest from the icon crowns the banner.
    p.save();
    // The translation comes before the scale, so it counts in window units: the 48-unit crest
    // becomes 68 wide, and starting 34 left of the centre line centres it.
    p.translate(cx - 34, 2);
    p.scale(68.0 / 48.0, 68.0 / 48.0);
    DrawCrest(p);
    p.restore();
}

} // namespace

QImage DrawLoginBackground() {
    QImage image(1000, 646, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The window draws this picture squeezed into its 997x595 client area; drawing in window
    // coordinates keeps every rectangle exactly where the configuration puts it.
    p.scale(1000.0 / 997.0, 646.0 / 595.0);
    // The panel goes first because the areas, tabs and close mark lie on it; the mage goes last
    // because he stands in front.
    DrawPanel(p);
    DrawContentAreas(p);
    DrawTabs(p);
    DrawCloseMark(p);
    DrawBanner(p);
    // The mage is drawn a little smaller than designed, anchored at his hem, so that more of
    // him stands in front of the panel and the window keeps a light silhouette.
    p.translate(300, 592);
    // Together the three calls shrink about (300,592), which stays where it is: a point at x 44
    // moves to 300 - 256 * 0.88, about 74.7. The transform is not restored, so anything drawn
    // after the mage would shrink too.
    p.scale(0.88, 0.88);
    p.translate(-300, -592);
    DrawMage(p);
    return image;
}

} // namespace artwork
