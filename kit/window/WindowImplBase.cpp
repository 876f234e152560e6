#include "kit/window/WindowImplBase.h"

#include "kit/builder/WindowLayout.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Dialogs.h"
#include "kit/window/HitTest.h"
#include "kit/zip/ZipArchive.h"

#include <cstdlib>

namespace kit {

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (msg.sType == u"click") {
        OnClick(msg);
    }
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
    const CDuiString& name = msg.pSender->GetName();
    if (name == u"closebtn") {
        Close();
    } else if (name == u"minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == u"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == u"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE) {
        Close();
        return TRUE;
    }
    return FALSE;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE:
        lRes = OnCreate(uMsg, wParam, lParam, bHandled);
        break;
    case WM_CLOSE:
        lRes = OnClose(uMsg, wParam, lParam, bHandled);
        break;
    case WM_DESTROY:
        lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
        if (CControlUI* root = m_PaintManager.GetRoot(); root != nullptr) {
            root->ForEach([](CControlUI& control) { control.OnWindowDestroying(); });
        }
        break;
    case WM_SIZE:
        lRes = OnSize(uMsg, wParam, lParam, bHandled);
        break;
    case WM_NCHITTEST:
        lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
        break;
    case WM_SYSCOMMAND:
        lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
        break;
    case WM_KEYDOWN:
        lRes = OnKeyDown(uMsg, wParam, lParam, bHandled);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
        lRes = OnMouse(uMsg, wParam, lParam, bHandled);
        break;
    default:
        bHandled = FALSE;
        break;
    }
    if (bHandled) {
        return lRes;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

bool WindowImplBase::LoadResourceArchive(ReadFailure& error) {
    if (CPaintManagerUI::GetResourceZip() != nullptr) {
        return true;
    }
    const ResourceModule* module = CPaintManagerUI::GetResourceDll();
    if (module == nullptr) {
        return false;
    }
    const auto bytes = module->Find("ZIPRES", GetResourceID());
    if (!bytes || bytes->empty()) {
        return false;
    }
    // An archive that does not open leaves the layout unreadable, which is reported below.
    CPaintManagerUI::SetResourceZip(*bytes, error);
    return true;
}

void WindowImplBase::FailToBuild(const std::string& why) {
    // The box says only that the skin failed; the reason goes to the diagnostics on one line
    // (standard error, and on Windows the debugger's output too).
    std::string line = why;
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    Warn(kLauncherDiagnostics, line);
    MessageBoxW(nullptr, CDuiString(u"加载资源文件失败"), CDuiString(u"Duilib"),
                MB_OK | MB_ICONERROR);
    std::_Exit(1);
}

LRESULT WindowImplBase::OnCreate(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                 BOOL& bHandled) {
    m_dwStyle = (m_dwStyle & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    m_PaintManager.Init(m_hWnd);
    const HWND window = m_hWnd;
    m_PaintManager.SetInvalidateHandler([window](const RECT& rc) {
        if (GetWindowSystem() != nullptr && GetWindowSystem()->IsWindow(window)) {
            GetWindowSystem()->Invalidate(window, rc);
        }
    });

    ReadFailure error;
    if (GetResourceType() != UILIB_ZIPRESOURCE || !LoadResourceArchive(error)) {
        // Without the archive there is nothing to build: the window stays empty, unreported.
        return 0;
    }
    const ZipArchive* archive = CPaintManagerUI::GetResourceZip();
    if (archive == nullptr) {
        FailToBuild(error.Describe());
    }
    const std::string file = GetSkinFile().ToUtf8();
    const auto xml = archive->Read(file, error);
    if (!xml) {
        FailToBuild(error.Describe());
    }
    CDialogBuilder builder;
    if (!LoadLayout(m_PaintManager, *xml, builder, this)) {
        FailToBuild(DescribeLayoutError(file, builder));
    }
    m_PaintManager.AddNotifier(this);
    IWindowSystem* system = GetWindowSystem();
    if (m_PaintManager.IsLayered()) {
        m_dwExStyle |= WS_EX_LAYERED;
        system->SetLayered(m_hWnd, true);
    }
    const SIZE initial = m_PaintManager.GetInitSize();
    if (initial.cx > 0 && initial.cy > 0) {
        const RECT rc = system->GetWindowRect(m_hWnd);
        system->SetWindowPos(m_hWnd, rc.left, rc.top, initial.cx, initial.cy, false, false);
    }
    InitWindow();
    bHandled = TRUE;
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT /*uMsg*/, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const SIZE client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (wParam != SIZE_MINIMIZED) {
        // The layout pass runs here rather than inside a paint: it may create browser windows.
        LayOut(m_PaintManager, client);
        const SIZE corner = m_PaintManager.GetRoundCorner();
        if (corner.cx != 0 || corner.cy != 0) {
            // A window that covers the screen keeps its corners square.
            IWindowSystem* system = GetWindowSystem();
            system->SetRegion(m_hWnd,
                              system->IsFullscreen(m_hWnd)
                                  ? std::vector<RECT>{{0, 0, client.cx, client.cy}}
                                  : RoundRectRegion(client.cx, client.cy, corner.cx, corner.cy));
        }
    }
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam,
                                    BOOL& bHandled) {
    IWindowSystem* system = GetWindowSystem();
    const RECT window = system->GetWindowRect(m_hWnd);
    const POINT pt{GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top};
    m_PaintManager.UpdateLayout();
    bHandled = TRUE;
    return HitTest(pt, m_PaintManager.GetClientSize(), m_PaintManager.GetSizeBox(),
                   m_PaintManager.GetCaptionRect(), m_PaintManager.FindControl(pt),
                   system->IsZoomed(m_hWnd));
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if ((wParam & SC_COMMANDMASK) == SC_CLOSE) {
        // Closing from the system menu becomes a close request the window can answer.
        SendMessage(WM_CLOSE);
        bHandled = TRUE;
        return 0;
    }
    bHandled = TRUE;
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        bHandled = TRUE;
        return ResponseDefaultKeyEvent(wParam);
    }
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouse(UINT uMsg, WPARAM, LPARAM lParam, BOOL& bHandled) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (uMsg) {
    case WM_MOUSEMOVE:
        m_PaintManager.OnMouseMove(pt);
        break;
    case WM_LBUTTONDOWN:
        m_PaintManager.OnLButtonDown(pt);
        break;
    case WM_LBUTTONUP:
        m_PaintManager.OnLButtonUp(pt);
        break;
    default:
        m_PaintManager.OnMouseLeave();
        break;
    }
    // The click may have closed or destroyed the window.
    if (m_hWnd != nullptr && GetWindowSystem()->IsWindow(m_hWnd)) {
        GetWindowSystem()->SetCursor(m_hWnd, m_PaintManager.GetCursor());
    }
    bHandled = TRUE;
    return 0;
}

void WindowImplBase::Paint(IPainter& painter, const RECT& rcPaint) {
    m_PaintManager.Paint(painter, rcPaint);
}

} // namespace kit
