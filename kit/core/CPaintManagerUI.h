// A window's paint manager: its control tree, pictures and fonts, layout passes, painting, and
// the routing of mouse input to controls. Also the process-wide resources the kit draws from.
#pragma once

#include "kit/control/CControlUI.h"
#include "kit/core/ReadFailure.h"
#include "kit/platform/Painter.h"
#include "kit/resource/ResourceModule.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

class ZipArchive;

// The executable's module: where the kit takes its compiled-in resources from.
using HINSTANCE = const ResourceModule*;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Process-wide: the module, and the one skin archive.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    static void SetResourceDll(HINSTANCE instance);
    static HINSTANCE GetResourceDll();
    // Opens bytes that stay alive for the rest of the process as the skin archive; false, with the
    // zip reader's reason in error, when they are not one (and then there is no skin archive).
    static bool SetResourceZip(std::span<const std::uint8_t> bytes, ReadFailure& error);
    static bool SetResourceZip(std::span<const std::uint8_t> bytes);
    static const ZipArchive* GetResourceZip();
    static void ReleaseResourceZip();
    // Runs the platform's message loop until the quit message; answers its exit code.
    static int MessageLoop();

    void Init(HWND window) { m_hWndPaint = window; }
    HWND GetPaintWindow() const { return m_hWndPaint; }

    // The control tree; the manager owns it.
    bool AttachDialog(std::unique_ptr<CControlUI> root);
    CControlUI* GetRoot() const { return m_root.get(); }
    // The first control with exactly this name, in tree order; null when there is none.
    CControlUI* FindControl(std::u16string_view name) const;
    // The deepest visible, mouse-enabled control under a client point; null when none.
    CControlUI* FindControl(POINT pt) const;

    // Window attributes of the layout.
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }
    const RECT& GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
    const RECT& GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    bool IsLayered() const { return m_bLayered; }
    void SetLayered(bool layered) { m_bLayered = layered; }

    // Fonts, numbered from 0 in the order added; other indexes mean the default GUI font (null).
    int AddFont(const TFontInfo& font);
    const TFontInfo* GetFont(int index) const;
    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
    std::uint32_t GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    std::uint32_t GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }

    // Pictures: registered by code first, then archive members, then files in the current folder.
    const TImageInfo* AddImage(const CDuiString& name, TImageInfo image);
    const TImageInfo* GetImage(const CDuiString& name) const;
    // Loads on first use, applying the mask; a picture that cannot be had is tried again next time.
    const TImageInfo* GetImageEx(const CDuiString& name, bool hasMask = false,
                                 std::uint32_t mask = 0);
    void RemoveImage(const CDuiString& name);

    // Layout and painting.
    void SetClientSize(SIZE size);
    SIZE GetClientSize() const { return m_szClient; }
    void NeedUpdate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Runs a layout pass now if one is due.
    void UpdateLayout();
    void Invalidate(const RECT& rc);
    // Called with each rectangle that needs painting again (the window backend's hook).
    void SetInvalidateHandler(std::function<void(const RECT&)> handler) {
        m_onInvalidate = std::move(handler);
    }
    void Paint(IPainter& painter, const RECT& rcPaint);

    // Mouse input in client coordinates.
    void OnMouseMove(POINT pt);
    void OnMouseLeave();
    void OnLButtonDown(POINT pt);
    void OnLButtonUp(POINT pt);
    Cursor GetCursor() const;
    CControlUI* GetHoverControl() const { return m_pEventHover; }

    // Notifications.
    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void SendNotify(CControlUI* control, const CDuiString& type);

private:
    void SendEvent(CControlUI* control, UIEVENT type, POINT pt);
    void ForgetControls();

    HWND m_hWndPaint = nullptr;
    std::unique_ptr<CControlUI> m_root;
    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    RECT m_rcCaption;
    SIZE m_szRoundCorner;
    SIZE m_szMinWindow;
    bool m_bLayered = false;
    std::vector<TFontInfo> m_fonts;
    std::uint32_t m_dwDefaultFontColor = 0xFF000000;
    std::uint32_t m_dwDefaultDisabledColor = 0xFFA7A6AA;
    std::unordered_map<std::u16string, std::unique_ptr<TImageInfo>> m_images;
    SIZE m_szClient;
    bool m_bUpdateNeeded = false;
    std::function<void(const RECT&)> m_onInvalidate;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    std::vector<INotifyUI*> m_notifiers;
};

} // namespace kit
