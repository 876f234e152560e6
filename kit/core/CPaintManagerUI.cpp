/*
 * Turns a window's size, paint and mouse calls into work on one control tree. A change only sets
 * the update flag and asks for a repaint; the layout runs later in UpdateLayout, which painting,
 * mouse moves and button presses call first so that they work with current rectangles. The hover
 * and pressed controls are plain pointers into the tree, so they are cleared before the tree is
 * replaced or destroyed. Pictures are cached by name in each manager, while the module handles and
 * the skin archive are shared by the whole process.
 */
#include "kit/core/CPaintManagerUI.h"

#include "kit/image/PictureLoader.h"
#include "kit/platform/WindowSystem.h"
#include "kit/render/RenderContext.h"
#include "kit/zip/ZipArchive.h"

#include <algorithm>

namespace kit {
namespace {

HINSTANCE g_instance = nullptr;
HINSTANCE g_resourceDll = nullptr;
std::unique_ptr<ZipArchive> g_resourceZip;

} // namespace

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
    // Controls may call back into the manager while they go.
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
    // Members are destroyed in reverse order of declaration, so without this the tree would
    // outlive the pictures, the notifiers and the invalidate handler that its controls may still
    // reach.
    m_root.reset();
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) {
    g_instance = instance;
}

HINSTANCE CPaintManagerUI::GetInstance() {
    return g_instance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE instance) {
    g_resourceDll = instance;
}

// Without a resource module of its own the kit falls back to the instance, as the launcher sets
// both.
HINSTANCE CPaintManagerUI::GetResourceDll() {
    return g_resourceDll != nullptr ? g_resourceDll : g_instance;
}

bool CPaintManagerUI::SetResourceZip(std::span<const std::uint8_t> bytes, ReadFailure& error) {
    auto archive = std::make_unique<ZipArchive>();
    if (!archive->Open(bytes, error)) {
        // A failed open also drops the archive that was there before, so later loads do not draw
        // on an older skin.
        g_resourceZip.reset();
        return false;
    }
    g_resourceZip = std::move(archive);
    return true;
}

bool CPaintManagerUI::SetResourceZip(std::span<const std::uint8_t> bytes) {
    ReadFailure ignored;
    return SetResourceZip(bytes, ignored);
}

const ZipArchive* CPaintManagerUI::GetResourceZip() {
    return g_resourceZip.get();
}

// Pointers from GetResourceZip end here. Pictures that a manager has already cached stay usable.
void CPaintManagerUI::ReleaseResourceZip() {
    g_resourceZip.reset();
}

int CPaintManagerUI::MessageLoop() {
    IWindowSystem* system = GetWindowSystem();
    return system != nullptr ? system->RunMessageLoop() : 0;
}

bool CPaintManagerUI::AttachDialog(std::unique_ptr<CControlUI> root) {
    if (!root) {
        return false;
    }
    // The assignment below destroys the old tree, and the hover and pressed pointers may point
    // into it.
    ForgetControls();
    m_root = std::move(root);
    m_root->SetManager(this, nullptr);
    NeedUpdate();
    return true;
}

CControlUI* CPaintManagerUI::FindControl(std::u16string_view name) const {
    CControlUI* found = nullptr;
    if (m_root) {
        m_root->ForEach([&](CControlUI& control) {
            // The walk goes on after a match, so the null test is what keeps the first one.
            if (found == nullptr && control.GetName() == name) {
                found = &control;
            }
        });
    }
    return found;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    return m_root ? m_root->FindControlAt(pt) : nullptr;
}

int CPaintManagerUI::AddFont(const TFontInfo& font) {
    m_fonts.push_back(font);
    return static_cast<int>(m_fonts.size()) - 1;
}

// The answer points into m_fonts, so a later AddFont may invalidate it.
const TFontInfo* CPaintManagerUI::GetFont(int index) const {
    if (index < 0 || index >= GetFontCount()) {
        return nullptr;
    }
    return &m_fonts[static_cast<std::size_t>(index)];
}

const TImageInfo* CPaintManagerUI::AddImage(const CDuiString& name, TImageInfo image) {
    // The pixel count must match the size exactly: a 16 by 16 picture needs 256 pixels.
    if (name.IsEmpty() || image.nX <= 0 || image.nY <= 0 ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.nX) * static_cast<std::size_t>(image.nY)) {
        return nullptr;
    }
    // One number per picture the process ever holds, so that no two pictures share one.
    static std::uint64_t lastSerial = 0;
    image.serial = ++lastSerial;
    auto& slot = m_images[name.Str()];
    // A picture already held under this name is destroyed, and pointers to it with it. Pointers to
    // other pictures survive the map's growth, because each has its own allocation.
    slot = std::make_unique<TImageInfo>(std::move(image));
    return slot.get();
}

const TImageInfo* CPaintManagerUI::GetImage(const CDuiString& name) const {
    const auto it = m_images.find(name.Str());
    return it == m_images.end() ? nullptr : it->second.get();
}

const TImageInfo* CPaintManagerUI::GetImageEx(const CDuiString& name, bool hasMask,
                                              std::uint32_t mask) {
    // The name alone is the key, so hasMask and mask count only on the call that loads the
    // picture.
    if (const TImageInfo* known = GetImage(name)) {
        return known;
    }
    auto loaded = LoadPicture(name, g_resourceZip.get());
    if (!loaded) {
        return nullptr; // not remembered: the next paint tries again
    }
    if (hasMask) {
        ApplyMask(*loaded, mask);
    }
    return AddImage(name, std::move(*loaded));
}

void CPaintManagerUI::RemoveImage(const CDuiString& name) {
    m_images.erase(name.Str());
}

void CPaintManagerUI::SetClientSize(SIZE size) {
    // An unchanged size costs neither a layout pass nor a repaint.
    if (size == m_szClient) {
        return;
    }
    m_szClient = size;
    NeedUpdate();
}

void CPaintManagerUI::NeedUpdate() {
    m_bUpdateNeeded = true;
    // With a client area of 0 by 0 the rectangle is empty and Invalidate drops it; the flag stays
    // set, and the next real size asks for the repaint.
    Invalidate({0, 0, m_szClient.cx, m_szClient.cy});
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_bUpdateNeeded || !m_root) {
        return;
    }
    // Cleared before the pass, so that a control calling NeedUpdate during SetPos gets another
    // pass later instead of having its request wiped.
    m_bUpdateNeeded = false;
    m_root->SetPos({0, 0, m_szClient.cx, m_szClient.cy});
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (m_onInvalidate && !IsRectEmpty(rc)) {
        m_onInvalidate(rc);
    }
}

void CPaintManagerUI::Paint(IPainter& painter, const RECT& rcPaint) {
    UpdateLayout();
    if (!m_root || !m_root->IsVisible()) {
        return;
    }
    RenderContext context(painter, *this);
    m_root->DoPaint(context, rcPaint);
}

void CPaintManagerUI::SendEvent(CControlUI* control, UIEVENT type, POINT pt) {
    // Callers pass the hover or pressed control without checking it, as either may be null.
    if (control == nullptr) {
        return;
    }
    TEventUI event;
    event.Type = type;
    event.pSender = control;
    event.ptMouse = pt;
    control->DoEvent(event);
}

void CPaintManagerUI::OnMouseMove(POINT pt) {
    UpdateLayout();
    CControlUI* hover = FindControl(pt);
    if (hover != m_pEventHover) {
        CControlUI* previous = m_pEventHover;
        // Stored before the events go out, so a control that asks for the hover control or the
        // cursor while handling them gets the new state. The old control hears of the leave before
        // the new one hears of the enter.
        m_pEventHover = hover;
        SendEvent(previous, UIEVENT_MOUSELEAVE, pt);
        SendEvent(hover, UIEVENT_MOUSEENTER, pt);
    }
    // A pressed control follows the pointer wherever it goes.
    SendEvent(m_pEventClick != nullptr ? m_pEventClick : hover, UIEVENT_MOUSEMOVE, pt);
}

// The pressed control is kept, so a button released after the pointer left the window still
// reaches it.
void CPaintManagerUI::OnMouseLeave() {
    CControlUI* previous = m_pEventHover;
    m_pEventHover = nullptr;
    SendEvent(previous, UIEVENT_MOUSELEAVE, {});
}

void CPaintManagerUI::OnLButtonDown(POINT pt) {
    UpdateLayout();
    CControlUI* control = FindControl(pt);
    m_pEventClick = control;
    SendEvent(control, UIEVENT_BUTTONDOWN, pt);
}

void CPaintManagerUI::OnLButtonUp(POINT pt) {
    // The release goes to the control that was pressed, wherever the pointer is now. No hit test
    // is made, so no layout pass is needed first.
    CControlUI* control = m_pEventClick;
    m_pEventClick = nullptr;
    SendEvent(control, UIEVENT_BUTTONUP, pt);
}

Cursor CPaintManagerUI::GetCursor() const {
    return m_pEventHover != nullptr ? m_pEventHover->GetCursor() : Cursor::Arrow;
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    // A notifier added twice is still told once, and one RemoveNotifier call is enough to take it
    // out.
    if (notifier != nullptr &&
        std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) {
        m_notifiers.push_back(notifier);
    }
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), notifier),
                      m_notifiers.end());
}

void CPaintManagerUI::SendNotify(CControlUI* control, const CDuiString& type) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = control;
    // A notifier may remove itself while it is told.
    const auto notifiers = m_notifiers;
    // The copy settles who is told in this round: a notifier added meanwhile waits for the next
    // one, and one removed meanwhile is still called, so it must stay alive until the round ends.
    for (INotifyUI* notifier : notifiers) {
        notifier->Notify(msg);
    }
}

void CPaintManagerUI::ForgetControls() {
    m_pEventHover = nullptr;
    m_pEventClick = nullptr;
}

} // namespace kit
