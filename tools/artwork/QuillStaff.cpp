// The mage's staff: wood bound in gold, crowned with a great quill and a gem.
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace artwork {

namespace {

QPointF Quad(QPointF a, QPointF c, QPointF b, double t) {
    const double u = 1 - t;
    return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

QPointF QuadNormal(QPointF a, QPointF c, QPointF b, double t) {
    const QPointF d = (c - a) * (2 * (1 - t)) + (b - c) * (2 * t);
    const double length = std::hypot(d.x(), d.y());
    return QPointF(-d.y() / length, d.x() / length);
}

// How wide the vane is along the shaft: bare at the quill end, round at the tip.
double VaneProfile(double t) {
    constexpr double bare = 0.16;
    if (t <= bare) {
        return 0;
    }
    const double s = (t - bare) / (1 - bare);
    return std::pow(std::sin(std::numbers::pi * s), 0.55) * (1 - 0.3 * s);
}

struct Feather {
    QPointF base;
    QPointF bend;
    QPointF tip;
    double leftWidth;
    double rightWidth;

    QPointF At(double t) const { return Quad(base, bend, tip, t); }
    QPointF Normal(double t) const { return QuadNormal(base, bend, tip, t); }
    QPointF Edge(double t, int side) const {
        const double width = (side < 0 ? leftWidth : rightWidth) * VaneProfile(t);
        return At(t) + Normal(t) * (side * width);
    }

    QPainterPath Vane() const {
        constexpr int steps = 60;
        QPainterPath path;
        path.moveTo(Edge(0, -1));
        for (int i = 1; i <= steps; ++i) {
            path.lineTo(Edge(double(i) / steps, -1));
        }
        for (int i = steps; i >= 0; --i) {
            path.lineTo(Edge(double(i) / steps, 1));
        }
        path.closeSubpath();
        // Two splits in the vane make it read as a real feather.
        for (const auto& [t, side] : {std::pair{0.42, -1}, std::pair{0.68, 1}}) {
            QPainterPath split;
            split.moveTo(Edge(t + 0.03, side) + Normal(t) * (side * 3.0));
            split.lineTo(Edge(t - 0.05, side) + Normal(t) * (side * 3.0));
            split.lineTo(At(t - 0.07) + Normal(t) * (side * 4.0));
            split.closeSubpath();
            path = path.subtracted(split);
        }
        return path;
    }
};

} // namespace

void DrawQuillStaff(QPainter& p) {
    const QPointF foot(40, 590);
    const QPointF head(63, 132);
    QLinearGradient wood(head.x() - 5, 0, head.x() + 5, 0);
    wood.setColorAt(0, QColor(70, 40, 20));
    wood.setColorAt(0.4, QColor(150, 96, 52));
    wood.setColorAt(1, QColor(44, 24, 10));
    p.setPen(QPen(QBrush(wood), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(foot, head);
    // Gold bands where the wood is bound.
    for (double t : {0.08, 0.3, 0.62, 0.9}) {
        const QPointF at = head + (foot - head) * t;
        p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at + QPointF(-5.5, 0), at + QPointF(5.5, 0));
    }

    const Feather feather{{64, 126}, {40, 50}, {122, 4}, 24, 16};
    const QPainterPath vane = feather.Vane();
    QLinearGradient white(feather.base, feather.tip);
    white.setColorAt(0, QColor(190, 222, 255));
    white.setColorAt(0.35, QColor(255, 255, 255));
    white.setColorAt(1, QColor(255, 236, 176));
    p.setPen(QPen(QColor(70, 60, 40), 1));
    p.setBrush(white);
    p.drawPath(vane);
    p.save();
    p.setClipPath(vane);
    // Barbs sweep from the shaft towards the tip.
    p.setPen(QPen(QColor(150, 140, 120, 90), 0.8));
    for (int i = 0; i < 44; ++i) {
        const double t = 0.18 + i * 0.018;
        for (int side : {-1, 1}) {
            p.drawLine(feather.At(t), feather.Edge(std::min(t + 0.07, 0.99), side) +
                                          feather.Normal(t) * (side * 2.0));
        }
    }
    QRadialGradient shine(feather.At(0.25), 30);
    shine.setColorAt(0, QColor(140, 200, 255, 120));
    shine.setColorAt(1, QColor(140, 200, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(feather.At(0.25), 30, 30);
    p.restore();
    QPainterPath shaft;
    shaft.moveTo(feather.base);
    shaft.quadTo(feather.bend, feather.tip);
    p.setPen(QPen(QColor(214, 170, 78), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shaft);

    // A gold claw holds a blue gem where the quill meets the staff.
    QPainterPath claw;
    claw.moveTo(head + QPointF(-12, -10));
    claw.quadTo(head + QPointF(-10, 8), head + QPointF(0, 10));
    claw.quadTo(head + QPointF(10, 8), head + QPointF(12, -10));
    claw.quadTo(head + QPointF(6, 2), head + QPointF(0, 3));
    claw.quadTo(head + QPointF(-6, 2), head + QPointF(-12, -10));
    claw.closeSubpath();
    QLinearGradient gold(0, head.y() - 10, 0, head.y() + 10);
    gold.setColorAt(0, kPaleGold);
    gold.setColorAt(1, kDarkGold);
    p.setPen(QPen(QColor(60, 36, 8), 1));
    p.setBrush(gold);
    p.drawPath(claw);
    QRadialGradient gem(head + QPointF(-2, -6), 8);
    gem.setColorAt(0, QColor(220, 244, 255));
    gem.setColorAt(0.4, QColor(80, 170, 255));
    gem.setColorAt(1, QColor(14, 50, 140));
    p.setBrush(gem);
    p.drawEllipse(head + QPointF(0, -4), 6.5, 6.5);

    // A few motes of light say the quill is more than a pen.
    p.setPen(Qt::NoPen);
    for (const auto& [at, size] :
         {std::pair{QPointF(118, 46), 9.0}, std::pair{QPointF(24, 70), 7.0},
          std::pair{QPointF(96, 24), 5.0}, std::pair{QPointF(70, 52), 6.0}}) {
        p.setBrush(QColor(255, 244, 200));
        p.drawPath(Sparkle(at, size));
        p.setBrush(Qt::white);
        p.drawEllipse(at, size * 0.18, size * 0.18);
    }
}

} // namespace artwork
