// The play window's frame: a blue title band over a black page, drawn nine-part.
#include "Artwork.h"

#include <algorithm>
#include <iterator>

namespace artwork {

namespace {

constexpr int kFrameWidth = 126;
constexpr int kFrameHeight = 101;
constexpr int kBandHeight = 32;

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Pixels cut away at each corner, by row from the edge. The window itself rounds its corners
// by 5, so the top corners follow that curve and the bottom ones only lose their tip.
constexpr int kTopCut[] = {4, 2, 1, 1};
constexpr int kBottomCut[] = {1};

bool IsCut(int x, int y) {
    const int fromLeft = x;
    const int fromRight = kFrameWidth - 1 - x;
    const int fromEdge = std::min(fromLeft, fromRight);
    if (y < int(std::size(kTopCut))) {
        return fromEdge < kTopCut[y];
    }
    const int fromBottom = kFrameHeight - 1 - y;
    if (fromBottom < int(std::size(kBottomCut))) {
        return fromEdge < kBottomCut[fromBottom];
    }
    return false;
}

bool IsInside(int x, int y) {
    return x >= 0 && y >= 0 && x < kFrameWidth && y < kFrameHeight && !IsCut(x, y);
}

} // namespace

// A glassy band: a lighter upper half over a deeper lower half, closed by a thin gold rule.
QColor TitleBandColor(int row) {
    if (row <= 0) {
        return kFrameBorder;
    }
    if (row >= kBandHeight - 1) {
        return QColor(168, 136, 70);
    }
    if (row < 15) {
        return Mix(QColor(70, 128, 214), QColor(38, 90, 176), (row - 1) / 13.0);
    }
    return Mix(QColor(28, 74, 158), QColor(14, 40, 104), (row - 15) / 15.0);
}

QImage DrawPlayFrame() {
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            QColor colour = y < kBandHeight ? TitleBandColor(y) : QColor(Qt::black);
            if (!IsInside(x, y)) {
                colour = Qt::transparent;
            } else if (!IsInside(x - 1, y) || !IsInside(x + 1, y) || !IsInside(x, y - 1) ||
                       !IsInside(x, y + 1)) {
                colour = kFrameBorder;
            }
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

} // namespace artwork
