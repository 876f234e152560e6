#include "platform/qt/QtBrowserWarmUp.h"

#include "platform/qt/QtNativeWindow.h"
#include "platform/qt/QtWindowSystem.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <atomic>
#include <utility>

namespace qtplatform {
namespace {

// How long the first browser waits for a window's first frame before it starts the engine anyway.
constexpr std::chrono::milliseconds kFirstFramePoll{10};
constexpr int kFirstFrameTries = 100;

// How long a window made once the engine runs holds its first frame for its page's first request.
constexpr std::chrono::milliseconds kFirstRequestHead{100};

// Whether a web view makes the window holding it draw through OpenGL: not where there is no
// OpenGL, nor with Qt Quick's software renderer.
bool ViewsDrawThroughOpenGL() {
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    return shared != nullptr && shared->isValid() &&
           QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL;
}

// Tells, once, that a page's document has been asked for; it changes no request. The engine may ask
// from its own thread: what it tells runs on the watch's.
class FirstRequestWatch final : public QWebEngineUrlRequestInterceptor {
public:
    FirstRequestWatch(QObject* parent, std::function<void()> seen)
        : QWebEngineUrlRequestInterceptor(parent), m_seen(std::move(seen)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
            m_told.exchange(true)) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_seen();
                deleteLater();
            },
            Qt::QueuedConnection);
    }

private:
    std::function<void()> m_seen;
    std::atomic<bool> m_told{false};
};

void PollFirstFrame(QPointer<QObject> context, const QtWindowSystem& windows,
                    std::function<void()> then, int triesLeft) {
    if (context == nullptr) {
        return;
    }
    if (triesLeft <= 0 || windows.FramePainted()) {
        // Once the frame is on the screen, not inside its paint.
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    QTimer::singleShot(kFirstFramePoll, context,
                       [context, &windows, then = std::move(then), triesLeft]() mutable {
                           PollFirstFrame(context, windows, std::move(then), triesLeft - 1);
                       });
}

} // namespace

QWidget* KeepSurfaceForView(QWidget& window) {
    if (!ViewsDrawThroughOpenGL()) {
        return nullptr;
    }
    auto* keeper = new QOpenGLWidget(&window);
    keeper->hide();
    return keeper;
}

void AfterFirstFramePainted(QObject& context, const QtWindowSystem& windows,
                            std::function<void()> then) {
    PollFirstFrame(QPointer<QObject>(&context), windows, std::move(then), kFirstFrameTries);
}

void HoldFirstFrameForFirstRequest(QtNativeWindow& window, QWebEnginePage& page) {
    window.HoldFirstFrame(kFirstRequestHead);
    QWebEnginePage* held = &page;
    // The watch is the page's: it can tell only while the page is there.
    held->setUrlRequestInterceptor(
        new FirstRequestWatch(held, [held, target = QPointer<QtNativeWindow>(&window)] {
            held->setUrlRequestInterceptor(nullptr);
            if (target != nullptr) {
                target->ReleaseFirstFrame();
            }
        }));
}

} // namespace qtplatform
