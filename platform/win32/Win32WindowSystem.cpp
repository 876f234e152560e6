/*
 * Carries out the kit's window calls on native windows of one registered class, and runs the
 * message loop that feeds them. Calls on an existing window generally first check that its handle
 * still leads to a window, or to its Win32NativeWindow record, and otherwise do nothing or return
 * an empty value. Positions come in as kit units and are turned into device pixels, and back, by a
 * DPI scale. Painting, shape, cursor and icons go through the record, while position, visibility
 * and focus go straight to Windows. The class must be registered before a window can be made, and
 * m_fullscreen holds a window's placement from entering fullscreen until it leaves.
 */
#include "platform/win32/Win32WindowSystem.h"

#include "platform/win32/Win32CallFailure.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32Icon.h"
#include "platform/win32/Win32NativeWindow.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32Units.h"

#include "kit/platform/Diagnostics.h"
#include "kit/platform/PictureDecoder.h"

#include <algorithm>
#include <utility>

namespace win32platform {
namespace {

// A null result covers both a null handle and a window that has no record of the kit's, so callers
// test it before use. DefaultWindowProc and AfterFirstFrame also use it to tell the kit's windows
// from other ones.
Win32NativeWindow* Record(kit::HWND window) {
    return window ? Win32NativeWindow::From(ToNative(window)) : nullptr;
}

// The scale of a window, or for none the system's.
double ScaleOf(::HWND window) {
    // A handle can outlive its window, so a null test alone is not enough: a dead handle gets the
    // system's scale too, rather than a DPI query on a window that is gone.
    return window != nullptr && ::IsWindow(window) ? WindowScale(window) : SystemScale();
}

// Hands the drag or the resize to the system's own loop, as a press on that part of a frame does.
void StartSystemDrag(::HWND window, int hitTest) {
    ::POINT pointer{};
    ::GetCursorPos(&pointer);
    ::ReleaseCapture();
    ::SendMessageW(window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hitTest),
                   MAKELPARAM(pointer.x, pointer.y));
}

} // namespace

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance, std::wstring windowClass)
    : m_instance(instance), m_windowClass(std::move(windowClass)) {
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof(windowClassInfo);
    // Redrawn whole on every resize: the layout moves controls anchored right and bottom.
    // No class cursor (WM_SETCURSOR answers) and no background brush (the kit paints it all).
    windowClassInfo.style = CS_HREDRAW | CS_VREDRAW;
    windowClassInfo.lpfnWndProc = &Win32NativeWindow::WindowProc;
    windowClassInfo.hInstance = m_instance;
    windowClassInfo.lpszClassName = m_windowClass.c_str();
    // The atom doubles as the success flag. When it stays 0, CreateNativeWindow returns null
    // without trying and the destructor has nothing to unregister, so the failure is reported once
    // here and not again for each window.
    m_classAtom = ::RegisterClassExW(&windowClassInfo);
    if (m_classAtom == 0) {
        ReportCallFailure("RegisterClassExW", "the kit's window class");
    }
}

Win32WindowSystem::~Win32WindowSystem() {
    // Windows refuses to unregister a class while windows of it exist, so the kit's windows must
    // be destroyed before this object is.
    if (m_classAtom != 0) {
        ::UnregisterClassW(m_windowClass.c_str(), m_instance);
    }
}

kit::HWND Win32WindowSystem::CreateNativeWindow(kit::IWindowReceiver& receiver, kit::HWND owner,
                                                const kit::CDuiString& title, kit::UINT style,
                                                kit::UINT exStyle, const kit::RECT& rc) {
    // Without the class CreateWindowExW could only fail, and the constructor has already reported
    // why.
    if (m_classAtom == 0) {
        return nullptr;
    }
    // A window not made yet has the scale of its owner, or of the system.
    const ::HWND ownerWindow = owner ? ToNative(owner) : nullptr;
    // The rectangle is scaled by its edges, and the size is taken from the result. At scale 1.5,
    // units 100,100,500,400 become pixels 150,150,750,600, so the window is made 600 by 450.
    const ::RECT device = ToDeviceRect(rc, ScaleOf(ownerWindow));
    // Goes in as the last argument of CreateWindowExW, where the window procedure can reach it
    // during the creation messages, before the call returns. It lives on this stack frame, so no
    // pointer to it may be kept after creation.
    Win32NativeWindow::Creation creation{&receiver, false};
    const ::HWND window =
        ::CreateWindowExW(exStyle, m_windowClass.c_str(), ToWide(title), style, device.left,
                          device.top, device.right - device.left, device.bottom - device.top,
                          ownerWindow, nullptr, m_instance, &creation);
    // A creation marked as refused was turned down on purpose while the window was being made, so
    // the caller gets null but no system failure is reported.
    if (window == nullptr && !creation.refused) {
        ReportCallFailure("CreateWindowExW", "window \"" + title.ToUtf8() + "\"");
    }
    return window != nullptr ? FromNative(window) : nullptr;
}

void Win32WindowSystem::DestroyWindow(kit::HWND window) {
    if (IsWindow(window)) {
        // The entry must go with the window: Windows reuses handle values, and a later window with
        // the same handle would otherwise count as fullscreen from the start.
        m_fullscreen.erase(ToNative(window));
        ::DestroyWindow(ToNative(window)); // owned windows go first, as Windows does it
    }
}

bool Win32WindowSystem::IsWindow(kit::HWND window) const {
    return window && ::IsWindow(ToNative(window));
}

void Win32WindowSystem::ShowWindow(kit::HWND window, int nCmdShow) {
    if (IsWindow(window)) {
        ::ShowWindow(ToNative(window), nCmdShow);
    }
}

bool Win32WindowSystem::IsVisible(kit::HWND window) const {
    return IsWindow(window) && ::IsWindowVisible(ToNative(window));
}

bool Win32WindowSystem::IsIconic(kit::HWND window) const {
    return IsWindow(window) && ::IsIconic(ToNative(window));
}

bool Win32WindowSystem::IsZoomed(kit::HWND window) const {
    return IsWindow(window) && ::IsZoomed(ToNative(window));
}

// Fullscreen is the monitor's whole rectangle; a maximised window would be held to the work area.
void Win32WindowSystem::SetFullscreen(kit::HWND window, bool fullscreen) {
    if (!IsWindow(window)) {
        return;
    }
    const ::HWND native = ToNative(window);
    const auto entered = m_fullscreen.find(native);
    // Having an entry in the map is what being fullscreen means. A request for the state the
    // window is already in stops here, so entering twice cannot overwrite the saved placement with
    // the fullscreen one.
    if (fullscreen == (entered != m_fullscreen.end())) {
        return;
    }
    if (!fullscreen) {
        WINDOWPLACEMENT placement = entered->second;
        // The placement was copied out first because erasing invalidates the iterator. The entry
        // is gone before the window changes, so messages sent by SetWindowPlacement already find
        // IsFullscreen false.
        m_fullscreen.erase(entered);
        // Leaving leads to the maximised state, whatever the window was before; the saved
        // placement supplies the normal rectangle it returns to when restored from there. A
        // minimised window stays minimised, and the flag makes its next restore a maximised one.
        if (::IsIconic(native)) {
            placement.flags |= WPF_RESTORETOMAXIMIZED;
            placement.showCmd = SW_SHOWMINIMIZED;
        } else {
            placement.showCmd = SW_SHOWMAXIMIZED;
        }
        ::SetWindowPlacement(native, &placement);
        return;
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Both answers are needed before anything is changed: without the saved placement there would
    // be nothing to go back to, and without the monitor no size to take.
    if (!::GetWindowPlacement(native, &placement) ||
        !::GetMonitorInfoW(::MonitorFromWindow(native, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    // Recorded before the calls below, which send messages to the window while they run: code
    // reached from those must already see it as fullscreen. SW_SHOWNORMAL then ends a maximised
    // state before the window is stretched, so IsZoomed answers false for a window in fullscreen.
    m_fullscreen.emplace(native, placement);
    const ::RECT& screen = monitor.rcMonitor;
    ::ShowWindow(native, SW_SHOWNORMAL);
    ::SetWindowPos(native, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                   screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

bool Win32WindowSystem::IsFullscreen(kit::HWND window) const {
    return IsWindow(window) && m_fullscreen.contains(ToNative(window));
}

kit::RECT Win32WindowSystem::GetWindowRect(kit::HWND window) const {
    ::RECT device{};
    if (!IsWindow(window) || !::GetWindowRect(ToNative(window), &device)) {
        return {};
    }
    return ToUnitsRect(device, WindowScale(ToNative(window)));
}

void Win32WindowSystem::SetWindowPos(kit::HWND window, int x, int y, int cx, int cy, bool raise,
                                     bool show) {
    if (!IsWindow(window)) {
        return;
    }
    const ::HWND native = ToNative(window);
    // A negative width or height means that the size stays. SWP_NOSIZE covers both at once, so cx
    // = -1 with cy = 300 changes neither; the clamping to 0 only keeps the rectangle well formed
    // for the conversion.
    const bool keepSize = cx < 0 || cy < 0;
    const ::RECT device =
        ToDeviceRect({x, y, x + std::max(cx, 0), y + std::max(cy, 0)}, WindowScale(native));
    // Raising never activates: the login page's frame is raised at every move of the login
    // window, which must keep the activation (and its drag) meanwhile.
    UINT flags = SWP_NOACTIVATE;
    // Without raise, SWP_NOZORDER makes Windows ignore the HWND_TOP passed below.
    flags |= raise ? 0 : SWP_NOZORDER;
    // A false show leaves the visibility as it is; it does not hide the window.
    flags |= show ? SWP_SHOWWINDOW : 0;
    flags |= keepSize ? SWP_NOSIZE : 0;
    ::SetWindowPos(native, HWND_TOP, device.left, device.top, device.right - device.left,
                   device.bottom - device.top, flags);
}

kit::RECT Win32WindowSystem::GetWorkArea(kit::HWND window) const {
    // No window, or one that is gone, means the primary monitor. ScaleOf then gets null as well
    // and uses the system's scale, so the monitor and the scale are chosen by the same test.
    const ::HWND native = IsWindow(window) ? ToNative(window) : nullptr;
    const HMONITOR monitor = native != nullptr
                                 ? ::MonitorFromWindow(native, MONITOR_DEFAULTTONEAREST)
                                 : ::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetMonitorInfoW(monitor, &info)) {
        return {};
    }
    return ToUnitsRect(info.rcWork, ScaleOf(native));
}

void Win32WindowSystem::SetWindowText(kit::HWND window, const kit::CDuiString& text) {
    if (IsWindow(window)) {
        ::SetWindowTextW(ToNative(window), ToWide(text));
    }
}

void Win32WindowSystem::SetIcon(kit::HWND window, std::span<const std::uint8_t> picture) {
    Win32NativeWindow* record = Record(window);
    kit::IPictureDecoder* decoder = kit::GetPictureDecoder();
    if (record == nullptr || decoder == nullptr) {
        return; // without a decoder no picture is ever drawn, icons included
    }
    // The picture is decoded once and two icons are made from it, one for each size the system
    // asks for.
    const auto decoded = decoder->Decode(picture);
    if (!decoded) {
        kit::Warn(kit::kLauncherDiagnostics, "the window icon (" + std::to_string(picture.size()) +
                                                 " bytes) is no picture that can be read here: "
                                                 "the window keeps its icon");
        return;
    }
    const HICON small = MakeIcon(*decoded, ::GetSystemMetrics(SM_CXSMICON));
    const HICON big = MakeIcon(*decoded, ::GetSystemMetrics(SM_CXICON));
    // The pair is handed over whole or not at all. Until SetIcons takes them the icons belong to
    // this method, so a lone one must be destroyed here or its handle would leak.
    if (small == nullptr || big == nullptr) {
        if (small != nullptr) {
            ::DestroyIcon(small);
        }
        if (big != nullptr) {
            ::DestroyIcon(big);
        }
        return;
    }
    record->SetIcons(small, big);
}

void Win32WindowSystem::SetLayered(kit::HWND window, bool layered) {
    if (Win32NativeWindow* record = Record(window)) {
        record->Surface().SetLayered(layered);
    }
}

void Win32WindowSystem::SetColorKey(kit::HWND window, std::uint32_t rgb) {
    if (Win32NativeWindow* record = Record(window)) {
        record->Surface().SetColorKey(rgb);
    }
}

std::optional<std::uint32_t> Win32WindowSystem::ColorKeyOf(kit::HWND window) {
    Win32NativeWindow* record = Record(window);
    return record != nullptr ? record->Surface().ColorKey() : std::nullopt;
}

void Win32WindowSystem::KeyByRegion(kit::HWND window) {
    if (Win32NativeWindow* record = Record(window)) {
        record->Surface().KeyByRegion();
    }
}

void Win32WindowSystem::SetRegion(kit::HWND window, const std::vector<kit::RECT>& bands) {
    if (Win32NativeWindow* record = Record(window)) {
        record->Surface().SetRegion(bands);
    }
}

void Win32WindowSystem::Invalidate(kit::HWND window, const kit::RECT& rc) {
    if (Win32NativeWindow* record = Record(window)) {
        record->Surface().Invalidate(rc);
    }
}

void Win32WindowSystem::SetCursor(kit::HWND window, kit::Cursor cursor) {
    if (Win32NativeWindow* record = Record(window)) {
        record->SetCursor(cursor);
    }
}

void Win32WindowSystem::SetFocus(kit::HWND window) {
    if (!IsWindow(window)) {
        return;
    }
    // A window that hosts a control (the browser) gives the keyboard to it.
    const ::HWND native = ToNative(window);
    // GW_CHILD gives the child at the top of the Z order; with no child the window takes the
    // keyboard itself.
    const ::HWND child = ::GetWindow(native, GW_CHILD);
    ::SetFocus(child != nullptr ? child : native);
}

void Win32WindowSystem::BeginMove(kit::HWND window) {
    if (IsWindow(window)) {
        // HTCAPTION stands for a press on the title bar. StartSystemDrag first releases the mouse
        // capture, which would keep the system's loop from getting the mouse, and sends the
        // message instead of posting it, so this call returns only after the window has finished
        // handling the press.
        StartSystemDrag(ToNative(window), HTCAPTION);
    }
}

void Win32WindowSystem::BeginResize(kit::HWND window, int hitTest) {
    // HTLEFT to HTBOTTOMRIGHT are the consecutive codes 10 to 17, the four edges and four corners.
    // Anything else is ignored, so HTCAPTION (2) cannot turn a resize into a move.
    if (IsWindow(window) && hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT) {
        StartSystemDrag(ToNative(window), hitTest);
    }
}

kit::POINT Win32WindowSystem::GetCursorPos() const {
    ::POINT pointer{};
    ::GetCursorPos(&pointer);
    // The position is asked for without a window, so the system's scale is the one to convert by.
    const double scale = SystemScale();
    return {ToUnits(pointer.x, scale), ToUnits(pointer.y, scale)};
}

// Windows' popup menu is modal: this returns once the menu has closed; the chosen command reaches
// the owner afterwards, posted, as the kit asks.
void Win32WindowSystem::TrackPopupMenu(const kit::MenuResource& menu, int x, int y,
                                       kit::HWND owner) {
    if (!IsWindow(owner)) {
        return;
    }
    const ::HWND ownerWindow = ToNative(owner);
    const HMENU popup = ::CreatePopupMenu();
    if (popup == nullptr) {
        ReportCallFailure("CreatePopupMenu", "a popup menu");
        return;
    }
    for (const kit::MenuItem& item : menu.items) {
        const BOOL added = item.IsSeparator() ? ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr)
                                              : ::AppendMenuW(popup, MF_STRING,
                                                              static_cast<UINT_PTR>(item.commandId),
                                                              ToWide(item.text));
        // An item that cannot be added is reported and left out; the rest of the menu still opens.
        if (!added) {
            ReportCallFailure("AppendMenuW", "menu item \"" + item.text.ToUtf8() + "\"");
        }
    }
    // Without the owner in the foreground the menu would not close when clicked away from (the
    // notification-area rule, KB135788).
    ::SetForegroundWindow(ownerWindow);
    const double scale = WindowScale(ownerWindow);
    const int command = static_cast<int>(
        ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, ToDevice(x, scale),
                         ToDevice(y, scale), 0, ownerWindow, nullptr));
    ::DestroyMenu(popup);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending it. 0 means that
    // nothing was chosen, so an item whose id is 0 can never reach the owner.
    if (command != 0) {
        ::PostMessageW(ownerWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
    }
    // Lets the owner's thread run a task switch the menu held up, as the same rule asks.
    ::PostMessageW(ownerWindow, WM_NULL, 0, 0);
}

kit::LRESULT Win32WindowSystem::DefaultWindowProc(kit::HWND window, kit::UINT uMsg,
                                                  kit::WPARAM wParam, kit::LPARAM lParam) {
    // The kit's own windows answer through their record, other live windows through
    // DefWindowProcW, and a window that is gone gives 0.
    if (Win32NativeWindow* record = Record(window)) {
        return record->DefaultProc(uMsg, wParam, lParam);
    }
    return IsWindow(window) ? ::DefWindowProcW(ToNative(window), uMsg, wParam, lParam) : 0;
}

// A message for a window that is gone is dropped, as for the kit's other platforms.
// Only the kit's own windows say when their frames are shown; another window's work waits for
// nothing.
void Win32WindowSystem::AfterFirstFrame(kit::HWND window, std::function<void()> work) {
    // For a window that is gone the work is dropped without being run, so callers cannot rely on
    // it for cleaning up.
    if (!IsWindow(window)) {
        return;
    }
    if (Win32NativeWindow* record = Record(window)) {
        record->AfterFirstFrame(std::move(work));
        return;
    }
    work();
}

void Win32WindowSystem::PostMessage(kit::HWND window, kit::UINT uMsg, kit::WPARAM wParam,
                                    kit::LPARAM lParam) {
    if (IsWindow(window)) {
        ::PostMessageW(ToNative(window), uMsg, wParam, lParam);
    }
}

int Win32WindowSystem::RunMessageLoop() {
    MSG message{};
    for (;;) {
        // The result has three cases despite its type: 0 for WM_QUIT, -1 for an error, otherwise a
        // message. Tested as a plain truth value, -1 would dispatch a stale message. The null
        // window argument takes messages for all of this thread's windows.
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam); // WM_QUIT's exit code
        }
        if (got == -1) {
            ReportCallFailure("GetMessageW", "the message loop");
            return -1;
        }
        // A snapshot, so that filters may come and go while they run; one that went is skipped.
        const std::vector<IMessageFilter*> filters = m_filters;
        // Stops at the first filter that takes the message; later ones do not see it. With filters
        // A, B and C, if A removes B and returns false, B is still in the snapshot but no longer
        // in m_filters, so it is passed over without being dereferenced and C is asked next. A
        // filter added meanwhile starts with the next message.
        const bool taken = std::any_of(filters.begin(), filters.end(), [&](IMessageFilter* f) {
            return std::find(m_filters.begin(), m_filters.end(), f) != m_filters.end() &&
                   f->PreTranslate(message);
        });
        if (!taken) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

void Win32WindowSystem::PostQuitMessage(int exitCode) {
    ::PostQuitMessage(exitCode);
}

void Win32WindowSystem::AddMessageFilter(IMessageFilter* filter) {
    // Null and repeated filters are ignored, so a filter is asked at most once per message and one
    // removal is enough. The list does not own its filters: each must be removed before it is
    // destroyed.
    if (filter != nullptr &&
        std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end()) {
        m_filters.push_back(filter);
    }
}

void Win32WindowSystem::RemoveMessageFilter(IMessageFilter* filter) {
    // Removing a filter that is not in the list changes nothing.
    m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), filter), m_filters.end());
}

} // namespace win32platform
