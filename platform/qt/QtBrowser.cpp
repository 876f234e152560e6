#include "platform/qt/QtBrowser.h"

#include "platform/qt/QtBrowserHost.h"
#include "platform/qt/QtNativeWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

#include <QKeyEvent>
#include <QMenu>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

#include <utility>

namespace qtplatform {
namespace {

// The engine starts a new page process only once the end of the old one has been handled: the
// loss is reported after a moment, so that what the control does about it can take effect.
constexpr std::chrono::milliseconds kPageProcessRestartDelay{250};

// The engine's frames of a new page that retake a colour-keyed window's shape straight away;
// later changes wait for the window's regular check.
constexpr int kShapeFramesPerPage = 8;

// How long the first browser waits for a window's first frame before it starts the engine anyway.
constexpr std::chrono::milliseconds kFirstFramePoll{10};
constexpr int kFirstFrameTries = 100;

} // namespace

QtWebPage::QtWebPage(QWebEngineProfile* profile, QtBrowser& browser)
    : QWebEnginePage(profile), m_browser(browser) {}

bool QtWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return m_browser.Events().OnNavigationRequested(FromQString(url.toString()), isMainFrame,
                                                    type == NavigationTypeLinkClicked);
}

QtBrowser::QtBrowser(QtNativeWindow& window, QtBrowserHost& host, kit::IBrowserEvents& events)
    : m_window(&window), m_host(host), m_events(events) {
    if (m_host.EngineStarted()) {
        MakeView();
        return;
    }
    MakeViewAfterFirstFrame(kFirstFrameTries);
}

void QtBrowser::MakeViewAfterFirstFrame(int triesLeft) {
    if (m_window == nullptr || triesLeft <= 0 || m_host.Windows().FramePainted()) {
        // Once the frame is on the screen, not inside its paint.
        QTimer::singleShot(0, this, &QtBrowser::MakeView);
        return;
    }
    QTimer::singleShot(kFirstFramePoll, this,
                       [this, triesLeft] { MakeViewAfterFirstFrame(triesLeft - 1); });
}

void QtBrowser::MakeView() {
    if (m_view != nullptr || m_window == nullptr) {
        return;
    }
    m_view = new QWebEngineView(m_window);
    m_page = new QtWebPage(m_host.Profile(), *this);
    m_page->setParent(m_view);
    m_view->setPage(m_page);
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, m_scrollBars);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &QtBrowser::OnContextMenu);
    connect(m_page, &QWebEnginePage::loadFinished, this, &QtBrowser::OnLoadFinished);
    connect(m_page, &QWebEnginePage::titleChanged, this,
            [this](const QString& /*title*/) { m_events.OnTitleChanged(GetTitle()); });
    // The main frame's address changes as its new document comes into place.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (!url.isEmpty()) {
            m_events.OnCommitted(FromQString(url.toString()));
        }
    });
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                m_events.OnNewWindowRequested(FromQString(request.requestedUrl().toString()),
                                              FromQString(m_page->url().toString()),
                                              request.isUserInitiated());
            });
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                    m_events.OnLoadFailed(FromQString(info.url().toString()), info.errorCode());
                }
            });
    for (const auto& [action, step] :
         {std::pair{QWebEnginePage::Back, kit::HistoryStep::Back},
          std::pair{QWebEnginePage::Forward, kit::HistoryStep::Forward}}) {
        QAction* qaction = m_page->action(action);
        connect(qaction, &QAction::changed, this, [this, qaction, step = step] {
            m_events.OnHistoryChanged(step, qaction->isEnabled());
        });
    }
    connect(m_page, &QWebEnginePage::loadStarted, this,
            [this] { m_shapeFramesLeft = kShapeFramesPerPage; });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus) {
                    QTimer::singleShot(kPageProcessRestartDelay, this,
                                       [this] { m_events.OnPageProcessGone(); });
                }
            });
    // The window's keyboard is its page's.
    m_window->setFocusProxy(m_view);
    m_view->installEventFilter(this);
    for (QObject* child : m_view->children()) {
        WatchChild(child);
        WatchFrames(child);
    }
    if (m_pendingPos.isValid()) {
        m_view->setGeometry(m_pendingPos);
    }
    m_view->setVisible(m_pendingVisible);
    for (auto& action : std::exchange(m_pending, {})) {
        action(*m_page);
    }
}

QtBrowser::~QtBrowser() {
    if (m_view != nullptr) {
        delete m_view.data();
    }
}

void QtBrowser::WithPage(std::function<void(QtWebPage&)> action) {
    if (m_view != nullptr) {
        action(*m_page);
    } else {
        m_pending.push_back(std::move(action));
    }
}

void QtBrowser::Navigate(const kit::CDuiString& url) {
    WithPage([url = QUrl(ToQString(url))](QtWebPage& page) { page.load(url); });
}

void QtBrowser::LoadHtml(const kit::CDuiString& html) {
    WithPage([html = ToQString(html)](QtWebPage& page) { page.setHtml(html); });
}

void QtBrowser::SetPos(const kit::RECT& rc) {
    const QRect box(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (m_view != nullptr) {
        m_view->setGeometry(box);
    } else {
        m_pendingPos = box;
    }
}

void QtBrowser::SetVisible(bool visible) {
    if (m_view != nullptr) {
        m_view->setVisible(visible);
    } else {
        m_pendingVisible = visible;
    }
}

void QtBrowser::Refresh(int level) {
    if (m_view != nullptr) {
        m_page->triggerAction(level == 3 ? QWebEnginePage::ReloadAndBypassCache
                                         : QWebEnginePage::Reload);
    }
}

void QtBrowser::SetScrollBars(bool shown) {
    m_scrollBars = shown;
    if (m_view != nullptr) {
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shown);
    }
}

void QtBrowser::RunScript(const kit::CDuiString& script) {
    if (m_view != nullptr) {
        m_page->runJavaScript(ToQString(script));
    }
}

kit::CDuiString QtBrowser::GetTitle() const {
    if (m_view == nullptr) {
        return {};
    }
    // Qt answers the address while a document has no title of its own.
    const QString title = m_page->title();
    return title == m_page->url().toString() || title == m_page->url().toDisplayString()
               ? kit::CDuiString()
               : FromQString(title);
}

void QtBrowser::OnLoadFinished(bool ok) {
    if (!ok || m_view == nullptr) {
        return;
    }
    ScheduleWindowShape(QtNativeWindow::kKeyedShapeSettle);
    m_events.OnLoaded(FromQString(m_page->url().toString()));
}

void QtBrowser::ScheduleWindowShape(std::chrono::milliseconds delay) {
    if (m_window != nullptr) {
        m_window->ScheduleKeyedShape(delay);
    }
}

void QtBrowser::OnContextMenu(const QPoint& pos) {
    if (!m_events.OnContextMenu(kit::POINT{pos.x(), pos.y()})) {
        return;
    }
    QMenu* menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(pos));
}

// The page is drawn by a child widget that the view makes: its keys are watched as they come,
// and its frames tell when a colour-keyed window should take its shape again.
void QtBrowser::WatchChild(QObject* child) {
    if (child->isWidgetType()) {
        child->installEventFilter(this);
    }
}

// Only a whole child can be told apart: when it is polished, not when it is added.
void QtBrowser::WatchFrames(QObject* child) {
    auto* quick = qobject_cast<QQuickWidget*>(child);
    if (quick != nullptr && quick->quickWindow() != nullptr) {
        connect(quick->quickWindow(), &QQuickWindow::afterFrameEnd, this, &QtBrowser::OnFrameDrawn,
                Qt::UniqueConnection);
    }
}

void QtBrowser::OnFrameDrawn() {
    if (m_shapeFramesLeft <= 0) {
        return;
    }
    --m_shapeFramesLeft;
    ScheduleWindowShape(std::chrono::milliseconds(0));
}

bool QtBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && watched == m_view) {
        WatchChild(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::ChildPolished && watched == m_view) {
        WatchFrames(static_cast<QChildEvent*>(event)->child());
    } else if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const kit::BrowserKey key{keyEvent->key(),
                                  static_cast<std::uint32_t>(keyEvent->modifiers()),
                                  FromQString(keyEvent->text())};
        if (m_events.OnKey(key)) {
            return true; // the host took the key
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qtplatform
