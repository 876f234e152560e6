// The play window: the game's page in a maximised, skinned frame with its own title band.
#pragma once

#include "app/WindowAnswers.h"
#include "kit/control/CWebBrowserEventHandler.h"
#include "play/CTrayIcon.h"

#include <functional>

namespace kit {
class CWebBrowserUI;
class CControlUI;
} // namespace kit

class CMircroClientPlayFrame : public kit::WindowImplBase, public kit::CWebBrowserEventHandler {
public:
    CMircroClientPlayFrame() = default;
    ~CMircroClientPlayFrame() override;

    kit::CDuiString GetWindowClassName() const override {
        return kit::CDuiString(kWindowClassName);
    }
    void SetGameUrl(kit::CDuiString url) { m_sGameUrl = std::move(url); }
    void InitWindow() override;
    void OnClick(kit::TNotifyUI& msg) override;
    kit::LRESULT ResponseDefaultKeyEvent(kit::WPARAM wParam) override;
    // What Yes to the exit question does; the stage that opens the game sets it (closing the
    // login window takes every window with it). Without one, Yes does nothing more.
    void SetExitAction(std::function<void()> action) { m_exitAction = std::move(action); }
    // Asks whether to quit; Yes runs the exit action.
    void ConfirmExit();

    void NavigateComplete2(kit::BrowserFrame* pDisp, kit::CDuiString& url,
                           const char16_t* controlName) override;
    void Notify(kit::TNotifyUI& msg) override;

protected:
    kit::LRESULT HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) override;
    void OnFinalMessage(kit::HWND hWnd) override;
    kit::CDuiString GetSkinFolder() override { return kit::CDuiString(kSkinFolder); }
    kit::CDuiString GetSkinFile() override { return kit::CDuiString(u"playGameWindow.xml"); }
    kit::UILIB_RESOURCETYPE GetResourceType() const override { return kSkinResourceType; }
    int GetResourceID() const override { return kSkinResourceId; }

private:
    void OpenCustomerService();
    void LoadSmallIcon();
    void MakeLogo();
    // Shows the window if it is hidden; a visible or minimised one is left as it is.
    void ShowIfHidden();
    void ShowTrayMenu();
    void ShowTitle(const kit::CDuiString& title);

    kit::CWebBrowserUI* m_pBrowser = nullptr;    // owned by the control tree
    kit::CControlUI* m_pMaxButton = nullptr;     // owned by the control tree
    kit::CControlUI* m_pRestoreButton = nullptr; // owned by the control tree
    kit::CDuiString m_sGameUrl;
    kit::IconImage m_smallIcon; // the application icon, shared by the logo and the tray icon
    CTrayIcon m_trayIcon;
    std::function<void()> m_exitAction;
};

// The tray menu and its commands.
inline constexpr int kTrayMenuResourceId = 105;
inline constexpr kit::UINT kShowGameCommand = 40006;
inline constexpr kit::UINT kExitGameCommand = 40007;
