#include "platform/qt/QtNativeWindow.h"

#include "kit/window/HitTest.h"
#include "kit/window/WindowShape.h"
#include "platform/qt/QtPainter.h"
#include "platform/qt/QtShapeFrame.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/X11Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <utility>

namespace qtplatform {
namespace {

// The window manager stacks a window when it maps or activates it: owned windows are put back on
// top at once, and again once it has had time to restack.
constexpr std::chrono::milliseconds kOwnedRaiseDelays[] = {std::chrono::milliseconds(0),
                                                           std::chrono::milliseconds(100)};

kit::LPARAM PointParam(const QPoint& p) {
    return kit::MAKELPARAM(p.x(), p.y());
}

kit::WPARAM SizeKind(const QWidget& widget) {
    if (widget.isMinimized()) {
        return kit::SIZE_MINIMIZED;
    }
    return widget.isMaximized() ? kit::SIZE_MAXIMIZED : kit::SIZE_RESTORED;
}

// A window message posted to a window's queue.
class KitMessageEvent final : public QEvent {
public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    KitMessageEvent(kit::UINT message, kit::WPARAM w, kit::LPARAM l)
        : QEvent(Kind()), uMsg(message), wParam(w), lParam(l) {}
    kit::UINT uMsg;
    kit::WPARAM wParam;
    kit::LPARAM lParam;
};

} // namespace

void PostKitMessage(QtNativeWindow& window, kit::UINT uMsg, kit::WPARAM wParam,
                    kit::LPARAM lParam) {
    QCoreApplication::postEvent(&window, new KitMessageEvent(uMsg, wParam, lParam));
}

QtNativeWindow::QtNativeWindow(QtWindowSystem& system, kit::IWindowReceiver& receiver,
                               kit::HWND handle, kit::HWND owner, kit::UINT style)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_system(system),
      m_receiver(&receiver), m_handle(handle), m_owner(owner), m_style(style) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

kit::IWindowReceiver* QtNativeWindow::Detach() {
    return std::exchange(m_receiver, nullptr);
}

kit::LRESULT QtNativeWindow::Send(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) {
    return m_receiver != nullptr ? m_receiver->OnNativeMessage(uMsg, wParam, lParam) : 0;
}

// Showing.

void QtNativeWindow::Show(int nCmdShow) {
    // A window of no size has nothing to show; it appears once it gets a size.
    if (nCmdShow != kit::SW_HIDE && size().isEmpty()) {
        m_wantsShown = true;
        return;
    }
    m_wantsShown = nCmdShow != kit::SW_HIDE && m_wantsShown;
    switch (nCmdShow) {
    case kit::SW_HIDE:
        hide();
        break;
    case kit::SW_SHOWMINIMIZED:
    case kit::SW_MINIMIZE:
        showMinimized();
        break;
    case kit::SW_SHOWMAXIMIZED:
        ShowMaximized();
        break;
    case kit::SW_SHOWNORMAL:
    case kit::SW_RESTORE:
        ShowNormal();
        break;
    case kit::SW_SHOWNOACTIVATE:
    case kit::SW_SHOWNA:
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default:
        if (isVisible() && !m_system.IsVisible(m_handle)) {
            // Unmapped by someone else: Qt maps it again only from hidden.
            hide();
        }
        show();
        break;
    }
    ScheduleKeyedShape();
}

void QtNativeWindow::HoldFirstFrame(std::chrono::milliseconds longest) {
    if (m_holdingFrame || m_paintedOnce) {
        return;
    }
    // With updates off the window is neither painted nor flushed when it maps: the screen keeps
    // what was there instead of a blank frame.
    m_holdingFrame = true;
    setUpdatesEnabled(false);
    QTimer::singleShot(longest, this, &QtNativeWindow::ReleaseFirstFrame);
}

void QtNativeWindow::ReleaseFirstFrame() {
    if (std::exchange(m_holdingFrame, false)) {
        setUpdatesEnabled(true);
    }
}

void QtNativeWindow::ShowMaximized() {
    if (isVisible()) {
        showMaximized();
        return;
    }
    // Window managers honour maximising once a window is mapped, not in its first map: it is
    // mapped at the work area's size already, so its first frame is the whole one, and it comes
    // back to where it was when restored.
    m_restoredGeometry = geometry();
    if (screen() != nullptr) {
        setGeometry(screen()->availableGeometry());
    }
    show();
    QPointer<QtNativeWindow> later(this);
    QTimer::singleShot(0, this, [later] {
        if (later != nullptr && later->Alive()) {
            later->showMaximized();
        }
    });
}

void QtNativeWindow::SetFullscreen(bool on) {
    const Qt::WindowStates minimised = windowState() & Qt::WindowMinimized;
    setWindowState(minimised | (on ? Qt::WindowFullScreen : Qt::WindowMaximized));
    if (on) {
        raise();
        activateWindow();
    }
}

void QtNativeWindow::ShowNormal() {
    showNormal();
    if (m_restoredGeometry.isValid() && !isMinimized()) {
        setGeometry(std::exchange(m_restoredGeometry, QRect()));
    }
    raise();
    activateWindow();
    m_system.RaiseOwned(m_handle);
}

void QtNativeWindow::Place(const QRect& geometry, bool keepSize, bool showIt) {
    if (keepSize) {
        move(geometry.topLeft());
    } else {
        setGeometry(geometry);
    }
    if ((showIt || m_wantsShown) && !size().isEmpty()) {
        m_wantsShown = false;
        // An owned window that the window manager minimised along with its owner comes back as
        // it was.
        if (isMinimized()) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
        }
        show();
    }
}

void QtNativeWindow::BeginMove() {
    if (isMaximized()) {
        return;
    }
    if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
        m_manualMove = true;
    }
}

void QtNativeWindow::StateOwnership() {
    QtNativeWindow* owner = m_system.Find(m_owner);
    if (windowHandle() == nullptr || owner == nullptr) {
        return;
    }
    // Qt states WM_TRANSIENT_FOR for dialogs and tools only, and clears it at each show of
    // another window: it is stated here, once the window is shown.
    SetX11TransientFor(winId(), owner->winId());
    if (m_skipTaskbar) {
        SkipX11TaskbarAndPager(winId());
    }
}

// Shaping.

void QtNativeWindow::SetLayered(bool layered) {
    m_layered = layered;
    setAttribute(Qt::WA_TranslucentBackground, layered);
    if (!layered) {
        m_frame = QImage(); // only a layered window keeps a picture of its own
    }
}

void QtNativeWindow::SetColorKey(std::uint32_t rgb) {
    m_hasColorKey = true;
    m_colorKey = rgb & 0xFFFFFFu;
    ScheduleKeyedShape();
}

void QtNativeWindow::SetCorners(std::vector<kit::RECT> corners) {
    m_corners = std::move(corners);
    UpdateShape();
}

void QtNativeWindow::UpdateShape() {
    kit::ShapeRequest request;
    request.size = {width(), height()};
    request.alpha = m_layered;
    request.colourKeyed = m_hasColorKey && !m_layered;
    request.colourKey = m_colorKey;
    request.corners = m_corners;
    QImage shown;
    if (m_layered) {
        shown = m_frame; // painted in device pixels
    } else if (m_hasColorKey && isVisible() && !size().isEmpty()) {
        // What shows includes the web views over the window, which paint on their own.
        shown = grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    request.devicePixelRatio = devicePixelRatioF();
    // At a fractional ratio a web view grabbed and the same view on the screen may put an edge a
    // device pixel apart: a pixel of content beside the key goes, so that no key colour shows.
    request.keyEdgeMargin = request.devicePixelRatio != std::floor(request.devicePixelRatio);
    ApplyShape(kit::ComputeWindowShape(FrameView(shown), request));
}

// Applied again after each show (a window's shape does not always survive its mapping), and a
// colour-keyed window's on every check: its native window may have been replaced behind the
// widget's back (a web view joining it does that).
void QtNativeWindow::ApplyShape(const kit::WindowShape& shape) {
    if (m_shapeApplied && shape == m_appliedShape && !(m_hasColorKey && !m_layered)) {
        return;
    }
    if (SetX11WindowShape(winId(), shape)) {
        FlushX11();
    }
    m_shapeApplied = true;
    m_appliedShape = shape;
}

void QtNativeWindow::ScheduleKeyedShape(std::chrono::milliseconds delay) {
    if (!m_hasColorKey) {
        return;
    }
    if (m_keyedShapeTimer == nullptr) {
        m_keyedShapeTimer = new QTimer(this);
        m_keyedShapeTimer->setInterval(kKeyedShapeInterval);
        connect(m_keyedShapeTimer, &QTimer::timeout, this, [this] {
            if (Alive() && isVisible()) {
                UpdateShape();
            }
        });
        m_keyedShapeTimer->start();
    }
    if (m_keyedShapeSoon == nullptr) {
        m_keyedShapeSoon = new QTimer(this);
        m_keyedShapeSoon->setSingleShot(true);
        connect(m_keyedShapeSoon, &QTimer::timeout, this, [this] {
            if (Alive()) {
                UpdateShape();
            }
        });
    }
    if (!m_keyedShapeSoon->isActive() || m_keyedShapeSoon->remainingTimeAsDuration() > delay) {
        m_keyedShapeSoon->start(delay);
    }
}

// Qt's events, as window messages.

bool QtNativeWindow::event(QEvent* e) {
    // A new native window (shown, or recreated when a web view joins) needs its shape, its
    // owner and a watch on its mapping again.
    const bool shownByQt = e->type() == QEvent::Show && !e->spontaneous();
    if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange) {
        m_shapeApplied = false;
        ScheduleKeyedShape();
        if (m_layered) {
            update();
        }
        if (windowHandle() != nullptr) {
            windowHandle()->installEventFilter(this);
        }
    }
    // On a screen of another scale the frame is painted and the shape worked out again in its
    // device pixels.
    if (e->type() == QEvent::ScreenChangeInternal) {
        m_shapeApplied = false;
        update();
        if (!m_layered) {
            UpdateShape();
        }
    }
    if (shownByQt && m_skipTaskbar) {
        SkipX11TaskbarAndPager(winId()); // read by the window manager as it maps the window
    }
    if (shownByQt || e->type() == QEvent::WinIdChange) {
        // After Qt has finished showing, or making, the native window.
        QTimer::singleShot(0, this, [this] {
            if (Alive()) {
                StateOwnership();
            }
        });
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
        QPointer<QtNativeWindow> self(this);
        for (const auto delay : kOwnedRaiseDelays) {
            QTimer::singleShot(delay, this, [self] {
                if (self != nullptr && self->Alive()) {
                    self->m_system.RaiseOwned(self->m_handle);
                }
            });
        }
    }
    // Shown or hidden, by the kit or by the window system (minimised, restored).
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
        const bool shown = e->type() == QEvent::Show;
        Send(kit::WM_SHOWWINDOW, static_cast<kit::WPARAM>(shown));
    }
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
        Send(kit::WM_ACTIVATE,
             e->type() == QEvent::WindowActivate ? kit::WA_ACTIVE : kit::WA_INACTIVE);
    }
    if (e->type() == KitMessageEvent::Kind()) {
        const auto* message = static_cast<KitMessageEvent*>(e);
        Send(message->uMsg, message->wParam, message->lParam);
        return true;
    }
    return QWidget::event(e);
}

// Another program may unmap or map the window behind Qt's back (it still counts it as shown): the
// window hears of it as being hidden or shown.
bool QtNativeWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && watched == windowHandle()) {
        const bool exposed = windowHandle()->isExposed();
        if (exposed != m_exposed) {
            m_exposed = exposed;
            if (isVisible() && !isMinimized()) {
                Send(kit::WM_SHOWWINDOW, static_cast<kit::WPARAM>(exposed));
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void QtNativeWindow::paintEvent(QPaintEvent* e) {
    const QRect dirty = e->rect().intersected(rect());
    if (m_layered) {
        PaintLayeredFrame(dirty);
    } else {
        // An opaque window is drawn straight into its backing store: no picture of its own to
        // fill and copy, which at a maximised size costs more than the drawing.
        PaintFrame(*this, dirty);
    }
    m_paintedOnce = true;
    RunWhenPainted();
}

// A layered window's frame is painted in device pixels (the kit still draws in its own units), so
// that on a scaled screen pictures are scaled smoothly once and text is drawn sharp; its alpha
// gives the window's shape.
void QtNativeWindow::PaintLayeredFrame(const QRect& dirty) {
    const qreal ratio = devicePixelRatioF();
    const kit::SIZE device = kit::DeviceSize({width(), height()}, ratio);
    const QSize deviceSize(device.cx, device.cy);
    if (m_frame.size() != deviceSize || m_frame.devicePixelRatio() != ratio) {
        m_frame = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(ratio);
        m_frame.fill(Qt::transparent);
    }
    PaintFrame(m_frame, dirty);
    {
        QPainter out(this);
        out.setCompositionMode(QPainter::CompositionMode_Source);
        const QRectF source(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio);
        out.drawImage(QRectF(dirty), m_frame, source);
    }
    // The shape follows the picture; only a full repaint can change it.
    if (dirty == rect()) {
        UpdateShape();
    }
}

// Clears the dirty part, then lets the kit draw there.
void QtNativeWindow::PaintFrame(QPaintDevice& target, const QRect& dirty) {
    {
        QPainter clear(&target);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        // A colour-keyed window is see-through wherever nothing is drawn over it.
        clear.fillRect(dirty, m_hasColorKey && !m_layered ? QColor(QRgb(m_colorKey))
                                                          : QColor(Qt::transparent));
    }
    if (m_receiver != nullptr) {
        QtPainter painter(target);
        const kit::RECT rc{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
        painter.PushClip(rc);
        m_receiver->OnNativePaint(painter, rc);
        painter.PopClip();
    }
}

void QtNativeWindow::RunWhenPainted() {
    for (auto& action : std::exchange(m_whenPainted, {})) {
        action();
    }
}

void QtNativeWindow::WhenPainted(std::function<void()> action) {
    if (m_paintedOnce) {
        action();
    } else {
        m_whenPainted.push_back(std::move(action));
    }
}

void QtNativeWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    const kit::LRESULT hit = Send(kit::WM_NCHITTEST, 0, PointParam(global));
    if (hit == kit::HTCAPTION) {
        m_dragOffset = global - pos();
        m_system.BeginMove(m_handle);
        return;
    }
    if (hit >= kit::HTLEFT && hit <= kit::HTBOTTOMRIGHT) {
        m_system.BeginResize(m_handle, static_cast<int>(hit));
        return;
    }
    Send(kit::WM_LBUTTONDOWN, 0, PointParam(e->position().toPoint()));
}

void QtNativeWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    if (m_manualMove) {
        m_manualMove = false;
        return;
    }
    Send(kit::WM_LBUTTONUP, 0, PointParam(e->position().toPoint()));
}

void QtNativeWindow::mouseMoveEvent(QMouseEvent* e) {
    if (m_manualMove && (e->buttons() & Qt::LeftButton) != 0) {
        move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    Send(kit::WM_MOUSEMOVE, 0, PointParam(e->position().toPoint()));
}

void QtNativeWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const kit::LRESULT hit = Send(kit::WM_NCHITTEST, 0, PointParam(e->globalPosition().toPoint()));
    if (hit == kit::HTCAPTION && (m_style & kit::WS_MAXIMIZEBOX) != 0) {
        Send(kit::WM_SYSCOMMAND, isMaximized() ? kit::SC_RESTORE : kit::SC_MAXIMIZE, 0);
        return;
    }
    mousePressEvent(e);
}

void QtNativeWindow::leaveEvent(QEvent* /*e*/) {
    Send(kit::WM_MOUSELEAVE);
}

void QtNativeWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Send(kit::WM_KEYDOWN, kit::VK_RETURN, 0);
        break;
    case Qt::Key_Escape:
        Send(kit::WM_KEYDOWN, kit::VK_ESCAPE, 0);
        break;
    default:
        QWidget::keyPressEvent(e);
        break;
    }
}

void QtNativeWindow::closeEvent(QCloseEvent* e) {
    // The window manager's close (Alt+F4, the close command) is a request the window answers.
    e->ignore();
    m_system.PostMessage(m_handle, kit::WM_SYSCOMMAND, kit::SC_CLOSE, 0);
}

void QtNativeWindow::moveEvent(QMoveEvent* e) {
    Send(kit::WM_MOVE, 0, PointParam(e->pos()));
}

void QtNativeWindow::resizeEvent(QResizeEvent* e) {
    Send(kit::WM_SIZE, SizeKind(*this), kit::MAKELPARAM(e->size().width(), e->size().height()));
    ScheduleKeyedShape();
}

void QtNativeWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        Send(kit::WM_SIZE, SizeKind(*this), kit::MAKELPARAM(width(), height()));
    }
    QWidget::changeEvent(e);
}

} // namespace qtplatform
