// The floor of any first frame on this desktop: one frameless Qt window of plain raster widgets,
// painted one colour, with no web engine linked in. How soon the launcher's skinned login window
// can be on screen is bounded by it.
//
// usage: bench-bare-window X Y WIDTH HEIGHT
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class FilledWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x2f, 0x6f, 0xd0));
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench-bare-window X Y WIDTH HEIGHT\n");
        return 2;
    }
    int qtArgc = 1;
    char name[] = "bench-bare-window";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    FilledWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bench-bare-window"));
    window.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                       std::atoi(argv[4]));
    window.show();
    return QApplication::exec();
}
