// The engine's floor: one frameless Qt WebEngine view showing a page, with nothing else around
// it, started as the launcher starts its engine. Figures of the launcher are compared with it.
// With a keyword, the page's first navigation to an address holding it opens instead a second,
// maximised view on that address: the floor of the launcher's hand-over to its play window.
//
// usage: bench-bare-webengine URL X Y WIDTH HEIGHT [KEYWORD]
#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class HandOverPage : public QWebEnginePage {
public:
    HandOverPage(QWebEngineProfile* profile, QString keyword)
        : QWebEnginePage(profile), m_keyword(std::move(keyword)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (m_keyword.isEmpty() || !isMainFrame || !url.toString().contains(m_keyword)) {
            return true;
        }
        if (m_game == nullptr) {
            m_gamePage = std::make_unique<QWebEnginePage>(profile());
            m_game = std::make_unique<QWebEngineView>();
            m_game->setPage(m_gamePage.get());
            m_game->setWindowFlags(Qt::FramelessWindowHint);
            m_game->setWindowTitle(QStringLiteral("bare-webengine-game"));
            m_game->setGeometry(m_game->screen()->availableGeometry());
            m_game->load(url);
            m_game->show();
        }
        return false;
    }

private:
    QString m_keyword;
    std::unique_ptr<QWebEnginePage> m_gamePage;
    std::unique_ptr<QWebEngineView> m_game; // gone before its page
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: bench-bare-webengine URL X Y WIDTH HEIGHT [KEYWORD]\n");
        return 2;
    }
    const QString keyword = argc == 7 ? QString::fromUtf8(argv[6]) : QString();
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
    const auto page = std::make_unique<HandOverPage>(&profile, keyword);
    QWebEngineView view;
    view.setPage(page.get());
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setWindowTitle(QStringLiteral("bare-webengine"));
    view.setGeometry(x, y, width, height);
    view.load(url);
    view.show();
    return QApplication::exec();
}
