/*
 * Plays the desktop for the kit from one map of window records keyed by handle. ShowWindow,
 * SetWindowPos and SetFullscreen change a record and then tell the window's receiver through Send,
 * at once and on the same stack. PostMessage only queues, and Pump drains the queue until it is
 * empty or a quit is requested. A receiver may destroy its own window while it handles a message,
 * so the code looks the handle up again after sending. News of place and size goes through Resize
 * and Deliver, which hold it back while the window is hidden.
 */
#include "platform/headless/HeadlessWindowSystem.h"

namespace headless {

namespace {

// A full HD screen with a 30-pixel panel at the bottom.
constexpr kit::RECT kWorkArea{0, 0, 1920, 1050};
constexpr kit::RECT kScreen{0, 0, 1920, 1080};

int Width(const kit::RECT& r) {
    return r.right - r.left;
}
int Height(const kit::RECT& r) {
    return r.bottom - r.top;
}

} // namespace

HeadlessWindowSystem::HeadlessWindowSystem() : m_previous(kit::GetWindowSystem()) {
    kit::SetWindowSystem(this);
}

HeadlessWindowSystem::~HeadlessWindowSystem() {
    // Windows left over go as a closing program takes them: owners after what they own.
    while (!m_windows.empty()) {
        // Climbs from whichever window comes first to the top of its owner chain. Destroying that
        // one can remove several records, so the outer loop starts again from begin() instead of
        // keeping an iterator.
        kit::HWND top = m_windows.begin()->first;
        while (m_windows.at(top).owner != nullptr && IsWindow(m_windows.at(top).owner)) {
            top = m_windows.at(top).owner;
        }
        DestroyWindow(top);
    }
    kit::SetWindowSystem(m_previous);
}

HeadlessWindowSystem::Window* HeadlessWindowSystem::Lookup(kit::HWND window) {
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

const HeadlessWindowSystem::Window* HeadlessWindowSystem::Get(kit::HWND window) const {
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

// A handle that is no longer in the map is skipped silently, so callers may send to a window that
// an earlier message destroyed.
void HeadlessWindowSystem::Send(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                                kit::LPARAM lParam) {
    if (Window* w = Lookup(window)) {
        w->receiver->OnNativeMessage(uMsg, wParam, lParam);
    }
}

kit::HWND HeadlessWindowSystem::CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                                   const kit::CDuiString& title, kit::UINT style,
                                                   kit::UINT /*exStyle*/, const kit::RECT& rc) {
    // A counter makes each handle distinct, as long as the process lives.
    const auto window = kit::HWND::FromId(m_nextHandle++);
    Window& w = m_windows[window];
    w.receiver = &receiver;
    // An owner that is not a live window is stored as null, which makes the new window a top-level
    // one.
    w.owner = IsWindow(owner) ? owner : nullptr;
    w.title = title.ToUtf8();
    w.style = style;
    w.rect = rc;
    w.restored = rc;
    m_events.push_back("created " + w.title);
    // The receiver learns its handle before WM_CREATE, so its handler can already call back with
    // it; the record is complete by then. The window starts hidden whatever its style says.
    receiver.OnNativeCreated(window);
    // A receiver that answers -1 refuses creation. The window then goes the usual way, with
    // WM_DESTROY and WM_NCDESTROY, and leaves both a "created" and a "destroyed" event.
    if (receiver.OnNativeMessage(kit::WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

void HeadlessWindowSystem::DestroyWindow(kit::HWND window) {
    if (!IsWindow(window)) {
        return;
    }
    DestroyOwnedWindows(window);
    Send(window, kit::WM_DESTROY);
    // The copy outlives the erased record and keeps the receiver and the current title for the two
    // steps below.
    const Window gone = m_windows.at(window);
    m_windows.erase(window);
    m_events.push_back("destroyed " + gone.title);
    // Called directly because Send no longer finds the window. IsWindow is already false here, so
    // a nested DestroyWindow on the same handle returns at once.
    gone.receiver->OnNativeMessage(kit::WM_NCDESTROY, 0, 0);
}

// Lists direct ownership only, as a copy, so the caller can destroy windows while walking it.
std::vector<kit::HWND> HeadlessWindowSystem::OwnedWindows(kit::HWND window) const {
    std::vector<kit::HWND> owned;
    for (const auto& [handle, w] : m_windows) {
        if (w.owner == window) {
            owned.push_back(handle);
        }
    }
    return owned;
}

// Work for an unknown window is dropped without being run.
void HeadlessWindowSystem::AfterFirstFrame(kit::HWND window, std::function<void()> work) {
    Window* w = Lookup(window);
    if (w == nullptr) {
        return;
    }
    if (!m_holdFirstFrames || w->frameShown) {
        work();
        return;
    }
    w->afterFirstFrame.push_back(std::move(work));
}

// Work may destroy the window: what is left is dropped then.
void HeadlessWindowSystem::ShowFirstFrame(kit::HWND window) {
    Window* w = Lookup(window);
    if (w == nullptr || w->frameShown) {
        return;
    }
    // Set before the work runs, so work that calls AfterFirstFrame again runs at once. The list is
    // swapped out because the record that held it may vanish during the loop.
    w->frameShown = true;
    std::vector<std::function<void()>> waiting;
    waiting.swap(w->afterFirstFrame);
    for (std::function<void()>& work : waiting) {
        if (!IsWindow(window)) {
            return;
        }
        work();
    }
}

bool HeadlessWindowSystem::IsWindow(kit::HWND window) const {
    return window != nullptr && m_windows.count(window) != 0;
}

// The caller must have checked that the window exists: the lookup here is not tested.
void HeadlessWindowSystem::Resize(kit::HWND window, const kit::RECT& rect, kit::WPARAM kind) {
    Window* w = Lookup(window);
    w->rect = rect;
    w->geometryPending = true;
    if (w->visible) {
        Deliver(window, kind);
    }
}

// As on the Qt desktop, a hidden window hears of its place and size when it is shown.
void HeadlessWindowSystem::Deliver(kit::HWND window, kit::WPARAM kind) {
    Window* w = Lookup(window);
    if (w == nullptr || !w->geometryPending) {
        return;
    }
    // Cleared before sending, so a nested call does not tell the same change twice. The rectangle
    // is copied because the WM_MOVE handler may destroy the record.
    w->geometryPending = false;
    const kit::RECT rect = w->rect;
    Send(window, kit::WM_MOVE, 0, kit::MAKELPARAM(rect.left, rect.top));
    Send(window, kit::WM_SIZE, kind, kit::MAKELPARAM(Width(rect), Height(rect)));
}

void HeadlessWindowSystem::ShowWindow(kit::HWND window, int nCmdShow) {
    Window* w = Lookup(window);
    if (w == nullptr) {
        return;
    }
    const bool wasVisible = w->visible;
    switch (nCmdShow) {
    case kit::SW_HIDE:
        w->visible = false;
        break;
    case kit::SW_MINIMIZE:
    case kit::SW_SHOWMINIMIZED:
        w->visible = true;
        w->iconic = true;
        // The rectangle stays as it was; only the message carries a zero size. The zoomed flag
        // stays too, so a window minimised while maximised comes back maximised.
        Send(window, kit::WM_SIZE, kit::SIZE_MINIMIZED, 0);
        break;
    case kit::SW_SHOWMAXIMIZED:
        w->visible = true;
        w->iconic = false;
        // Only the first maximise saves the place to return to; a repeated one would overwrite it
        // with the work area.
        if (!w->zoomed) {
            w->restored = w->rect;
        }
        w->zoomed = true;
        Resize(window, kWorkArea, kit::SIZE_MAXIMIZED);
        break;
    case kit::SW_RESTORE:
    case kit::SW_SHOWNORMAL:
        w->visible = true;
        if (w->iconic) {
            w->iconic = false;
            // The rectangle has not changed, but the receiver last heard SIZE_MINIMIZED. Marking
            // it pending makes the Deliver at the end send the real size again.
            w->geometryPending = true;
        } else if (w->zoomed) {
            w->zoomed = false;
            Resize(window, w->restored, kit::SIZE_RESTORED);
        }
        break;
    default:
        w->visible = true;
        break;
    }
    TellShown(window, wasVisible);
    // Tells what was still pending from the hidden or minimised time. After a maximise, Resize has
    // already told it and this does nothing.
    if (Lookup(window) != nullptr && w->visible && !w->iconic) {
        Deliver(window, w->zoomed ? kit::SIZE_MAXIMIZED : kit::SIZE_RESTORED);
    }
}

// As on the Qt desktop, a window hears when it is shown or hidden.
void HeadlessWindowSystem::TellShown(kit::HWND window, bool wasVisible) {
    const Window* w = Get(window);
    if (w != nullptr && w->visible != wasVisible) {
        Send(window, kit::WM_SHOWWINDOW, static_cast<kit::WPARAM>(w->visible));
    }
}

bool HeadlessWindowSystem::IsVisible(kit::HWND window) const {
    const Window* w = Get(window);
    return w != nullptr && w->visible;
}

bool HeadlessWindowSystem::IsIconic(kit::HWND window) const {
    const Window* w = Get(window);
    return w != nullptr && w->iconic;
}

bool HeadlessWindowSystem::IsZoomed(kit::HWND window) const {
    const Window* w = Get(window);
    return w != nullptr && w->zoomed;
}

void HeadlessWindowSystem::SetFullscreen(kit::HWND window, bool fullscreen) {
    Window* w = Lookup(window);
    if (w == nullptr || w->fullscreen == fullscreen) {
        return;
    }
    w->fullscreen = fullscreen;
    if (!w->zoomed) {
        w->restored = w->rect;
    }
    // Leaving full screen always lands in the maximised state: the height goes from 1080 to 1050
    // and zoomed becomes true.
    w->zoomed = !fullscreen;
    const kit::RECT& area = fullscreen ? kScreen : kWorkArea;
    if (w->iconic) {
        w->rect = area; // told when it is restored
        w->geometryPending = true;
    } else {
        Resize(window, area, kit::SIZE_MAXIMIZED);
    }
}

bool HeadlessWindowSystem::IsFullscreen(kit::HWND window) const {
    const Window* w = Get(window);
    return w != nullptr && w->fullscreen;
}

kit::RECT HeadlessWindowSystem::GetWindowRect(kit::HWND window) const {
    const Window* w = Get(window);
    return w != nullptr ? w->rect : kit::RECT{};
}

void HeadlessWindowSystem::SetWindowPos(kit::HWND window, int x, int y, int cx, int cy,
                                        bool /*raise*/, bool show) {
    Window* w = Lookup(window);
    if (w == nullptr) {
        return;
    }
    // A negative width or height keeps the current one: {10, 20, 110, 70} moved to (0, 0) with -1
    // and -1 becomes {0, 0, 100, 50}.
    if (cx < 0) {
        cx = Width(w->rect);
    }
    if (cy < 0) {
        cy = Height(w->rect);
    }
    const bool wasVisible = w->visible;
    if (show) {
        w->visible = true;
    }
    // WM_SHOWWINDOW goes out before the move and size messages, and its handler may destroy the
    // window, hence the second lookup.
    TellShown(window, wasVisible);
    if (Lookup(window) == nullptr) {
        return;
    }
    Resize(window, {x, y, x + cx, y + cy}, w->zoomed ? kit::SIZE_MAXIMIZED : kit::SIZE_RESTORED);
}

kit::RECT HeadlessWindowSystem::GetWorkArea(kit::HWND /*window*/) const {
    return kWorkArea;
}

void HeadlessWindowSystem::SetWindowText(kit::HWND window, const kit::CDuiString& text) {
    if (Window* w = Lookup(window)) {
        w->title = text.ToUtf8();
    }
}

void HeadlessWindowSystem::SetIcon(kit::HWND /*window*/,
                                   std::span<const std::uint8_t> /*picture*/) {}

void HeadlessWindowSystem::SetLayered(kit::HWND window, bool layered) {
    if (Window* w = Lookup(window)) {
        w->layered = layered;
    }
}

void HeadlessWindowSystem::SetColorKey(kit::HWND window, std::uint32_t rgb) {
    if (Window* w = Lookup(window)) {
        w->colorKey = rgb;
    }
}

void HeadlessWindowSystem::SetRegion(kit::HWND /*window*/,
                                     const std::vector<kit::RECT>& /*bands*/) {}

void HeadlessWindowSystem::Invalidate(kit::HWND /*window*/, const kit::RECT& /*rc*/) {}

void HeadlessWindowSystem::SetCursor(kit::HWND /*window*/, kit::Cursor /*cursor*/) {}

void HeadlessWindowSystem::SetFocus(kit::HWND window) {
    if (IsWindow(window)) {
        m_focused = window;
    }
}

void HeadlessWindowSystem::BeginMove(kit::HWND /*window*/) {}

void HeadlessWindowSystem::BeginResize(kit::HWND /*window*/, int /*hitTest*/) {}

void HeadlessWindowSystem::TrackPopupMenu(const kit::MenuResource& menu, int x, int y,
                                          kit::HWND owner) {
    m_popups.push_back({menu, {x, y}, owner});
}

// The choice is posted, so the owner sees WM_COMMAND only when the queue is pumped. The popup
// stays on the list and can be chosen from again.
void HeadlessWindowSystem::Choose(int commandId) {
    if (!m_popups.empty()) {
        PostMessage(m_popups.back().owner, kit::WM_COMMAND, static_cast<kit::WPARAM>(commandId), 0);
    }
}

void HeadlessWindowSystem::PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                                       kit::LPARAM lParam) {
    m_posted.push_back({window, uMsg, wParam, lParam});
}

void HeadlessWindowSystem::Pump() {
    while (!m_posted.empty() && !m_quit) {
        // Copied and removed before sending, because the handler may post more; those join the end
        // and are delivered in this same loop. A quit leaves the rest queued.
        const Posted next = m_posted.front();
        m_posted.pop_front();
        Send(next.window, next.message, next.wParam, next.lParam);
    }
}

int HeadlessWindowSystem::RunMessageLoop() {
    Pump();
    return m_quit ? m_exitCode : -1;
}

// The first request wins: after exit code 0, a later request with 3 changes nothing.
void HeadlessWindowSystem::PostQuitMessage(int exitCode) {
    if (!m_quit) {
        m_quit = true;
        m_exitCode = exitCode;
    }
}

// Compares the current title, as SetWindowText left it; with duplicates, the first in handle order
// is returned.
kit::HWND HeadlessWindowSystem::Find(const std::string& title) const {
    for (const auto& [handle, w] : m_windows) {
        if (w.title == title) {
            return handle;
        }
    }
    return nullptr;
}

} // namespace headless
