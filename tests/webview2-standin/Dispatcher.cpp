/*
 * Queues tasks per thread and runs them from that thread's message loop. Post pushes into the
 * inbox and posts a window message; WindowProc receives it and RunOne takes one task from the
 * front. PostAfter goes through a window timer and RunTimer instead. The inbox has its own lock
 * and may be used from other threads, whereas the timer map has none and belongs to the
 * dispatcher's thread. The destructor detaches the inbox first, so a late Push finds no window and
 * drops its task.
 */
#include "Dispatcher.h"

#include "StandInLog.h"

#include "platform/win32/Win32Diagnostics.h"

#include <string>

namespace standin {
namespace {

constexpr wchar_t kDispatcherClass[] = L"StandInDispatcher";
constexpr UINT kRunTask = WM_APP + 1;

std::mutex g_dispatchersLock;
// Weak pointers, so this map keeps no dispatcher alive. An expired entry stays until a thread with
// that id asks again and replaces it.
std::map<DWORD, std::weak_ptr<Dispatcher>> g_dispatchers;

} // namespace

HINSTANCE StandInModule() {
    HMODULE module = nullptr;
    // Looking the module up by the address of a function inside it finds this DLL rather than the
    // executable. The reference count is left unchanged, so there is nothing to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&StandInModule), &module);
    return module;
}

void TaskInbox::Push(Task task) {
    {
        // Held across the window check and the post: the destructor clears the window under the
        // same lock, so no message goes to a destroyed window.
        const std::lock_guard lock(m_lock);
        if (m_window != nullptr) {
            m_tasks.push_back(std::move(task));
            // A full queue loses only the wake-up: the task waits for the next one.
            PostMessageW(m_window, kRunTask, 0, 0);
            return;
        }
    }
    // The dispatcher is gone: the task is dropped here, outside the lock.
}

std::shared_ptr<Dispatcher> Dispatcher::ForThisThread() {
    const std::lock_guard lock(g_dispatchersLock);
    const DWORD thread = GetCurrentThreadId();
    if (auto existing = g_dispatchers[thread].lock()) {
        return existing;
    }
    // Runs once per process and remembers the outcome, so a failed registration is not tried
    // again. A class that already exists counts as success.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Dispatcher::WindowProc;
        windowClass.hInstance = StandInModule();
        windowClass.lpszClassName = kDispatcherClass;
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            Warn("RegisterClassExW StandInDispatcher failed: " +
                 win32platform::DescribeError(GetLastError()));
            return false;
        }
        return true;
    }();
    if (!registered) {
        return nullptr;
    }
    HWND window = CreateWindowExW(0, kDispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  StandInModule(), nullptr);
    if (window == nullptr) {
        Warn("CreateWindowExW StandInDispatcher failed: " +
             win32platform::DescribeError(GetLastError()));
        return nullptr;
    }
    auto made = std::make_shared<Dispatcher>(window);
    g_dispatchers[thread] = made;
    return made;
}

Dispatcher::Dispatcher(HWND window) : m_window(window), m_inbox(std::make_shared<TaskInbox>()) {
    m_inbox->m_window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Dispatcher::~Dispatcher() {
    // Declared outside the locked block so that the tasks are destroyed after the lock is
    // released. Destroying a task may release objects that push again, which would deadlock on
    // this non-recursive mutex.
    std::deque<Task> dropped;
    {
        const std::lock_guard lock(m_inbox->m_lock);
        m_inbox->m_window = nullptr;
        dropped.swap(m_inbox->m_tasks);
    }
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    for (const auto& timer : m_timers) {
        KillTimer(m_window, timer.first);
    }
    // Windows lets only the creating thread destroy a window, so the last reference must be
    // released there.
    DestroyWindow(m_window);
}

void Dispatcher::Post(Task task) {
    m_inbox->Push(std::move(task));
}

void Dispatcher::PostAfter(UINT milliseconds, Task task) {
    const UINT_PTR id = m_nextTimer++;
    if (SetTimer(m_window, id, milliseconds, nullptr) == 0) {
        Warn("SetTimer for " + std::to_string(milliseconds) +
             " ms failed: " + win32platform::DescribeError(GetLastError()));
        return;
    }
    // Storing the task after SetTimer is in time, because WM_TIMER reaches this thread only
    // through its message loop.
    m_timers.emplace(id, std::move(task));
}

void Dispatcher::RunOne() {
    Task task;
    {
        const std::lock_guard lock(m_inbox->m_lock);
        if (m_inbox->m_tasks.empty()) {
            return;
        }
        task = std::move(m_inbox->m_tasks.front());
        m_inbox->m_tasks.pop_front();
    }
    // The task may hold the last reference to this dispatcher: nothing of it is touched after.
    task();
}

void Dispatcher::RunTimer(UINT_PTR id) {
    // Window timers repeat, so this makes it fire once. A WM_TIMER already queued can still
    // arrive, and then finds no entry below.
    KillTimer(m_window, id);
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return;
    }
    // Moved out and erased before it runs, since the task may add timers or release this
    // dispatcher.
    Task task = std::move(found->second);
    m_timers.erase(found);
    task();
}

LRESULT CALLBACK Dispatcher::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Still zero while CreateWindowExW sends its first messages, and zero again once the
    // destructor has cleared it; such messages get the default handling.
    auto* dispatcher = reinterpret_cast<Dispatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dispatcher != nullptr && message == kRunTask) {
        dispatcher->RunOne();
        return 0;
    }
    if (dispatcher != nullptr && message == WM_TIMER) {
        dispatcher->RunTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace standin
