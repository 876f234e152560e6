// Runs the stand-in's work later on the thread that asked for it, from that thread's message loop,
// as the real runtime raises its completions and events: never inside the call that caused them.
// A hidden message-only window per thread carries the tasks; worker threads hand results back
// through an inbox that outlives the window.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace standin {

using Task = std::function<void()>;

// Tasks handed to one dispatcher, from any thread; dropped once the dispatcher is gone.
class TaskInbox {
public:
    void Push(Task task);

private:
    friend class Dispatcher;
    std::mutex m_lock;
    std::deque<Task> m_tasks;
    HWND m_window = nullptr;
};

class Dispatcher {
public:
    // The calling thread's dispatcher, made on first use; null when its window cannot be made.
    static std::shared_ptr<Dispatcher> ForThisThread();

    explicit Dispatcher(HWND window);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void Post(Task task);
    void PostAfter(UINT milliseconds, Task task);
    std::shared_ptr<TaskInbox> Inbox() const { return m_inbox; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunOne();
    void RunTimer(UINT_PTR id);

    HWND m_window;
    std::shared_ptr<TaskInbox> m_inbox;
    std::map<UINT_PTR, Task> m_timers;
    UINT_PTR m_nextTimer = 1;
};

// The stand-in DLL's own module, for window classes and for keeping it loaded while a worker runs.
HINSTANCE StandInModule();

} // namespace standin
