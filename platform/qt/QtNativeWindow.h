// The backend's window behind a kit handle: a frameless top-level widget that paints the kit's
// frames, takes its shape from them, and reports input to the kit as window messages.
#pragma once

#include "kit/platform/WindowSystem.h"

#include "kit/window/WindowShape.h"
#include <QImage>

#include <QRegion>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

class QTimer;

namespace qtplatform {

class QtWindowSystem;

class QtNativeWindow final : public QWidget {
public:
    // How long a colour-keyed window waits for web views to paint before its shape is taken
    // again, unless a sooner time is asked for.
    static constexpr std::chrono::milliseconds kKeyedShapeSettle{50};
    // How often a shown colour-keyed window takes its shape again from what its web views show.
    static constexpr std::chrono::milliseconds kKeyedShapeInterval{500};

    QtNativeWindow(QtWindowSystem& system, kit::IWindowReceiver& receiver, kit::HWND handle,
                   kit::HWND owner, kit::UINT style);

    kit::HWND Handle() const { return m_handle; }
    kit::HWND Owner() const { return m_owner; }
    // False once the window is destroyed: its receiver hears nothing more.
    bool Alive() const { return m_receiver != nullptr; }
    // Ends the window's messages and hands back who received them.
    kit::IWindowReceiver* Detach();
    kit::LRESULT Send(kit::UINT uMsg, kit::WPARAM wParam = 0, kit::LPARAM lParam = 0);
    bool PaintedOnce() const { return m_paintedOnce; }
    // Runs action once the window has painted its first frame: now when it has.
    void WhenPainted(std::function<void()> action);

    // Shows as asked (a ShowWindow command). A window of no size shows once it gets one.
    void Show(int nCmdShow);
    // Leaving fullscreen shows the window maximised, or minimised still when it is.
    void SetFullscreen(bool on);
    // Keeps a window that has never painted from painting for at most longest, or until
    // released: its first frame would hold the thread that its page's first request also needs.
    void HoldFirstFrame(std::chrono::milliseconds longest);
    void ReleaseFirstFrame();
    // Moves and sizes it; shows it when asked, or when a show waited for a size.
    void Place(const QRect& geometry, bool keepSize, bool show);

    // Shaping: per-pixel alpha, a colour key, a corner region.
    void SetLayered(bool layered);
    void SetColorKey(std::uint32_t rgb);
    void SetCorners(std::vector<kit::RECT> corners);
    // A colour-keyed window's content includes web views that paint on their own: its shape is
    // taken again from what shows after the delay, and regularly while it is visible. Requests
    // close together share one update, at the soonest time asked for.
    void ScheduleKeyedShape(std::chrono::milliseconds delay = kKeyedShapeSettle);

    // The user drags the window; without a window manager that moves it, it follows the pointer.
    void BeginMove();

    // Keeps the window off taskbars and pagers, as an owned popup is: it goes with its owner.
    void SkipTaskbar() { m_skipTaskbar = true; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void PaintLayeredFrame(const QRect& dirty);
    void PaintFrame(QPaintDevice& target, const QRect& dirty);
    void RunWhenPainted();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateShape();
    void ApplyShape(const kit::WindowShape& shape);
    void ShowMaximized();
    void ShowNormal();
    // Restates what makes an owned window its owner's: transient for it, off taskbars and
    // pagers. A native window that Qt makes anew (a web view joining it does that) has neither.
    void StateOwnership();

    QtWindowSystem& m_system;
    kit::IWindowReceiver* m_receiver; // null once the window is destroyed
    kit::HWND m_handle;
    kit::HWND m_owner;
    kit::UINT m_style;

    bool m_layered = false;
    bool m_hasColorKey = false;
    std::uint32_t m_colorKey = 0;
    std::vector<kit::RECT> m_corners; // empty: no corner region
    kit::WindowShape m_appliedShape;
    bool m_shapeApplied = false;
    QTimer* m_keyedShapeTimer = nullptr; // owned as a child
    QTimer* m_keyedShapeSoon = nullptr;  // owned as a child

    QImage m_frame; // a layered window's picture, whose alpha is its shape
    bool m_paintedOnce = false;
    std::vector<std::function<void()>> m_whenPainted;
    QPoint m_dragOffset;
    bool m_manualMove = false;
    bool m_skipTaskbar = false;
    bool m_exposed = false;    // mapped on the screen, as the window system last said
    bool m_wantsShown = false; // asked to show while it had no size
    bool m_holdingFrame = false;
    QRect m_restoredGeometry; // where a window first shown maximised goes when restored
};

// Queues a window message for the window, delivered from the event loop.
void PostKitMessage(QtNativeWindow& window, kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam);

} // namespace qtplatform
