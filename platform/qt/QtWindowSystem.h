// Native windows on Qt: frameless top-level widgets that paint the kit's frames and report
// input to the kit as window messages.
#pragma once

#include "kit/platform/WindowSystem.h"

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <set>

namespace qtplatform {
class QtWindowSystem;
} // namespace qtplatform

namespace kit {

// The backend's window behind a kit HWND.
struct NativeWindow final : public QWidget {
    NativeWindow(qtplatform::QtWindowSystem& system, IWindowReceiver& receiver, HWND owner,
                 UINT style);

    qtplatform::QtWindowSystem& system;
    IWindowReceiver* receiver; // null once the window is destroyed
    HWND owner;
    UINT style;
    bool layered = false;
    bool hasColorKey = false;
    std::uint32_t colorKey = 0;
    QRegion corners; // empty: no corner region
    QRegion appliedShape;
    bool shapeApplied = false;
    QImage frame;
    QPoint dragOffset;
    bool manualMove = false;
    bool wantsShown = false; // asked to show while it had no size
    QRect restoredGeometry;  // where a window first shown maximised goes when restored
    bool paintedOnce = false;

    LRESULT Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void UpdateShape();
    // A colour-keyed window's content includes web views that paint on their own: its shape is
    // taken again from what shows after the delay, and twice a second while it is visible.
    // Requests close together share one update, at the soonest time asked for.
    void ScheduleKeyedShape(std::chrono::milliseconds delay = std::chrono::milliseconds(50));
    QTimer* keyedShapeTimer = nullptr;
    QTimer* keyedShapeSoon = nullptr;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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
};

} // namespace kit

namespace qtplatform {

class QtWindowSystem final : public kit::IWindowSystem {
public:
    kit::HWND CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                 const kit::CDuiString& title, kit::UINT style, kit::UINT exStyle,
                                 const kit::RECT& rc) override;
    void DestroyWindow(kit::HWND window) override;
    bool IsWindow(kit::HWND window) const override;
    void ShowWindow(kit::HWND window, int nCmdShow) override;
    bool IsVisible(kit::HWND window) const override;
    bool IsIconic(kit::HWND window) const override;
    bool IsZoomed(kit::HWND window) const override;
    kit::RECT GetWindowRect(kit::HWND window) const override;
    void SetWindowPos(kit::HWND window, int x, int y, int cx, int cy, bool raise,
                      bool show) override;
    kit::RECT GetWorkArea(kit::HWND window) const override;
    void SetWindowText(kit::HWND window, const kit::CDuiString& text) override;
    void SetIcon(kit::HWND window, std::span<const std::uint8_t> picture) override;
    void SetLayered(kit::HWND window, bool layered) override;
    void SetColorKey(kit::HWND window, std::uint32_t rgb) override;
    void SetRegion(kit::HWND window, const std::vector<kit::RECT>& bands) override;
    void Invalidate(kit::HWND window, const kit::RECT& rc) override;
    void SetCursor(kit::HWND window, kit::Cursor cursor) override;
    void BeginMove(kit::HWND window) override;
    void BeginResize(kit::HWND window, int hitTest) override;
    kit::POINT GetCursorPos() const override;
    // Whether every shown window has painted its first frame.
    bool FramePainted() const;
    void TrackPopupMenu(const kit::MenuResource& menu, int x, int y, kit::HWND owner) override;
    void PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                     kit::LPARAM lParam) override;
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override;

    // Owned windows stay above their owner, as the login page stays over the login window.
    void RaiseOwned(kit::HWND window);

private:
    std::set<kit::HWND> m_windows;
};

} // namespace qtplatform
