// The pictures the artwork generator draws, and the palette they share.
#pragma once

#include <QColor>
#include <QImage>

class QPainter;
class QPainterPath;
class QPointF;

namespace artwork {

// One palette for every picture, taken from the icon's crest and quill.
inline const QColor kGold(236, 196, 92);
inline const QColor kPaleGold(255, 232, 168);
inline const QColor kDarkGold(150, 110, 40);
inline const QColor kDeepBlue(10, 22, 56);
inline const QColor kNightBlue(6, 12, 32);
inline const QColor kRoyalBlue(34, 92, 190);
inline const QColor kFrameBorder(120, 172, 236);

// The Chinese captions need a font that has the glyphs; the generator runs where it is installed.
inline constexpr const char* kCaptionFont = "WenQuanYi Zen Hei";
inline constexpr const char* kTitleFont = "P052";

enum class ButtonState { Normal, Hot, Pushed };
enum class Glyph { Power, Windows, Bar, Refresh };

QPainterPath Diamond(QPointF centre, double rx, double ry);
// A four-pointed star of light.
QPainterPath Sparkle(QPointF centre, double radius);

QImage DrawIcon();
// The icon's crest and quill in its 48-unit square, for pictures that show it larger.
void DrawCrest(QPainter& p);
QImage DrawLoginBackground();
// The cloaked mage at the login window's left, drawn in window coordinates.
void DrawMage(QPainter& p);
// The quill-staff the mage holds, in the mage's coordinates.
void DrawQuillStaff(QPainter& p);
QImage DrawPlayFrame();
// Row colours of the play window's title band, so buttons laid on it blend in.
QColor TitleBandColor(int row);
QImage DrawButtonSheet(Glyph glyph);
QImage DrawCloseBadge();
QImage DrawMinimizeBadge(ButtonState state);

} // namespace artwork
