// A native window and its message handler: the base of every window of the kit.
#pragma once

#include "kit/platform/WindowSystem.h"

namespace kit {

class CWindowWnd : public IWindowReceiver {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }

    // Creates the native window; the window's WM_CREATE runs inside. Null when none was made.
    HWND Create(HWND hwndParent, const CDuiString& pstrName, UINT dwStyle, UINT dwExStyle,
                int x = 0, int y = 0, int cx = 0, int cy = 0);
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Posts WM_CLOSE with the given code.
    void Close(UINT nRet = IDOK);
    // Centres the window on the work area of the nearest monitor.
    void CenterWindow();
    void SetIcon(UINT nRes);
    // Resizes the window so that its client area gets this size; -1 keeps a dimension.
    void ResizeClient(int cx = -1, int cy = -1);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    UINT GetStyle() const { return m_dwStyle; }
    void SetStyle(UINT style) { m_dwStyle = style; }
    UINT GetExStyle() const { return m_dwExStyle; }
    void SetExStyle(UINT style) { m_dwExStyle = style; }

    // IWindowReceiver
    void OnNativeCreated(HWND window) override { m_hWnd = window; }
    LRESULT OnNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnNativePaint(IPainter& painter, const RECT& rcPaint) override;

protected:
    virtual CDuiString GetWindowClassName() const = 0;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Called after the window's last message; the object may delete itself here.
    virtual void OnFinalMessage(HWND hWnd);
    virtual void Paint(IPainter& /*painter*/, const RECT& /*rcPaint*/) {}

    HWND m_hWnd = nullptr;
    UINT m_dwStyle = 0;
    UINT m_dwExStyle = 0;
};

// What the system does with a message nobody handled.
LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
bool DestroyWindow(HWND hWnd);
bool IsWindow(HWND hWnd);

} // namespace kit
