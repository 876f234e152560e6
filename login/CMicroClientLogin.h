// The login window: the shaped, skinned first window, with its hot spots.
#pragma once

#include "app/WindowAnswers.h"

class CMircroClientWebFrame;

class CMicroClientLogin : public kit::WindowImplBase {
public:
    CMicroClientLogin() = default;
    ~CMicroClientLogin() override;

    kit::CDuiString GetWindowClassName() const override {
        return kit::CDuiString(kWindowClassName);
    }
    void InitWindow() override;
    void OnClick(kit::TNotifyUI& msg) override;
    kit::LRESULT ResponseDefaultKeyEvent(kit::WPARAM wParam) override;

protected:
    kit::LRESULT HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) override;
    void OnFinalMessage(kit::HWND hWnd) override;
    kit::CDuiString GetSkinFolder() override { return kit::CDuiString(kSkinFolder); }
    kit::CDuiString GetSkinFile() override { return kit::CDuiString(u"login.xml"); }
    kit::UILIB_RESOURCETYPE GetResourceType() const override { return kSkinResourceType; }
    int GetResourceID() const override { return kSkinResourceId; }
    kit::LRESULT OnDestroy(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                           kit::BOOL& bHandled) override;

private:
    // The web frame shows exactly while this window is shown and not minimised.
    void FollowWithWebFrame();

    CMircroClientWebFrame* m_pWebFrame = nullptr; // not owned: it deletes itself
    bool m_bShown = false;
    bool m_bMinimized = false;
};

// The style of the login window and of its web frame: a visible popup with a system menu, clipping
// its children and siblings; the kit drops the caption when it creates the window.
inline constexpr kit::UINT kLoginWindowStyle = kit::WS_POPUP | kit::WS_VISIBLE | kit::WS_CAPTION |
                                               kit::WS_SYSMENU | kit::WS_CLIPSIBLINGS |
                                               kit::WS_CLIPCHILDREN;

// The one login window object of the process, made on the first call.
CMicroClientLogin* GetLoginWindow();

// Makes a control float at (x, y) with the given size; false for a null control.
bool PlaceControl(kit::CControlUI* control, int x, int y, int width, int height);
