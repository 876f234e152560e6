// Painting a loaded layout into an image with the Qt backend, as a window does.
#pragma once

#include "kit/builder/WindowLayout.h"
#include "platform/qt/QtPainter.h"

#include <QImage>

inline QImage RenderWindow(kit::CPaintManagerUI& manager, int cx, int cy) {
    kit::LayOut(manager, {cx, cy});
    QImage image(cx, cy, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    qtplatform::QtPainter painter(image);
    manager.Paint(painter, {0, 0, cx, cy});
    return image;
}
