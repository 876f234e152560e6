// The base of the launcher's windows: builds the window from its layout in the skin archive,
// answers hit tests, rounds corners, routes mouse and keys to the controls, and turns clicks on
// the usual buttons into window commands.
#pragma once

#include "kit/builder/CDialogBuilder.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/window/CWindowWnd.h"

#include <string>

namespace kit {

using BOOL = int;
#ifndef FALSE
enum : BOOL { FALSE = 0, TRUE = 1 };
#endif

enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,        // loose files in the skin folder
    UILIB_ZIP = 2,         // a zip file in the skin folder
    UILIB_RESOURCE = 3,    // layouts as resources of the executable
    UILIB_ZIPRESOURCE = 4, // a zip archive held in a resource of the executable
};

class WindowImplBase : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    virtual void InitWindow() {}
    void Notify(TNotifyUI& msg) override;
    virtual void OnClick(TNotifyUI& msg);
    // Enter and Escape in the window; by default Escape closes it.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

protected:
    virtual CDuiString GetSkinFolder() = 0;
    virtual CDuiString GetSkinFile() = 0;
    virtual UILIB_RESOURCETYPE GetResourceType() const { return UILIB_FILE; }
    virtual int GetResourceID() const { return 0; }
    std::unique_ptr<CControlUI> CreateControl(std::u16string_view /*className*/) override {
        return nullptr;
    }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Paint(IPainter& painter, const RECT& rcPaint) override;

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouse(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CPaintManagerUI m_PaintManager;

private:
    // Finds the skin archive once per process; false when the executable carries none. An archive
    // that does not open leaves none, with the reason in error.
    bool LoadResourceArchive(ReadFailure& error);
    // Writes why to standard error, one line, shows the fixed message box and ends the process.
    [[noreturn]] void FailToBuild(const std::string& why);
};

} // namespace kit
