// Our own code's heap over the soak, apart from the web engine: the login stage, the hand-over
// and the play window run on windows that live in memory, with browsers that only play the
// page's part, and every frame painted with the Qt painter. Prints the heap in use (glibc's count
// of allocated bytes) along 500 keyword navigations with title changes and 100 restore/maximise
// cycles, and what our part of the hand-over costs.
//
// usage: bench-heap-soak [ROUNDS CYCLES]   (500 and 100 unless given)
#include "app/ClientConfig.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/core/CPaintManagerUI.h"
#include "kit/platform/BrowserHost.h"
#include "kit/platform/PictureDecoder.h"
#include "login/CMicroClientLogin.h"
#include "login/CMircroClientWebFrame.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "platform/headless/RecordingBrowserHost.h"
#include "platform/headless/RecordingDialogs.h"
#include "platform/headless/RecordingNotificationArea.h"
#include "platform/qt/QtPainter.h"
#include "platform/qt/QtPictureDecoder.h"
#include "play/CMircroClientPlayFrame.h"
#include "support/InMemoryClient.h"
#include "support/Installed.h"
#include "support/TrailedModule.h"

#include <QGuiApplication>
#include <QImage>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using kit::CDuiString;

namespace {

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Qt's notes about its environment (no runtime folder, say) are not figures.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "bench-heap-soak: %s\n", qPrintable(message));
    }
}

int ParseCount(const char* text, const char* what) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 20 || value > 1000000) {
        std::fprintf(stderr,
                     "bench-heap-soak: %s must be a number from 20 to 1000000, not \"%s\"\n", what,
                     text);
        std::exit(2);
    }
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: bench-heap-soak [ROUNDS CYCLES]\n");
        return 2;
    }
    const int rounds = argc == 3 ? ParseCount(argv[1], "ROUNDS") : 500;
    const int cycles = argc == 3 ? ParseCount(argv[2], "CYCLES") : 100;

    qInstallMessageHandler(KeepQtQuiet);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "bench-heap-soak";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    const PackedSkin& skin = ShippedSkin();
    kit::ReadFailure why;
    if (!kit::CPaintManagerUI::SetResourceZip(skin.archive, why)) {
        std::fprintf(stderr, "bench-heap-soak: cannot open the skin: %s\n",
                     skin.error.empty() ? why.what.c_str() : skin.error.c_str());
        return 1;
    }
    kit::CPaintManagerUI::SetInstance(&ShippedResources());
    GetClientConfig()->playGamekeyWord = CDuiString(u"client=1");

    Installed<qtplatform::QtPictureDecoder> decoder;
    // Run as a shipped build, whose trailer names the login page.
    const TrailedModule executable(kShippedTrailer);
    // Its browsers only play the page's part: nothing they are told is kept.
    headless::RecordingBrowserHost browsers;
    browsers.log.recording = false;
    headless::RecordingNotificationArea tray;
    headless::ScopedRecordingDialogs dialogs{kit::IDNO};
    headless::HeadlessWindowSystem windows;

    CMicroClientLogin* login = GetLoginWindow();
    if (login->Create(nullptr, CDuiString(u"wd"), kLoginWindowStyle, 0, 0, 0, 0, 0) == nullptr) {
        std::fprintf(stderr, "bench-heap-soak: the login window was not created\n");
        return 1;
    }
    login->CenterWindow();
    windows.ShowWindow(login->GetHWND(), kit::SW_SHOWNORMAL);
    auto* frame = WindowObject<CMircroClientWebFrame>(windows, windows.Find("ZorvaWindow"));
    if (frame == nullptr) {
        std::fprintf(stderr, "bench-heap-soak: the login stage has no web frame\n");
        return 1;
    }

    // The play window's frames, painted as its window would paint them.
    QImage image(1920, 1050, QImage::Format_ARGB32_Premultiplied);
    CMircroClientPlayFrame* play = nullptr;
    const auto paint = [&] {
        kit::CPaintManagerUI& manager = play->GetPaintManager();
        const kit::RECT rc = windows.GetWindowRect(play->GetHWND());
        const int cx = std::min(rc.right - rc.left, image.width());
        const int cy = std::min(rc.bottom - rc.top, image.height());
        image.fill(Qt::transparent);
        qtplatform::QtPainter painter(image);
        manager.Paint(painter, {0, 0, cx, cy});
    };

    // Reserved up front, so that the soak's own records do not show in the heap.
    std::vector<double> handOvers;
    handOvers.reserve(static_cast<std::size_t>(rounds));
    std::vector<std::pair<int, std::size_t>> roundHeap;
    roundHeap.reserve(16);
    for (int round = 1; round <= rounds; ++round) {
        windows.ShowWindow(login->GetHWND(), kit::SW_SHOWNORMAL);
        const auto start = std::chrono::steady_clock::now();
        const CDuiString address = CDuiString::FromUtf8(
            "http://h.test/game/play.html?client=1&round=" + std::to_string(round));
        if (!NavigateFrame(*frame, address.GetData())) {
            std::fprintf(stderr, "bench-heap-soak: round %d was not handed over\n", round);
            return 1;
        }
        handOvers.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        if (play == nullptr) {
            play = WindowObject<CMircroClientPlayFrame>(windows, windows.Find("Quillmere"));
            if (play == nullptr) {
                std::fprintf(stderr, "bench-heap-soak: no play window after the hand-over\n");
                return 1;
            }
        }
        browsers.log.title = CDuiString::FromUtf8("第 " + std::to_string(round) + " 轮 — round " +
                                                  std::to_string(round));
        headless::RecordedBrowser(play->GetPaintManager())
            .Load(u"http://h.test/game/play.html?client=1");
        windows.Pump();
        paint();
        if (round == 10 || round % (rounds / 10) == 0) {
            roundHeap.emplace_back(round, HeapInUse());
        }
    }

    const auto click = [&](const char16_t* control) {
        if (!ClickControl(*play, control)) {
            std::fprintf(stderr, "bench-heap-soak: the play window's %s could not be clicked\n",
                         CDuiString(control).ToUtf8().c_str());
            std::exit(1);
        }
        windows.Pump();
        paint();
    };
    std::vector<std::pair<int, std::size_t>> cycleHeap;
    cycleHeap.reserve(16);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        click(u"restorebtn");
        click(u"maxbtn");
        if (cycle == 5 || cycle % (cycles / 10) == 0) {
            cycleHeap.emplace_back(cycle, HeapInUse());
        }
    }

    std::printf("our part of the hand-over (keyword navigation to the play window made, laid out "
                "and maximised; no web engine, no X): first %.3f ms, later ones %.3f ms\n",
                handOvers.front(), [&] {
                    std::vector<double> later(handOvers.begin() + 1, handOvers.end());
                    std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
                    return later.empty() ? 0.0 : later[later.size() / 2];
                }());
    const auto report = [](const char* what, const std::vector<std::pair<int, std::size_t>>& heap) {
        std::printf("heap in use after %s:", what);
        for (const auto& [n, bytes] : heap) {
            std::printf(" %d: %.1f KiB;", n, static_cast<double>(bytes) / 1024.0);
        }
        const auto& [firstN, firstBytes] = heap[heap.size() / 2];
        const auto& [lastN, lastBytes] = heap.back();
        const double perStep = (static_cast<double>(lastBytes) - static_cast<double>(firstBytes)) /
                               static_cast<double>(lastN - firstN);
        std::printf(" second half: %+.1f bytes each\n", perStep);
    };
    report("keyword rounds", roundHeap);
    report("restore/maximise cycles", cycleHeap);

    kit::CPaintManagerUI::ReleaseResourceZip();
    kit::CPaintManagerUI::SetInstance(nullptr);
    return 0;
}
