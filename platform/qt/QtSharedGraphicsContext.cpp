#include "platform/qt/QtSharedGraphicsContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's own hook for the context that all others share with; the web engine sets it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace qtplatform {
namespace {

QOpenGLContext* g_reserved = nullptr;

// Goes as the application does, while its window system is still there.
void ReleaseSharedGraphicsContext() {
    if (QOpenGLContext::globalShareContext() == g_reserved) {
        qt_gl_set_global_share_context(nullptr);
    }
    delete g_reserved;
    g_reserved = nullptr;
}

} // namespace

void ReserveSharedGraphicsContext() {
    if (g_reserved != nullptr || QCoreApplication::instance() != nullptr) {
        return;
    }
    g_reserved = new QOpenGLContext;
    qt_gl_set_global_share_context(g_reserved);
    qAddPostRoutine(ReleaseSharedGraphicsContext);
}

void MakeSharedGraphicsContext() {
    if (g_reserved == nullptr || g_reserved->isValid()) {
        return;
    }
    // Made before any screen existed: it belongs on the primary one.
    g_reserved->setScreen(QGuiApplication::primaryScreen());
    g_reserved->create();
}

} // namespace qtplatform
