/*
 * Keeps native Qt windows behind numbered handles and carries the kit's window calls over to them.
 * Calls that act on a window look it up through Find, so a handle whose window has gone leads to
 * nothing being done. CreateNativeWindow enters a window in the map before its receiver hears of
 * it, and DestroyWindow takes it out just before the last message, so the handlers in between can
 * use the handle. Owners matter twice: owned windows go before their owner and are raised after
 * it. The message loop is Qt's own, ended by a queued exit.
 */
#include "platform/qt/QtWindowSystem.h"

#include "kit/window/HitTest.h"
#include "platform/qt/QtNativeWindow.h"
#include "platform/qt/QtNotificationArea.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <vector>

namespace qtplatform {

QtWindowSystem::QtWindowSystem() = default;

// Windows still in the map are not deleted here: a QPointer does not own what it points to.
QtWindowSystem::~QtWindowSystem() = default;

// Null in three cases: the handle is not in the map, Qt has deleted the widget and so cleared the
// QPointer, or the widget still exists but no longer counts as alive.
QtNativeWindow* QtWindowSystem::Find(kit::HWND window) const {
    const auto it = m_windows.find(window);
    return it == m_windows.end() || it->second == nullptr || !it->second->Alive()
               ? nullptr
               : it->second.data();
}

kit::HWND QtWindowSystem::CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                             const kit::CDuiString& title, kit::UINT style,
                                             kit::UINT /*exStyle*/, const kit::RECT& rc) {
    // Taken before the window is built, as the window carries its own handle. A creation that
    // fails later still uses its number up.
    const kit::HWND handle = kit::HWND::FromId(m_nextHandle++);
    QtNativeWindow* ownerWindow = Find(owner);
    // An owner that is no longer alive is dropped, and the window is then made without one.
    auto* window = new QtNativeWindow(*this, receiver, handle,
                                      ownerWindow != nullptr ? owner : nullptr, style);
    window->setWindowTitle(ToQString(title));
    // Edges in the wrong order give an empty size, not a negative one: left 100 and right 90 make
    // a width of 0.
    window->setGeometry(rc.left, rc.top, std::max(0, rc.right - rc.left),
                        std::max(0, rc.bottom - rc.top));
    if (ownerWindow != nullptr) {
        // Asking for winId() makes Qt create the native window. Without it windowHandle() could
        // still be null on either side, and the transient link needs both.
        window->winId();
        ownerWindow->winId();
        window->windowHandle()->setTransientParent(ownerWindow->windowHandle());
        if ((style & kit::WS_POPUP) != 0) {
            window->SkipTaskbar();
        }
    }
    // In the map before the receiver is told, so that its handlers for creation can already call
    // back with this handle.
    m_windows.emplace(handle, window);
    receiver.OnNativeCreated(handle);
    // Windows are shown by their creators' explicit calls, after they are placed.
    if (window->Send(kit::WM_CREATE) == -1) {
        // The receiver refused with -1: the window goes the usual way, with both destroy messages,
        // and the caller gets a null handle.
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

void QtWindowSystem::DestroyWindow(kit::HWND handle) {
    QtNativeWindow* window = Find(handle);
    if (window == nullptr) {
        return;
    }
    // Owned windows go first, while their owner can still be found by its handle.
    DestroyOwnedWindows(handle);
    window->hide();
    window->Send(kit::WM_DESTROY);
    // WM_DESTROY went out while the handle still worked. From here the receiver is held apart from
    // the window, so that it can get WM_NCDESTROY as its last message after the handle has left
    // the map.
    kit::IWindowReceiver* receiver = window->Detach();
    m_windows.erase(handle);
    receiver->OnNativeMessage(kit::WM_NCDESTROY, 0, 0);
    // Deferred, since this call may come from one of the window's own event handlers, which must
    // return before the object goes.
    window->deleteLater();
}

// Direct ownership only, not windows owned by those. The handles are copied out, so a caller can
// destroy windows while going through the list, although that erases from the map.
std::vector<kit::HWND> QtWindowSystem::OwnedWindows(kit::HWND window) const {
    std::vector<kit::HWND> owned;
    for (const auto& [other, native] : m_windows) {
        if (native != nullptr && native->Owner() == window) {
            owned.push_back(other);
        }
    }
    return owned;
}

bool QtWindowSystem::IsWindow(kit::HWND window) const {
    return Find(window) != nullptr;
}

void QtWindowSystem::ShowWindow(kit::HWND window, int nCmdShow) {
    if (QtNativeWindow* native = Find(window)) {
        native->Show(nCmdShow);
    }
}

// Shown, and either on screen or minimised: a window that another program has unmapped is hidden
// although Qt still counts it as shown.
bool QtWindowSystem::IsVisible(kit::HWND window) const {
    const QtNativeWindow* native = Find(window);
    if (native == nullptr || !native->isVisible()) {
        return false;
    }
    // A minimised window is not exposed, so it is asked about first. Without a native window there
    // is no exposure to ask for, and Qt's own answer stands.
    return native->isMinimized() || native->windowHandle() == nullptr ||
           native->windowHandle()->isExposed();
}

bool QtWindowSystem::IsIconic(kit::HWND window) const {
    const QtNativeWindow* native = Find(window);
    return native != nullptr && native->isMinimized();
}

bool QtWindowSystem::IsZoomed(kit::HWND window) const {
    const QtNativeWindow* native = Find(window);
    return native != nullptr && native->isMaximized();
}

void QtWindowSystem::SetFullscreen(kit::HWND window, bool fullscreen) {
    if (QtNativeWindow* native = Find(window)) {
        native->SetFullscreen(fullscreen);
    }
}

bool QtWindowSystem::IsFullscreen(kit::HWND window) const {
    const QtNativeWindow* native = Find(window);
    return native != nullptr && native->isFullScreen();
}

kit::RECT QtWindowSystem::GetWindowRect(kit::HWND window) const {
    const QtNativeWindow* native = Find(window);
    if (native == nullptr) {
        return {};
    }
    const QRect g = native->geometry();
    // Right and bottom lie one past the last pixel: x 10 and width 100 give 110, where
    // QRect::right() would give 109.
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void QtWindowSystem::SetWindowPos(kit::HWND window, int x, int y, int cx, int cy, bool raise,
                                  bool show) {
    QtNativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    // A negative width or height is reported to Place by a flag of its own, since the rectangle
    // then holds no usable size.
    native->Place(QRect(x, y, cx, cy), cx < 0 || cy < 0, show);
    if (raise) {
        native->raise();
        native->activateWindow();
        // Raising the owner puts it above its owned windows too, so they have to follow.
        RaiseOwned(window);
    }
}

void QtWindowSystem::RaiseOwned(kit::HWND window) {
    for (const auto& [handle, native] : m_windows) {
        // Each window is raised before those it owns, so a chain ends with the innermost on top. A
        // hidden window is passed over together with all that it owns.
        if (native != nullptr && native->Owner() == window && native->isVisible()) {
            native->raise();
            RaiseOwned(handle);
        }
    }
}

kit::RECT QtWindowSystem::GetWorkArea(kit::HWND window) const {
    const QtNativeWindow* native = Find(window);
    // Without a live window the primary screen answers, so a place can be worked out before a
    // window exists. With no screen at all the result is an empty rectangle.
    QScreen* screen = native != nullptr ? native->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect a = screen->availableGeometry();
    return {a.x(), a.y(), a.x() + a.width(), a.y() + a.height()};
}

void QtWindowSystem::SetWindowText(kit::HWND window, const kit::CDuiString& text) {
    if (QtNativeWindow* native = Find(window)) {
        native->setWindowTitle(ToQString(text));
    }
}

void QtWindowSystem::SetIcon(kit::HWND window, std::span<const std::uint8_t> picture) {
    QtNativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    QPixmap pixmap;
    // Data that does not decode leaves the present icon as it is.
    if (pixmap.loadFromData(picture.data(), static_cast<uint>(picture.size()))) {
        native->setWindowIcon(QIcon(pixmap));
    }
}

void QtWindowSystem::SetLayered(kit::HWND window, bool layered) {
    if (QtNativeWindow* native = Find(window)) {
        native->SetLayered(layered);
    }
}

void QtWindowSystem::SetColorKey(kit::HWND window, std::uint32_t rgb) {
    if (QtNativeWindow* native = Find(window)) {
        native->SetColorKey(rgb);
    }
}

void QtWindowSystem::SetRegion(kit::HWND window, const std::vector<kit::RECT>& bands) {
    if (QtNativeWindow* native = Find(window)) {
        native->SetCorners(bands);
    }
}

void QtWindowSystem::Invalidate(kit::HWND window, const kit::RECT& rc) {
    if (QtNativeWindow* native = Find(window)) {
        native->update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    }
}

void QtWindowSystem::SetCursor(kit::HWND window, kit::Cursor cursor) {
    QtNativeWindow* native = Find(window);
    if (native == nullptr) {
        return;
    }
    const Qt::CursorShape shape =
        cursor == kit::Cursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Set only on a change, so repeated calls with the same cursor cost no more than the
    // comparison.
    if (native->cursor().shape() != shape) {
        native->setCursor(shape);
    }
}

void QtWindowSystem::SetFocus(kit::HWND window) {
    // A hidden window is left alone: it is neither activated nor given the focus for later.
    if (QtNativeWindow* native = Find(window); native != nullptr && native->isVisible()) {
        native->activateWindow();
        native->setFocus(Qt::ActiveWindowFocusReason); // its page, through the focus proxy
    }
}

void QtWindowSystem::BeginMove(kit::HWND window) {
    if (QtNativeWindow* native = Find(window)) {
        native->BeginMove();
    }
}

void QtWindowSystem::BeginResize(kit::HWND window, int hitTest) {
    QtNativeWindow* native = Find(window);
    if (native == nullptr || native->windowHandle() == nullptr) {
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
    // The bottom right corner has no case of its own and comes here, as does any other hit code.
    default:
        edges = Qt::BottomEdge | Qt::RightEdge;
        break;
    }
    // The window system runs the resize from here on, so the call returns before the size has
    // changed.
    native->windowHandle()->startSystemResize(edges);
}

bool QtWindowSystem::FramePainted() const {
    bool any = false;
    for (const auto& [handle, native] : m_windows) {
        if (native != nullptr && native->isVisible()) {
            if (!native->PaintedOnce()) {
                return false;
            }
            any = true;
        }
    }
    // False when no window is shown, so that nothing on screen does not pass for a painted frame.
    return any;
}

kit::POINT QtWindowSystem::GetCursorPos() const {
    const QPoint at = QCursor::pos();
    return {at.x(), at.y()};
}

void QtWindowSystem::TrackPopupMenu(const kit::MenuResource& menu, int x, int y, kit::HWND owner) {
    QtNativeWindow* native = Find(owner);
    if (native == nullptr) {
        return;
    }
    // Goes once hidden, after a chosen item has been posted; with its owner at the latest.
    QMenu* popup = MakeCommandMenu(*this, menu, owner).release();
    // setParent() without flags would clear the window flags and make the menu an ordinary child
    // widget, so its own are handed back.
    popup->setParent(native, popup->windowFlags());
    QObject::connect(popup, &QMenu::aboutToHide, popup, &QObject::deleteLater);
    // Returns at once, unlike exec(), so the choice arrives after this call has ended.
    popup->popup(QPoint(x, y));
}

void QtWindowSystem::PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                                 kit::LPARAM lParam) {
    // The window is looked up at the time of posting; for a dead handle the message is dropped.
    if (QtNativeWindow* native = Find(window)) {
        PostKitMessage(*native, uMsg, wParam, lParam);
    }
}

int QtWindowSystem::RunMessageLoop() {
    // Blocks until the application exits and returns the code given to PostQuitMessage.
    return QApplication::exec();
}

// Queueing also lets a quit posted before the loop runs take effect, as a direct exit() would do
// nothing then.
void QtWindowSystem::PostQuitMessage(int exitCode) {
    // Queued, so that what is already in the queue is handled first.
    QMetaObject::invokeMethod(
        qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

} // namespace qtplatform
