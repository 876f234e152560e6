#include "platform/qt/QtWindowSystem.h"

#include "kit/window/HitTest.h"
#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtPainter.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <utility>
#include <vector>

namespace {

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

kit::LPARAM PointParam(const QPoint& p) {
    return kit::MAKELPARAM(p.x(), p.y());
}

kit::WPARAM SizeKind(const QWidget& widget) {
    if (widget.isMinimized()) {
        return kit::SIZE_MINIMIZED;
    }
    return widget.isMaximized() ? kit::SIZE_MAXIMIZED : kit::SIZE_RESTORED;
}

// Sends what is queued for the X server now. Qt does not flush its X connection after a shape
// change, and with no X events coming in (a still page) the new shape could wait indefinitely.
void FlushDisplay() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) {
            xcb_flush(connection);
        }
    }
}

// The pixels of the frame that keep is true for, as a region.
template <class Keep> QRegion RegionWhere(const QImage& frame, Keep keep) {
    QImage mask(frame.size(), QImage::Format_MonoLSB);
    // Bit 1 is a bitmap's "set" colour, which a region takes in.
    mask.setColorCount(2);
    mask.setColor(0, QColor(Qt::white).rgb());
    mask.setColor(1, QColor(Qt::black).rgb());
    mask.fill(0);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        uchar* bits = mask.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            if (keep(row[x])) {
                bits[x >> 3] |= static_cast<uchar>(1u << (x & 7));
            }
        }
    }
    return QRegion(QBitmap::fromImage(mask));
}

// A per-pixel-alpha window shows, and takes the mouse, where alpha is not 0.
QRegion AlphaRegion(const QImage& frame) {
    return RegionWhere(frame, [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
}

// A colour-keyed window shows, and takes the mouse, where it is not the key colour.
QRegion KeyedRegion(const QImage& frame, std::uint32_t rgb) {
    return RegionWhere(frame, [rgb](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != rgb; });
}

} // namespace

namespace kit {

NativeWindow::NativeWindow(qtplatform::QtWindowSystem& owningSystem,
                           IWindowReceiver& windowReceiver, HWND ownerWindow, UINT windowStyle)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), system(owningSystem),
      receiver(&windowReceiver), owner(ownerWindow), style(windowStyle) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

LRESULT NativeWindow::Send(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return receiver != nullptr ? receiver->OnNativeMessage(uMsg, wParam, lParam) : 0;
}

void NativeWindow::UpdateShape() {
    const bool shaped = layered || hasColorKey;
    QRegion shape;
    if (layered && !frame.isNull()) {
        shape = AlphaRegion(frame);
    } else if (hasColorKey && isVisible() && !size().isEmpty()) {
        shape = KeyedRegion(grab().toImage().convertToFormat(QImage::Format_ARGB32), colorKey);
        // An empty mask would mean no mask at all: a window that is all key colour keeps a
        // single pixel.
        if (shape.isEmpty()) {
            shape = QRegion(0, 0, 1, 1);
        }
    }
    if (!corners.isEmpty()) {
        shape = shape.isEmpty() && !shaped ? corners : shape.intersected(corners);
    }
    // Applied again after each show: a window's shape does not always survive its mapping.
    if (!shapeApplied || shape != appliedShape) {
        if (!shapeApplied) {
            clearMask(); // a new native window does not have the old mask, whatever the widget
                         // thinks
        }
        if (shape.isEmpty() && !shaped) {
            clearMask();
        } else {
            setMask(shape);
        }
        shapeApplied = true;
        appliedShape = shape;
    } else if (hasColorKey && !layered && windowHandle() != nullptr) {
        // The native window may have been replaced behind the widget's back (a web view joining
        // it does that): its shape is restated on every check.
        windowHandle()->setMask(shape);
    }
    FlushDisplay();
}

void NativeWindow::ScheduleKeyedShape(std::chrono::milliseconds delay) {
    if (!hasColorKey) {
        return;
    }
    if (keyedShapeTimer == nullptr) {
        keyedShapeTimer = new QTimer(this);
        keyedShapeTimer->setInterval(500);
        QObject::connect(keyedShapeTimer, &QTimer::timeout, this, [this] {
            if (receiver != nullptr && isVisible()) {
                UpdateShape();
            }
        });
        keyedShapeTimer->start();
    }
    if (keyedShapeSoon == nullptr) {
        keyedShapeSoon = new QTimer(this);
        keyedShapeSoon->setSingleShot(true);
        QObject::connect(keyedShapeSoon, &QTimer::timeout, this, [this] {
            if (receiver != nullptr) {
                UpdateShape();
            }
        });
    }
    if (!keyedShapeSoon->isActive() || keyedShapeSoon->remainingTimeAsDuration() > delay) {
        keyedShapeSoon->start(delay);
    }
}

bool NativeWindow::event(QEvent* e) {
    // The window manager stacks a window when it maps or activates it: put owned windows back on
    // top.
    // A new native window (shown, or recreated when a web view joins) needs its shape again.
    if (e->type() == QEvent::Show || e->type() == QEvent::WinIdChange) {
        shapeApplied = false;
        ScheduleKeyedShape();
        if (layered) {
            update();
        }
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
        QPointer<NativeWindow> self(this);
        for (const int delay : {0, 100}) {
            QTimer::singleShot(delay, this, [self] {
                if (self != nullptr && self->receiver != nullptr) {
                    self->system.RaiseOwned(self);
                }
            });
        }
    }
    if (e->type() == KitMessageEvent::Kind()) {
        const auto* message = static_cast<KitMessageEvent*>(e);
        Send(message->uMsg, message->wParam, message->lParam);
        return true;
    }
    return QWidget::event(e);
}

void NativeWindow::paintEvent(QPaintEvent* e) {
    if (frame.size() != size()) {
        frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
    }
    const QRect dirty = e->rect().intersected(rect());
    {
        QPainter clear(&frame);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        // A colour-keyed window is see-through wherever nothing is drawn over it.
        clear.fillRect(dirty,
                       hasColorKey && !layered ? QColor(QRgb(colorKey)) : QColor(Qt::transparent));
    }
    if (receiver != nullptr) {
        qtplatform::QtPainter painter(frame);
        const RECT rc{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
        painter.PushClip(rc);
        receiver->OnNativePaint(painter, rc);
        painter.PopClip();
    }
    QPainter out(this);
    out.setCompositionMode(QPainter::CompositionMode_Source);
    out.drawImage(dirty, frame, dirty);
    // The shape follows the picture; only a full repaint can change it.
    if (layered && dirty == rect()) {
        UpdateShape();
    }
    paintedOnce = true;
}

void NativeWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    const LRESULT hit = Send(WM_NCHITTEST, 0, PointParam(global));
    if (hit == HTCAPTION) {
        dragOffset = global - pos();
        system.BeginMove(this);
        return;
    }
    if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        system.BeginResize(this, static_cast<int>(hit));
        return;
    }
    Send(WM_LBUTTONDOWN, 0, PointParam(e->position().toPoint()));
}

void NativeWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    if (manualMove) {
        manualMove = false;
        return;
    }
    Send(WM_LBUTTONUP, 0, PointParam(e->position().toPoint()));
}

void NativeWindow::mouseMoveEvent(QMouseEvent* e) {
    if (manualMove && (e->buttons() & Qt::LeftButton) != 0) {
        move(e->globalPosition().toPoint() - dragOffset);
        return;
    }
    Send(WM_MOUSEMOVE, 0, PointParam(e->position().toPoint()));
}

void NativeWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const LRESULT hit = Send(WM_NCHITTEST, 0, PointParam(e->globalPosition().toPoint()));
    if (hit == HTCAPTION && (style & WS_MAXIMIZEBOX) != 0) {
        Send(WM_SYSCOMMAND, isMaximized() ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    mousePressEvent(e);
}

void NativeWindow::leaveEvent(QEvent* /*e*/) {
    Send(WM_MOUSELEAVE);
}

void NativeWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Send(WM_KEYDOWN, VK_RETURN, 0);
        break;
    case Qt::Key_Escape:
        Send(WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    default:
        QWidget::keyPressEvent(e);
        break;
    }
}

void NativeWindow::closeEvent(QCloseEvent* e) {
    // The window manager's close (Alt+F4, the close command) is a request the window answers.
    e->ignore();
    system.PostMessage(this, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void NativeWindow::moveEvent(QMoveEvent* e) {
    Send(WM_MOVE, 0, PointParam(e->pos()));
}

void NativeWindow::resizeEvent(QResizeEvent* e) {
    Send(WM_SIZE, SizeKind(*this), kit::MAKELPARAM(e->size().width(), e->size().height()));
    ScheduleKeyedShape();
}

void NativeWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        Send(WM_SIZE, SizeKind(*this), kit::MAKELPARAM(width(), height()));
    }
    QWidget::changeEvent(e);
}

} // namespace kit

namespace qtplatform {

using kit::HWND;

kit::HWND QtWindowSystem::CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                             const kit::CDuiString& title, kit::UINT style,
                                             kit::UINT /*exStyle*/, const kit::RECT& rc) {
    auto* window = new kit::NativeWindow(*this, receiver, IsWindow(owner) ? owner : nullptr, style);
    window->setWindowTitle(ToQString(title));
    window->setGeometry(rc.left, rc.top, std::max(0, rc.right - rc.left),
                        std::max(0, rc.bottom - rc.top));
    if (window->owner != nullptr) {
        window->winId();
        window->owner->winId();
        window->windowHandle()->setTransientParent(window->owner->windowHandle());
    }
    m_windows.insert(window);
    receiver.OnNativeCreated(window);
    // Windows are shown by their creators' explicit calls, after they are placed.
    if (window->Send(kit::WM_CREATE) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

void QtWindowSystem::DestroyWindow(kit::HWND window) {
    if (!IsWindow(window) || window->receiver == nullptr) {
        return;
    }
    // Owned windows go first, as the owner's destruction takes them with it.
    std::vector<kit::HWND> owned;
    for (kit::HWND other : m_windows) {
        if (other->owner == window) {
            owned.push_back(other);
        }
    }
    for (kit::HWND other : owned) {
        DestroyWindow(other);
    }
    window->hide();
    window->Send(kit::WM_DESTROY);
    kit::IWindowReceiver* receiver = window->receiver;
    window->receiver = nullptr;
    m_windows.erase(window);
    receiver->OnNativeMessage(kit::WM_NCDESTROY, 0, 0);
    window->deleteLater();
}

bool QtWindowSystem::IsWindow(kit::HWND window) const {
    return window != nullptr && m_windows.count(window) != 0;
}

void QtWindowSystem::ShowWindow(kit::HWND window, int nCmdShow) {
    if (!IsWindow(window)) {
        return;
    }
    // A window of no size has nothing to show; it appears once it gets a size.
    if (nCmdShow != kit::SW_HIDE && window->size().isEmpty()) {
        window->wantsShown = true;
        return;
    }
    window->wantsShown = nCmdShow != kit::SW_HIDE && window->wantsShown;
    switch (nCmdShow) {
    case kit::SW_HIDE:
        window->hide();
        break;
    case kit::SW_SHOWMINIMIZED:
    case kit::SW_MINIMIZE:
        window->showMinimized();
        break;
    case kit::SW_SHOWMAXIMIZED:
        if (!window->isVisible()) {
            // Window managers honour maximising once a window is mapped, not in its first map:
            // it is mapped at the work area's size already, so its first frame is the whole
            // one, and it comes back to where it was when restored.
            window->restoredGeometry = window->geometry();
            if (window->screen() != nullptr) {
                window->setGeometry(window->screen()->availableGeometry());
            }
            window->show();
            QPointer<kit::NativeWindow> later(window);
            QTimer::singleShot(0, window, [later] {
                if (later != nullptr && later->receiver != nullptr) {
                    later->showMaximized();
                }
            });
        } else {
            window->showMaximized();
        }
        break;
    case kit::SW_SHOWNORMAL:
    case kit::SW_RESTORE:
        window->showNormal();
        if (window->restoredGeometry.isValid() && !window->isMinimized()) {
            window->setGeometry(std::exchange(window->restoredGeometry, QRect()));
        }
        window->raise();
        window->activateWindow();
        RaiseOwned(window);
        break;
    case kit::SW_SHOWNOACTIVATE:
    case kit::SW_SHOWNA:
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default:
        if (window->isVisible() && !IsVisible(window)) {
            // Unmapped by someone else: Qt maps it again only from hidden.
            window->hide();
        }
        window->show();
        break;
    }
    window->ScheduleKeyedShape();
}

// Shown, and either on screen or minimised: a window that another program has unmapped is hidden
// although Qt still counts it as shown.
bool QtWindowSystem::IsVisible(kit::HWND window) const {
    if (!IsWindow(window) || !window->isVisible()) {
        return false;
    }
    return window->isMinimized() || window->windowHandle() == nullptr ||
           window->windowHandle()->isExposed();
}

bool QtWindowSystem::IsIconic(kit::HWND window) const {
    return IsWindow(window) && window->isMinimized();
}

bool QtWindowSystem::IsZoomed(kit::HWND window) const {
    return IsWindow(window) && window->isMaximized();
}

kit::RECT QtWindowSystem::GetWindowRect(kit::HWND window) const {
    if (!IsWindow(window)) {
        return {};
    }
    const QRect g = window->geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void QtWindowSystem::SetWindowPos(kit::HWND window, int x, int y, int cx, int cy, bool raise,
                                  bool show) {
    if (!IsWindow(window)) {
        return;
    }
    if (cx >= 0 && cy >= 0) {
        window->setGeometry(x, y, cx, cy);
    } else {
        window->move(x, y);
    }
    if ((show || window->wantsShown) && !window->size().isEmpty()) {
        window->wantsShown = false;
        window->show();
    }
    if (raise) {
        window->raise();
        window->activateWindow();
        RaiseOwned(window);
    }
}

void QtWindowSystem::RaiseOwned(kit::HWND window) {
    for (kit::HWND other : m_windows) {
        if (other->owner == window && other->isVisible()) {
            other->raise();
            RaiseOwned(other);
        }
    }
}

kit::RECT QtWindowSystem::GetWorkArea(kit::HWND window) const {
    QScreen* screen = IsWindow(window) ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect a = screen->availableGeometry();
    return {a.x(), a.y(), a.x() + a.width(), a.y() + a.height()};
}

void QtWindowSystem::SetWindowText(kit::HWND window, const kit::CDuiString& text) {
    if (IsWindow(window)) {
        window->setWindowTitle(ToQString(text));
    }
}

void QtWindowSystem::SetIcon(kit::HWND window, std::span<const std::uint8_t> picture) {
    if (!IsWindow(window)) {
        return;
    }
    QPixmap pixmap;
    if (pixmap.loadFromData(picture.data(), static_cast<uint>(picture.size()))) {
        window->setWindowIcon(QIcon(pixmap));
    }
}

void QtWindowSystem::SetLayered(kit::HWND window, bool layered) {
    if (!IsWindow(window)) {
        return;
    }
    window->layered = layered;
    window->setAttribute(Qt::WA_TranslucentBackground, layered);
}

void QtWindowSystem::SetColorKey(kit::HWND window, std::uint32_t rgb) {
    if (IsWindow(window)) {
        window->hasColorKey = true;
        window->colorKey = rgb & 0xFFFFFF;
        window->ScheduleKeyedShape();
    }
}

void QtWindowSystem::SetRegion(kit::HWND window, const std::vector<kit::RECT>& bands) {
    if (!IsWindow(window)) {
        return;
    }
    QRegion region;
    for (const auto& band : bands) {
        region += QRect(band.left, band.top, band.right - band.left, band.bottom - band.top);
    }
    window->corners = region;
    window->UpdateShape();
}

void QtWindowSystem::Invalidate(kit::HWND window, const kit::RECT& rc) {
    if (IsWindow(window)) {
        window->update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    }
}

void QtWindowSystem::SetCursor(kit::HWND window, kit::Cursor cursor) {
    if (!IsWindow(window)) {
        return;
    }
    const Qt::CursorShape shape =
        cursor == kit::Cursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (window->cursor().shape() != shape) {
        window->setCursor(shape);
    }
}

void QtWindowSystem::BeginMove(kit::HWND window) {
    if (!IsWindow(window) || window->isMaximized()) {
        return;
    }
    // Without a window manager that moves windows, the window follows the pointer itself.
    if (window->windowHandle() == nullptr || !window->windowHandle()->startSystemMove()) {
        window->manualMove = true;
    }
}

void QtWindowSystem::BeginResize(kit::HWND window, int hitTest) {
    if (!IsWindow(window) || window->windowHandle() == nullptr) {
        return;
    }
    Qt::Edges edges;
    switch (hitTest) {
    case kit::HTLEFT:
        edges = Qt::LeftEdge;
        break;
    case kit::HTRIGHT:
        edges = Qt::RightEdge;
        break;
    case kit::HTTOP:
        edges = Qt::TopEdge;
        break;
    case kit::HTBOTTOM:
        edges = Qt::BottomEdge;
        break;
    case kit::HTTOPLEFT:
        edges = Qt::TopEdge | Qt::LeftEdge;
        break;
    case kit::HTTOPRIGHT:
        edges = Qt::TopEdge | Qt::RightEdge;
        break;
    case kit::HTBOTTOMLEFT:
        edges = Qt::BottomEdge | Qt::LeftEdge;
        break;
    default:
        edges = Qt::BottomEdge | Qt::RightEdge;
        break;
    }
    window->windowHandle()->startSystemResize(edges);
}

bool QtWindowSystem::FramePainted() const {
    bool any = false;
    for (kit::HWND window : m_windows) {
        if (window->isVisible()) {
            if (!window->paintedOnce) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

kit::POINT QtWindowSystem::GetCursorPos() const {
    const QPoint at = QCursor::pos();
    return {at.x(), at.y()};
}

void QtWindowSystem::TrackPopupMenu(const kit::MenuResource& menu, int x, int y, kit::HWND owner) {
    if (!IsWindow(owner)) {
        return;
    }
    // Goes once hidden, after a chosen item has been posted; with its owner at the latest.
    QMenu* popup = MakeCommandMenu(*this, menu, owner).release();
    popup->setParent(owner, popup->windowFlags());
    QObject::connect(popup, &QMenu::aboutToHide, popup, &QObject::deleteLater);
    popup->popup(QPoint(x, y));
}

void QtWindowSystem::PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                                 kit::LPARAM lParam) {
    if (IsWindow(window)) {
        QCoreApplication::postEvent(window, new KitMessageEvent(uMsg, wParam, lParam));
    }
}

int QtWindowSystem::RunMessageLoop() {
    return QApplication::exec();
}

void QtWindowSystem::PostQuitMessage(int exitCode) {
    // Queued, so that what is already in the queue is handled first.
    QMetaObject::invokeMethod(
        qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

} // namespace qtplatform
