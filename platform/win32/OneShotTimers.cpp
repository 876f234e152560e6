// Actions run once after a delay, from the run loop, through a hidden message window's timers.
#include "platform/win32/OneShotTimers.h"

#include "kit/platform/Diagnostics.h"

#include <algorithm>
#include <string>

namespace win32platform {
namespace {

constexpr wchar_t kWindowClass[] = L"microclient.OneShotTimers";

} // namespace

OneShotTimers::~OneShotTimers() {
    if (m_window != nullptr) {
        ::DestroyWindow(m_window); // its timers go with it
    }
}

bool OneShotTimers::MakeWindow() {
    if (m_window != nullptr) {
        return true;
    }
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &OneShotTimers::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // A second set of timers in the process finds the class registered already.
    if (::RegisterClassExW(&windowClass) == 0) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS) {
            kit::Warn(kit::kWebDiagnostics, "RegisterClassExW failed for the timer window: error " +
                                                std::to_string(error));
            return false;
        }
    }
    m_window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance, nullptr);
    if (m_window == nullptr) {
        const DWORD error = ::GetLastError();
        kit::Warn(kit::kWebDiagnostics,
                  "CreateWindowExW failed for the timer window: error " + std::to_string(error));
        return false;
    }
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

OneShotTimers::Id OneShotTimers::Start(std::chrono::milliseconds delay,
                                       std::function<void()> action) {
    if (!MakeWindow()) {
        return kNoTimer;
    }
    const auto ms = std::clamp<long long>(delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const Id id = ++m_lastId;
    if (::SetTimer(m_window, id, static_cast<UINT>(ms), nullptr) == 0) {
        const DWORD error = ::GetLastError();
        kit::Warn(kit::kWebDiagnostics, "SetTimer failed for a delay of " + std::to_string(ms) +
                                            " ms: error " + std::to_string(error));
        return kNoTimer;
    }
    m_actions.emplace(id, std::move(action));
    return id;
}

void OneShotTimers::Stop(Id id) {
    if (m_actions.erase(id) > 0) {
        ::KillTimer(m_window, id);
    }
}

// A WM_TIMER of a stopped timer may still be on its way: only a waiting action runs.
void OneShotTimers::Fire(Id id) {
    const auto found = m_actions.find(id);
    if (found == m_actions.end()) {
        return;
    }
    std::function<void()> action = std::move(found->second);
    m_actions.erase(found);
    ::KillTimer(m_window, id);
    action();
}

LRESULT CALLBACK OneShotTimers::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_TIMER) {
        auto* timers = reinterpret_cast<OneShotTimers*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (timers != nullptr) {
            timers->Fire(static_cast<Id>(wParam));
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32platform
