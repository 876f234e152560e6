// The engine's floor: one frameless Qt WebEngine view showing a page, with nothing else around
// it, started as the launcher starts its engine. Figures of the launcher are compared with it.
//
// usage: bench-bare-webengine URL X Y WIDTH HEIGHT
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench-bare-webengine URL X Y WIDTH HEIGHT\n");
        return 2;
    }
    const QUrl url(QString::fromUtf8(argv[1]));
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]);
    const int height = std::atoi(argv[5]);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    int qtArgc = 1;
    char name[] = "bench-bare-webengine";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);

    // A profile kept on disk, as the launcher keeps its own.
    QWebEngineProfile profile(QStringLiteral("bare-webengine"));
    profile.setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // Gone in reverse order: the view, then its page, then the profile.
    const auto page = std::make_unique<QWebEnginePage>(&profile);
    QWebEngineView view;
    view.setPage(page.get());
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setWindowTitle(QStringLiteral("bare-webengine"));
    view.setGeometry(x, y, width, height);
    view.load(url);
    view.show();
    return QApplication::exec();
}
