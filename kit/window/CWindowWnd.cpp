#include "kit/window/CWindowWnd.h"

#include "kit/core/CPaintManagerUI.h"

#include <algorithm>

namespace kit {

CWindowWnd::~CWindowWnd() {
    // An object that goes while its window lives takes the window with it.
    if (m_hWnd != nullptr && GetWindowSystem() != nullptr) {
        const HWND window = m_hWnd;
        m_hWnd = nullptr;
        GetWindowSystem()->DestroyWindow(window);
    }
}

HWND CWindowWnd::Create(HWND hwndParent, const CDuiString& pstrName, UINT dwStyle, UINT dwExStyle,
                        int x, int y, int cx, int cy) {
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr) {
        return nullptr;
    }
    m_dwStyle = dwStyle;
    m_dwExStyle = dwExStyle;
    // The handle arrives before WM_CREATE; a window refused or destroyed in creation leaves none.
    const HWND window = system->CreateNativeWindow(*this, hwndParent, pstrName, dwStyle, dwExStyle,
                                                   {x, y, x + cx, y + cy});
    if (window == nullptr) {
        return nullptr;
    }
    return m_hWnd;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (m_hWnd != nullptr) {
        GetWindowSystem()->ShowWindow(
            m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
    }
}

void CWindowWnd::Close(UINT nRet) {
    if (m_hWnd != nullptr) {
        PostMessage(WM_CLOSE, nRet, 0);
    }
}

void CWindowWnd::CenterWindow() {
    if (m_hWnd == nullptr) {
        return;
    }
    IWindowSystem* system = GetWindowSystem();
    const RECT window = system->GetWindowRect(m_hWnd);
    const RECT area = system->GetWorkArea(m_hWnd);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    // Keep the top-left corner on the work area when the window is larger than it.
    x = std::max(x, static_cast<int>(area.left));
    y = std::max(y, static_cast<int>(area.top));
    system->SetWindowPos(m_hWnd, x, y, -1, -1, false, false);
}

void CWindowWnd::SetIcon(UINT nRes) {
    const ResourceModule* module = CPaintManagerUI::GetResourceDll();
    if (m_hWnd == nullptr || module == nullptr) {
        return;
    }
    if (const auto icon = module->Find(RT_ICON, static_cast<int>(nRes))) {
        GetWindowSystem()->SetIcon(m_hWnd, *icon);
    }
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    if (m_hWnd == nullptr) {
        return;
    }
    IWindowSystem* system = GetWindowSystem();
    const RECT rc = system->GetWindowRect(m_hWnd);
    if (cx < 0) {
        cx = rc.right - rc.left;
    }
    if (cy < 0) {
        cy = rc.bottom - rc.top;
    }
    system->SetWindowPos(m_hWnd, rc.left, rc.top, cx, cy, false, false);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == nullptr) {
        return 0;
    }
    return OnNativeMessage(uMsg, wParam, lParam);
}

void CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd != nullptr) {
        GetWindowSystem()->PostMessage(m_hWnd, uMsg, wParam, lParam);
    }
}

LRESULT CWindowWnd::OnNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCDESTROY) {
        const HWND window = m_hWnd;
        const LRESULT result = HandleMessage(uMsg, wParam, lParam);
        m_hWnd = nullptr;
        OnFinalMessage(window); // may delete this object
        return result;
    }
    return HandleMessage(uMsg, wParam, lParam);
}

void CWindowWnd::OnNativePaint(IPainter& painter, const RECT& rcPaint) {
    Paint(painter, rcPaint);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    IWindowSystem* system = GetWindowSystem();
    if (system == nullptr || hWnd == nullptr) {
        return 0;
    }
    return system->DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) {
    if (GetWindowSystem() != nullptr) {
        GetWindowSystem()->PostQuitMessage(nExitCode);
    }
}

bool DestroyWindow(HWND hWnd) {
    if (GetWindowSystem() == nullptr || !GetWindowSystem()->IsWindow(hWnd)) {
        return false;
    }
    GetWindowSystem()->DestroyWindow(hWnd);
    return true;
}

bool IsWindow(HWND hWnd) {
    return GetWindowSystem() != nullptr && GetWindowSystem()->IsWindow(hWnd);
}

} // namespace kit
