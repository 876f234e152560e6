// Painting a built layout into an image with the Qt backend, as a window does.
#pragma once

#include "kit/builder/CDialogBuilder.h"
#include "kit/core/CPaintManagerUI.h"
#include "platform/qt/QtPainter.h"

#include <QImage>

inline QImage RenderWindow(kit::CPaintManagerUI& manager, int cx, int cy) {
    manager.SetClientSize({cx, cy});
    QImage image(cx, cy, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    qtplatform::QtPainter painter(image);
    manager.Paint(painter, {0, 0, cx, cy});
    return image;
}

inline bool BuildInto(kit::CPaintManagerUI& manager, const std::vector<std::uint8_t>& xml,
                      std::string& error) {
    kit::CDialogBuilder builder;
    auto root = builder.Create(xml, &manager);
    if (!root) {
        error = builder.GetLastError();
        return false;
    }
    return manager.AttachDialog(std::move(root));
}
