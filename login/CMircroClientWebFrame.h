// The login web frame: a colour-keyed popup over the login window carrying the login page, and
// the hand-over to the game when that page heads for an address with the configured keyword.
#pragma once

#include "app/WindowAnswers.h"
#include "kit/control/CWebBrowserEventHandler.h"

class CMircroClientPlayFrame;

class CMircroClientWebFrame : public kit::WindowImplBase, public kit::CWebBrowserEventHandler {
public:
    CMircroClientWebFrame() = default;
    ~CMircroClientWebFrame() override;

    kit::CDuiString GetWindowClassName() const override {
        return kit::CDuiString(kWindowClassName);
    }
    void InitWindow() override;

    // The first call records the place relative to the login window and the size; later calls
    // move the frame to the login window's corner plus that distance, on top and shown.
    void UpdatePosition(kit::RECT rc);

    void BeforeNavigate2(kit::BrowserFrame* pDisp, kit::CDuiString& url, int& flags,
                         kit::CDuiString& targetFrameName, std::vector<std::uint8_t>& postData,
                         kit::CDuiString& headers, kit::VARIANT_BOOL& cancel) override;

protected:
    kit::LRESULT HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) override;
    void OnFinalMessage(kit::HWND hWnd) override;
    kit::CDuiString GetSkinFolder() override { return kit::CDuiString(kSkinFolder); }
    kit::CDuiString GetSkinFile() override { return kit::CDuiString(u"loginWebWnd.xml"); }
    kit::UILIB_RESOURCETYPE GetResourceType() const override { return kSkinResourceType; }
    int GetResourceID() const override { return kSkinResourceId; }
    kit::LRESULT OnCreate(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam,
                          kit::BOOL& bHandled) override;

private:
    CMircroClientPlayFrame* m_pPlayFrame = nullptr; // not owned: it deletes itself
    std::int32_t m_nOffsetX = 0;
    std::int32_t m_nOffsetY = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nWidth = 0;
    bool m_bPlaced = false; // whether the first UpdatePosition has recorded the place
};
