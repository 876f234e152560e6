// The floor of any first frame on this desktop: one frameless Qt window of plain raster widgets,
// painted one colour, with no web engine linked in. How soon the launcher's skinned login window
// can be on screen is bounded by it.
//
// With --shared-context the program first asks Qt for the OpenGL context that the web engine
// shares with every window, which Qt then makes as the application starts, as it does for the
// launcher: the floor of a first frame in a program that holds a web engine.
//
// With --later the window is instead shown maximised a moment after the program has started, as
// the play window is at the hand-over, and the program prints "showing MS" (CLOCK_MONOTONIC, in
// milliseconds) as it shows it. --composited adds a hidden OpenGL child, which makes Qt draw the
// window through OpenGL, as it does every window that holds a web view; a small window drawn the
// same way is on screen from the start, as the login page is when the play window comes.
//
// usage: bench-bare-window [--shared-context] X Y WIDTH HEIGHT
//        bench-bare-window --later [--composited]
#include <QApplication>
#include <QOpenGLWidget>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kShowDelayMs = 1500;
constexpr int kFirstSide = 64;

class FilledWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x2f, 0x6f, 0xd0));
    }
};

long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int main(int argc, char** argv) {
    const bool later = argc >= 2 && std::strcmp(argv[1], "--later") == 0;
    const bool composited = later && argc == 3 && std::strcmp(argv[2], "--composited") == 0;
    const bool shared = argc == 6 && std::strcmp(argv[1], "--shared-context") == 0;
    if (!(argc == 5 && !later) && !shared && !(later && (argc == 2 || composited))) {
        std::fprintf(stderr, "usage: bench-bare-window [--shared-context] X Y WIDTH HEIGHT\n"
                             "       bench-bare-window --later [--composited]\n");
        return 2;
    }
    if (later || shared) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // as the launcher
    }
    char** place = shared ? argv + 2 : argv + 1;
    int qtArgc = 1;
    char name[] = "bench-bare-window";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    FilledWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bench-bare-window"));
    if (!later) {
        window.setGeometry(std::atoi(place[0]), std::atoi(place[1]), std::atoi(place[2]),
                           std::atoi(place[3]));
        window.show();
        return QApplication::exec();
    }
    const QRect area = window.screen()->availableGeometry();
    FilledWindow first;
    if (composited) {
        (new QOpenGLWidget(&window))->hide();
        (new QOpenGLWidget(&first))->hide();
        first.setWindowFlags(Qt::FramelessWindowHint);
        first.setGeometry(area.right() - kFirstSide, area.bottom() - kFirstSide, kFirstSide,
                          kFirstSide);
        first.show();
    }
    window.setGeometry(area);
    QTimer::singleShot(kShowDelayMs, &window, [&window] {
        std::printf("showing %lld\n", MonotonicMs());
        std::fflush(stdout);
        window.show();
    });
    return QApplication::exec();
}
