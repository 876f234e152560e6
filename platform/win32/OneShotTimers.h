// Actions run once after a delay, from the run loop, through a hidden message window's timers.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>

namespace win32platform {

class OneShotTimers {
public:
    using Id = UINT_PTR;
    static constexpr Id kNoTimer = 0;

    OneShotTimers() = default;
    ~OneShotTimers();
    OneShotTimers(const OneShotTimers&) = delete;
    OneShotTimers& operator=(const OneShotTimers&) = delete;

    // Runs action once after delay; kNoTimer (and a warning) when no timer could be set.
    Id Start(std::chrono::milliseconds delay, std::function<void()> action);
    // Drops a waiting action; an id that already ran or was stopped is ignored.
    void Stop(Id id);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool MakeWindow();
    void Fire(Id id);

    HWND m_window = nullptr;
    Id m_lastId = kNoTimer;
    std::map<Id, std::function<void()>> m_actions;
};

} // namespace win32platform
