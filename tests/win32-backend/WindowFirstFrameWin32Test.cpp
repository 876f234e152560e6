// Work a kit window keeps for after its first frame, on a display under Wine: it waits until a
// frame of the window has reached the screen (UpdateLayeredWindow, or WM_PAINT's copy) and runs
// from a message posted after that paint, never inside it.
#include "platform/win32/Win32Handle.h"
#include "platform/win32/Win32NativeWindow.h"
#include "platform/win32/Win32WindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kQuietSpell = std::chrono::milliseconds(200);

// A kit window that paints nothing of its own, and says while it paints.
class PaintingReceiver final : public kit::IWindowReceiver {
public:
    explicit PaintingReceiver(win32platform::Win32WindowSystem& windows) : m_windows(windows) {}
    void OnNativeCreated(kit::HWND window) override { m_window = window; }
    kit::LRESULT OnNativeMessage(kit::UINT message, kit::WPARAM wParam,
                                 kit::LPARAM lParam) override {
        return m_windows.DefaultWindowProc(m_window, message, wParam, lParam);
    }
    void OnNativePaint(kit::IPainter&, const kit::RECT&) override {
        painting = true;
        ++paints;
        painting = false;
    }

    bool painting = false;
    int paints = 0;

private:
    win32platform::Win32WindowSystem& m_windows;
    kit::HWND m_window;
};

// Delivers the thread's messages until done says so, or for the whole spell when it never does.
void PumpUntil(const std::function<bool()>& done, Clock::duration spell) {
    const auto end = Clock::now() + spell;
    while (!done() && Clock::now() < end) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

struct Ran {
    int times = 0;
    bool frameWasShown = false;
    bool duringPaint = false;
};

class Win32WindowFirstFrame : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        window = windows.CreateNativeWindow(receiver, {}, kit::CDuiString(u"first frame"), WS_POPUP,
                                            0, {0, 0, 200, 100});
        ASSERT_TRUE(windows.IsWindow(window));
        if (GetParam()) {
            windows.SetLayered(window, true);
        } else {
            windows.SetColorKey(window, 0x00FF00);
        }
    }
    void TearDown() override {
        if (windows.IsWindow(window)) {
            windows.DestroyWindow(window);
        }
    }

    std::function<void()> Noting(Ran& ran) {
        return [this, &ran] {
            ++ran.times;
            auto* record = win32platform::Win32NativeWindow::From(win32platform::ToNative(window));
            ran.frameWasShown = record != nullptr && record->Surface().HasShownFrame();
            ran.duringPaint = receiver.painting;
        };
    }

    win32platform::Win32WindowSystem windows{::GetModuleHandleW(nullptr), L"microclient-tests"};
    PaintingReceiver receiver{windows};
    kit::HWND window;
};

} // namespace

TEST_P(Win32WindowFirstFrame, WorkWaitsForTheFirstFrameThenRunsOnceFromTheLoop) {
    Ran ran;
    windows.AfterFirstFrame(window, Noting(ran));
    // Hidden, the window shows no frame, whatever it paints meanwhile.
    PumpUntil([&] { return ran.times > 0; }, kQuietSpell);
    EXPECT_EQ(ran.times, 0);

    windows.ShowWindow(window, SW_SHOWNORMAL);
    PumpUntil([&] { return ran.times > 0; }, kPatience);
    EXPECT_EQ(ran.times, 1);
    EXPECT_TRUE(ran.frameWasShown);
    EXPECT_FALSE(ran.duringPaint);
    EXPECT_GT(receiver.paints, 0);

    // Once the frame is there, work waits for nothing.
    Ran later;
    windows.AfterFirstFrame(window, Noting(later));
    EXPECT_EQ(later.times, 1);
    PumpUntil([] { return false; }, kQuietSpell);
    EXPECT_EQ(ran.times, 1);
    EXPECT_EQ(later.times, 1);
}

TEST_P(Win32WindowFirstFrame, WorkForAWindowThatGoesFirstNeverRuns) {
    Ran ran;
    windows.AfterFirstFrame(window, Noting(ran));
    windows.DestroyWindow(window);
    PumpUntil([&] { return ran.times > 0; }, kQuietSpell);
    EXPECT_EQ(ran.times, 0);
    windows.AfterFirstFrame(window, Noting(ran));
    EXPECT_EQ(ran.times, 0);
}

INSTANTIATE_TEST_SUITE_P(LayeredAndColourKeyed, Win32WindowFirstFrame, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& layered) {
                             return std::string(layered.param ? "Layered" : "ColourKeyed");
                         });
