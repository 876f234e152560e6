// The base of every control: name, place, size rules, visibility, text and background picture.
#pragma once

#include "kit/core/UIDefs.h"
#include "kit/layout/FlowLayout.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

class CPaintManagerUI;
class CContainerUI;
class RenderContext;

class CControlUI {
public:
    CControlUI() = default;
    virtual ~CControlUI() = default;
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual CDuiString GetClass() const { return CDuiString(u"ControlUI"); }
    virtual bool IsContainer() const { return false; }

    const CDuiString& GetName() const { return m_sName; }
    void SetName(const CDuiString& name) { m_sName = name; }

    CPaintManagerUI* GetManager() const { return m_pManager; }
    CControlUI* GetParent() const { return m_pParent; }
    // Called when the control joins a window's tree.
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent);

    // Place and size.
    const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(const RECT& rc);
    SIZE GetFixedXY() const { return m_cXY; }
    void SetFixedXY(SIZE xy);
    int GetFixedWidth() const { return m_cxyFixed.cx; }
    void SetFixedWidth(int cx);
    int GetFixedHeight() const { return m_cxyFixed.cy; }
    void SetFixedHeight(int cy);
    int GetMinWidth() const { return m_cxyMin.cx; }
    void SetMinWidth(int cx);
    int GetMaxWidth() const { return m_cxyMax.cx; }
    void SetMaxWidth(int cx);
    int GetMinHeight() const { return m_cxyMin.cy; }
    void SetMinHeight(int cy);
    int GetMaxHeight() const { return m_cxyMax.cy; }
    void SetMaxHeight(int cy);
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool floating);
    LayoutItem GetLayoutItem() const;

    bool IsVisible() const { return m_bVisible; }
    virtual void SetVisible(bool visible);
    bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled);
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool enabled) { m_bMouseEnabled = enabled; }

    const CDuiString& GetText() const { return m_sText; }
    virtual void SetText(const CDuiString& text);
    const CDuiString& GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const CDuiString& description);

    // Applies one layout attribute; false when the control does not know it.
    virtual bool SetAttribute(std::u16string_view name, std::u16string_view value);

    // The deepest visible, mouse-enabled control under the point, or null.
    virtual CControlUI* FindControlAt(POINT pt);
    // Calls visit for this control and every control below it, in tree order.
    virtual void ForEach(const std::function<void(CControlUI&)>& visit);
    // The window is being destroyed and still exists: what the control holds of the platform
    // (a web view) goes now, while the control itself goes with the window object.
    virtual void OnWindowDestroying() {}

    virtual void DoEvent(TEventUI& event);
    virtual Cursor GetCursor() const { return Cursor::Arrow; }
    // Paints the control where it meets the paint rectangle.
    virtual void DoPaint(RenderContext& context, const RECT& rcPaint);

    // Asks for a new layout pass, or just a repaint of this control.
    void NeedParentUpdate();
    void Invalidate();

protected:
    virtual void PaintBkImage(RenderContext& context);
    virtual void PaintStatusImage(RenderContext& context);
    virtual void PaintText(RenderContext& context);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    RECT m_rcItem;
    SIZE m_cXY;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax{9999, 9999};
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bFloat = false;
    CDuiString m_sText;
    CDuiString m_sBkImage;
};

} // namespace kit
